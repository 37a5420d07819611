// kvtool: the companion command-line tool.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/host/file_system.h"
#include "platform/pc/pc.h"
#include "tools/art/catalogue.h"
#include "tools/art/colour_match.h"
#include "tools/art/contact_sheet.h"
#include "tools/art/data_reading.h"
#include "tools/art/picture_convert.h"
#include "tools/maps/map_commands.h"
#include "tools/maps/printable_text.h"
#include "programs/print_hand_over.h"
#include "tools/tool_error.h"

using namespace art;

namespace {

// With no --palette, kvmashp1.dat is looked for in FILE's own folder; for a bare name like "a.ary"
// the parent path is empty, which gives the plain relative "kvmashp1.dat".
std::string siblingPalette(const std::string& file) {
    auto folder = std::filesystem::path(file).parent_path();
    return (folder / "kvmashp1.dat").string();
}

void runArt(const std::string& folder) { writeArt(folder); }

void runSheet(const std::string& out, const std::string& data) {
    // The contact sheet's palette always comes from the --data folder, which defaults to "data".
    writeIndexedPng(out, indexedPicture(makeContactSheet(data), readPaletteFile(data + "/kvmashp1.dat")));
}

void runToPng(const std::string& file, const std::string& out, std::string palette) {
    if (palette.empty()) palette = siblingPalette(file);
    Canvas picture = pictureOfFile(file, readBytes(file));
    writeIndexedPng(out, indexedPicture(picture, readPaletteFile(palette)));
}

// The picture's pixels by colour in the palette, into the layout of OUT, or
// of --like; the file being replaced, or --like, is the model whose header,
// spare bytes and picture size are kept. Everything is checked before OUT is
// written.
void runFromPng(const std::string& in, const std::string& out, const std::string& like, std::string palette) {
    // The model is the --like file when given, otherwise OUT itself when it already exists as a
    // regular file; with neither there are no model bytes and the layout is chosen from OUT's name
    // alone.
    std::string modelName = like.empty() ? out : like;
    std::optional<std::vector<std::uint8_t>> model;
    if (!like.empty()) model = readBytes(like);
    else if (kindOf(out) == EntryKind::File) model = readBytes(out);
    std::optional<Canvas> modelPicture;
    if (model) {
        try {
            // A model whose picture cannot be decoded still serves for its bytes, but gives no
            // size to check and no picture to match against.
            modelPicture = pictureOfFile(modelName, *model);
        } catch (const ToolError&) {
            // a damaged file being replaced gives no model picture
        }
    }
    if (palette.empty()) palette = siblingPalette(modelName);
    // An explicit --palette has already passed CLI's ExistingFile check, so this catches the
    // default one beside the model that is not there.
    if (kindOf(palette) != EntryKind::File)
        throw ToolError(palette + ": no palette beside " + modelName + "; give --palette kvmashp1.dat");
    // No data file holds a picture larger than the screen.
    RgbaPicture png = readRgbaPng(in, PictureLimit{ScreenWidth, ScreenHeight});
    // Sizes are compared only for single-picture layouts with a decoded model; for example, a 20 x
    // 10 PNG against a 16 x 16 model picture is refused before any colour matching.
    if (modelPicture && layoutFor(modelName).kind == PictureLayout::Single &&
        (png.width != modelPicture->width || png.height != modelPicture->height))
        throw ToolError(in + " is " + std::to_string(png.width) + "x" + std::to_string(png.height) + "; " + modelName +
                        " holds a " + std::to_string(modelPicture->width) + "x" +
                        std::to_string(modelPicture->height) + " picture");
    Canvas picture;
    try {
        // A matching failure is thrown again with the PNG's name first and the palette's name at
        // the end, so the message names both files.
        picture = matchColours(png, readPaletteFile(palette), modelPicture);
    } catch (const ToolError& e) {
        throw ToolError(in + ": " + e.what() + " (" + palette + ")");
    }
    writeBytes(out, fileOfPicture(modelName, picture, model));
}

// Whole-number enlargement of an indexed PNG, each pixel becoming a square.
void runEnlarge(const std::string& in, const std::string& out, int scale) {
    IndexedPicture png = readIndexedPng(in);
    constexpr PictureLimit Largest;
    // The products are taken in long long, so a large width times the scale cannot overflow int
    // before the comparison; for example, a 300-pixel-wide PNG at scale 8 becomes 2400 and is
    // compared with Largest.width.
    if (static_cast<long long>(png.width) * scale > Largest.width ||
        static_cast<long long>(png.height) * scale > Largest.height)
        throw ToolError(in + ": enlarged " + std::to_string(scale) + " times, the picture would be larger than " +
                                 std::to_string(Largest.width) + " x " + std::to_string(Largest.height) + " pixels");
    Canvas picture(png.width, png.height);
    // The indexed PNG's pixel values go straight into the canvas, so enlarging never changes which
    // palette entry a pixel uses.
    picture.pixels = png.pixels;
    Canvas big = picture.scaled(scale);
    // The result starts as a copy of the source PNG, so everything else it carries stays as read
    // and only its size and pixels are replaced.
    IndexedPicture result = png;
    result.width = big.width;
    result.height = big.height;
    result.pixels = big.pixels;
    writeIndexedPng(out, result);
}

// Each command runs its work through runCommand, so every failure reads alike.
void onRun(CLI::App* cmd, const char* name, std::function<void()> work) {
    // The work is moved into the callback; runCommand receives a function that returns 0 once the
    // work finishes, so failures can only leave it by throwing.
    cmd->callback([name, work = std::move(work)] {
        runCommand(name, [&] {
            work();
            return 0;
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kelvane Map Editor companion tool", "kvtool"};
    // Exactly one subcommand must be named; CLI refuses none or several before any callback runs.
    app.require_subcommand(1);

    // All subcommands share these variables, and only the chosen subcommand's options fill them;
    // data defaults to "data" and scale to 3.
    std::string folder, out, in, file, data = "data", palette, like;
    int scale = 3;

    auto* art = app.add_subcommand("art", "Write every data file the editor reads (palette, pictures, button "
                                          "tables, colours, title, files.lst) into a folder; the same bytes on "
                                          "every run");
    art->add_option("OUTDIR", folder, "Folder to write into (made when missing)")->required();
    // The callbacks capture main's locals by reference, which is sound because they run while main
    // is still inside runToolCommandLine.
    onRun(art, "art", [&] { runArt(folder); });

    auto* sheet = app.add_subcommand("sheet", "Write the contact sheet: every picture at 2x, labelled, and the "
                                              "palette as swatches, as one indexed PNG");
    sheet->add_option("OUT.png", out, "The PNG to write")->required();
    sheet->add_option("--data", data, "Data folder to read")->capture_default_str();
    onRun(sheet, "sheet", [&] { runSheet(out, data); });

    auto* topng = app.add_subcommand("topng", "Convert a picture file (.ary, .box, .gra) to an indexed PNG; "
                                              "kvashape.ary, gchars.ary and lsbuts.ary become one grid picture");
    // ExistingFile is checked during parsing, so a missing FILE is reported before runToPng is
    // called.
    topng->add_option("FILE", file, "The picture file")->required()->check(CLI::ExistingFile);
    topng->add_option("OUT.png", out, "The PNG to write")->required();
    topng->add_option("--palette", palette, "Palette file (default: kvmashp1.dat next to FILE)")
        ->check(CLI::ExistingFile);
    onRun(topng, "topng", [&] { runToPng(file, out, palette); });

    auto* frompng = app.add_subcommand("frompng", "Convert a PNG back to a picture file, each pixel by its colour "
                                                  "in the palette; the layout follows OUT's name, or the --like "
                                                  "file's");
    frompng->add_option("IN.png", in, "A PNG (indexed, RGB or RGBA) whose every colour is one of the palette's")
        ->required()
        ->check(CLI::ExistingFile);
    frompng->add_option("OUT", out, "The picture file to write")->required();
    frompng->add_option("--like", like, "A file of the same kind whose layout, header and spare bytes to keep "
                                        "(default: OUT itself when it exists)")
        ->check(CLI::ExistingFile);
    frompng->add_option("--palette", palette, "Palette file (default: kvmashp1.dat next to OUT or the --like file)")
        ->check(CLI::ExistingFile);
    onRun(frompng, "frompng", [&] { runFromPng(in, out, like, palette); });

    auto* enlarge = app.add_subcommand("enlarge", "Enlarge an indexed PNG (a screenshot, say) by a whole "
                                                  "number, every pixel a square");
    enlarge->add_option("IN.png", in, "An indexed PNG")->required()->check(CLI::ExistingFile);
    enlarge->add_option("OUT.png", out, "The PNG to write")->required();
    // CLI limits the scale to 1..8; runEnlarge still refuses a result larger than PictureLimit's
    // bounds.
    enlarge->add_option("--scale", scale, "Whole-number enlargement")->capture_default_str()->check(
        CLI::Range(1, 8));
    onRun(enlarge, "enlarge", [&] { runEnlarge(in, out, scale); });

    // The map commands get a hand-over step that replaces this process with the printing helper,
    // passing it the same argv.
    addMapCommands(app, [argv] { handPrintOver(argv); });

    // The parse and the chosen callback run inside runToolCommandLine, which also supplies the
    // exit status.
    return runToolCommandLine(app, argc, argv);
}
