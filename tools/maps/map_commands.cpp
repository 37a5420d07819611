/*
 * Defines kvtool's map commands on CLI11 and the front end that runs them. Each add function
 * registers one subcommand whose options sit behind a shared_ptr, because its callback runs after
 * registration. A callback first checks its options, then hands the work to runCommand, which
 * prints the tool's own errors and rethrows a non-zero status as CLI::RuntimeError.
 * runToolCommandLine answers a missing or misspelt command itself before CLI11 parses, and returns
 * the status the commands leave. Drawing commands must load the palette and the resources from a
 * data folder before they render.
 */
#include "tools/maps/map_commands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "kit/resource_file.h"
#include "kit/resources.h"
#include "model/map_generator.h"
#include "platform/host/data_folder.h"
#include "platform/host/file_system.h"
#include "platform/host/files.h"
#include "platform/pc/pc.h"
#include "platform/picture/png_file.h"
#include "platform/pc/program_error.h"
#include "platform/picture/screen_picture.h"
#include "tools/maps/files_together.h"
#include "tools/maps/folder_writes.h"
#include "tools/maps/map_folder.h"
#include "tools/print/map_print.h"
#include "tools/maps/map_render.h"
#include "tools/maps/printable_text.h"
#include "tools/maps/tiled_import.h"
#include "tools/maps/tiled_map.h"
#include "tools/tool_error.h"

// A message names files and quotes what they hold: it is printed with every
// control character written out, so no file can send the terminal commands.
void runCommand(const char* name, const std::function<int()>& work) {
    // This stays work()'s own return unless a handler sets it, so check can report 1 without
    // throwing.
    int status = 0;
    auto fail = [&](const char* message) {
        std::cerr << "kvtool " << name << ": " << printableText(message) << "\n";
        status = 1;
    };
    try {
        status = work();
    } catch (const ToolError& e) {
        fail(e.what());
    } catch (const ProgramError& e) {
        fail(e.what());
    } catch (const PngError& e) {
        fail(e.what());
    } catch (const std::bad_alloc&) {
        // A failed allocation has no message of the tool's own, so a fixed line is printed.
        std::cerr << "kvtool " << name << ": out of memory\n";
        status = 1;
    }
    // CLI::RuntimeError reaches runToolCommandLine, which returns the status without printing
    // again. Exceptions not listed above pass through unchanged, among them the CLI::RuntimeError
    // thrown by usageMistake.
    if (status != 0) throw CLI::RuntimeError(status);
}

namespace {

std::string lowerText(std::string text) {
    // Each byte is passed through unsigned char, as std::tolower needs for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// How many letters must be put in, taken out or changed to make one name the other.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // A single-row table: after pass i, row[j] is the distance between a's first i letters and b's
    // first j. The previous row's value at j - 1 is carried in `diagonal`.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three terms are taking a letter out, putting one in, or changing one (free when
            // the letters match). For example, "rendr" against "render" ends at 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool isHelpOption(const std::string& arg) { return arg == "-h" || arg == "--help" || arg == "--help-all"; }

}  // namespace

int runToolCommandLine(CLI::App& app, int argc, char** argv) {
    const std::string tool = app.get_name();
    std::vector<std::string> names;
    // A predicate that accepts everything returns every registered subcommand, in the order they
    // were added. Their names make the list quoted in the messages below.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) names.push_back(sub->get_name());
    std::string commands;
    for (const std::string& name : names) commands += (commands.empty() ? "" : ", ") + name;
    // Mistakes caught before parsing are printed here and give status 2, as usageMistake's do.
    auto mistake = [&](const std::string& where, const std::string& why) {
        std::cerr << printableText(where + ": " + why) << "\n";
        return 2;
    };
    // With nothing to do, the help is the answer, and the status says so.
    if (argc < 2) {
        std::cerr << printableLines(app.help());
        return 2;
    }
    const std::string first = argv[1];
    // An option before any command, as in "kvtool --scale 2 render", is refused here so that the
    // message can list the commands.
    if (!first.empty() && first[0] == '-' && !isHelpOption(first))
        return mistake(tool, first + ": give a command before its options, one of " + commands);
    // The typed word is lowered and compared with each registered name. best starts at npos, so
    // the first name always becomes a candidate, and a tie keeps the earlier name.
    if (!isHelpOption(first) && std::find(names.begin(), names.end(), first) == names.end()) {
        std::string nearest;
        std::size_t best = std::string::npos;
        for (const std::string& name : names)
            if (std::size_t d = editDistance(lowerText(first), name); d < best) best = d, nearest = name;
        return mistake(tool, "no command " + first + (nearest.empty() ? "" : "; did you mean " + nearest + "?") +
                                 " (" + tool + " --help lists them)");
    }
    try {
        // Parsing also runs the chosen subcommand's callback, so the command's work and its
        // failures happen inside this call.
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // the help asked for
        std::ostringstream help, noise;
        // In CLI11, Success and RuntimeError both derive from ParseError, so their catches must
        // stay above the ParseError catch. app.exit writes the help into `help` and anything else
        // into `noise`, which is dropped.
        int status = app.exit(e, help, noise);
        std::cout << printableLines(help.str());
        return status;
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();  // the command has said what went wrong
    } catch (const CLI::ParseError& e) {
        // A mistake on the command line is answered with what was typed, which
        // may hold any bytes: written out as every other message of the tool.
        std::string where = tool;
        // The message names the subcommand that was reached, for example "kvtool render", so the
        // hint points at that command's help.
        for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
            if (sub->parsed()) where += " " + sub->get_name();
        return mistake(where, std::string(e.what()) + " (" + where + " --help)");
    }
    return 0;
}

namespace {

// Upper bound of --scale: each map pixel becomes at most 8 x 8.
constexpr int MaxScale = 8;

std::string inFolder(const std::string& dir, const char* name) { return joinPath(dir, name); }

// The extension of a path's last name in small letters (".png"), empty when
// it has none; a name that starts with its only dot has none.
std::string lowerExtension(const std::string& path) {
    std::string name = fileNameOf(path);
    // A dot at position 0 (".bashrc") means no extension. ".." is caught by name, because its last
    // dot is at 1. "Map.PNG" gives ".png", and "a.tar.gz" gives only ".gz".
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name == "..") return "";
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The last name without its extension.
std::string stemOf(const std::string& path) {
    std::string name = fileNameOf(path);
    auto dot = name.rfind('.');
    // The same rules as lowerExtension, so the stem and the extension split at the same dot:
    // "out.tmx" gives "out", and ".hidden" stays whole.
    return dot == std::string::npos || dot == 0 || name == ".." ? name : name.substr(0, dot);
}

// A folder named on the command line: one the platform's file services see.
const CLI::Validator ExistingFolder(
    [](std::string& path) {
        // CLI11 takes an empty string as valid and any other string as the error message. A plain
        // file or any other entry kind falls to the default case.
        switch (kindOf(path)) {
            case EntryKind::Folder: return std::string();
            case EntryKind::Missing: return "Directory does not exist: " + path;
            default: return "Directory is actually a file: " + path;
        }
    },
    "DIR");

MapImage readMap(const std::string& path) {
    FileRead read = readFile(path);
    if (!read.ok()) throw ToolError(path + ": " + readFailureText(read.status));
    auto bytes = &read.bytes;
    MapImage map;
    std::string fault;
    // When parseMapFile returns false, `fault` holds what it found wrong.
    if (!parseMapFile(*bytes, map, &fault)) throw ToolError(path + ": map file is damaged: " + fault);
    return map;
}

// The tiles (and, when asked, the font and the minimap colours) and the
// palette, read by the editor's own loaders from the data folder.
void loadPaletteFrom(const std::string& dir) {
    // resetPc runs first. Each command then loads its tile or colour resource into the pc's
    // buffers after this call.
    resetPc();
    loadPalette(inFolder(dir, "kvmashp1.dat"));
}

// The palette entry that stands out most against colour 0, the hex numbers'
// background: the digits' ink whatever the palette.
std::uint8_t farthestFromColourZero() {
    // The distance is the sum of squared component differences from entry 0. Entry 0 is never a
    // candidate, and strict > keeps the lowest index on a tie.
    int best = 1, bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            int d = pc.palette[static_cast<std::size_t>(i) * 3 + c] - pc.palette[c];
            distance += d * d;
        }
        if (distance > bestDistance) best = i, bestDistance = distance;
    }
    return static_cast<std::uint8_t>(best);
}

// Writes through a function. Every write goes to a fresh file beside the
// target and is renamed over it only when complete, so a failure leaves what
// was there before.
void writeOutput(const std::string& path, const std::function<void()>& write) {
    // A folder at the path is refused before the write, with a message that says so.
    if (isFolder(path)) throw ToolError(path + ": is a folder");
    write();
}

void writeText(const std::string& path, const std::string& text) {
    writeOutput(path, [&] {
        WriteResult written = replaceWholeFile(path, text);
        // replaceWholeFile reports a failure through WriteResult; it becomes a ToolError that
        // names the path.
        if (!written.ok()) throw ToolError("cannot write " + path + ": " + writeFailureText(written));
    });
}

void writePng(const std::string& path, const MapPicture& picture) {
    writeOutput(path, [&] {
        // The picture is converted to the screen palette's colours before encoding, with the
        // tool's fixed compression.
        writeIndexedPng(path, pictureInScreenColours(picture.width, picture.height, picture.pixels), MapPngCompression);
    });
}

void checkPngName(const std::string& path) {
    // The test runs before anything is read, so a wrong name fails at once. "map.PNG" passes;
    // "map.png.bak" does not.
    if (lowerExtension(path) != ".png") throw ToolError(path + ": the picture's name must end in .png");
}

// Every cell must have a tile, or Tiled could not hold the map.
void requireTiles(const std::string& path, const MapImage& map) {
    // firstStrayCell describes the first tileless cell and sets `stray` to their count; only the
    // first is named.
    int stray = 0;
    std::string first = firstStrayCell(map, &stray);
    if (stray > 0)
        throw ToolError(path + ": " + first + ", which is no terrain and level: Tiled has no tile for it");
}

// The tileset picture: 7 levels across, 5 terrains down, every tile of the
// size of the first.
MapPicture tilesetPicture(TilesetPicture& tileset) {
    // Terrain 1, level 0 fixes the size that every other tile must match. The size goes into
    // `tileset` for the Tiled map to state.
    auto first = tileBlock(1, 0);
    tileset.tileWidth = blockWidth(first);
    tileset.tileHeight = blockHeight(first);
    if (tileset.tileWidth == 0 || tileset.tileHeight == 0) throw ToolError("kvashape.ary: the first tile is empty");
    MapPicture picture(tileset.tileWidth * TilesetColumns, tileset.tileHeight * (TilesetTiles / TilesetColumns));
    for (int id = 0; id < TilesetTiles; ++id) {
        // Ids run along rows. With 7 columns, id 9 is terrain 2, level 2, placed in column 2 of
        // row 1 (both counted from 0).
        int terrain = id / TilesetColumns + 1, level = id % TilesetColumns;
        auto tile = tileBlock(terrain, level);
        if (blockWidth(tile) != tileset.tileWidth || blockHeight(tile) != tileset.tileHeight)
            throw ToolError("kvashape.ary: the tile of terrain " + std::to_string(terrain) + ", level " +
                                 std::to_string(level) + " is not the size of the others");
        putBlockOn(picture, (id % TilesetColumns) * tileset.tileWidth, (id / TilesetColumns) * tileset.tileHeight, tile);
    }
    return picture;
}

// The folder of the data files a command reads: --data when given, else the
// map's own folder when it holds them, else the installed data.
std::string dataFolderFor(const std::string& given, const std::string& mapPath,
                          std::initializer_list<const char*> needed) {
    // A given --data wins outright; ExistingFolder has only checked that it is a folder.
    if (!given.empty()) return given;
    auto holdsAll = [&](const std::string& dir) {
        for (const char* name : needed)
            if (kindOf(joinPath(dir, name)) != EntryKind::File) return false;
        return true;
    };
    std::string own = folderOf(mapPath);
    if (holdsAll(own)) return own;
    // the installed data, found as every installed program finds it (from bin/ or libexec/kelvane/)
    if (auto installed = installedShareFolder("/proc/self/exe"); installed && holdsAll(*installed)) return *installed;
    // This is reached only when the map's folder lacks a needed file, so `missing` is always set,
    // to the first such name.
    std::string missing;
    for (const char* name : needed)
        if (missing.empty() && kindOf(joinPath(own, name)) != EntryKind::File) missing = name;
    throw ToolError("no data files: " + joinPath(own, missing) +
                    " is missing and no installed data was found; give --data FOLDER");
}

void addDataOption(CLI::App* cmd, std::string& data) {
    // ExistingFolder refuses a missing path or a non-folder before the callback runs.
    cmd->add_option("--data", data,
                    "Folder of the editor's data files (default: the map's folder when it holds them, else the "
                    "installed data)")
        ->check(ExistingFolder);
}

// ---- generate ----

// A mistake in a command's options: said in one line, status 2, nothing written.
[[noreturn]] void usageMistake(const char* command, const std::string& why) {
    // The message is printed here because runToolCommandLine returns a RuntimeError's status
    // without printing. Status 2 matches its own command-line mistakes.
    std::cerr << "kvtool " << command << ": " << printableText(why) << "\n";
    throw CLI::RuntimeError(2);
}

[[noreturn]] void generateMistake(const std::string& why) { usageMistake("generate", why); }

// A whole number written in decimal digits alone, at most `most` (9 or more).
bool parseWhole(const std::string& text, std::uint64_t most, std::uint64_t& value) {
    // Leading zeros are accepted ("007" is 7). A sign, a blank or an empty text fails.
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The test ensures value * 10 + digit stays within `most`, so nothing overflows. With most
        // 100, "100" passes (10 > 10 is false), and "101" fails at its last digit (10 > 99 / 10 =
        // 9). most - digit is unsigned, so `most` must be at least 9.
        if (value > (most - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// A seed when none is given: nine digits at most, easy to note and give again.
std::uint64_t seedFromClock() {
    // The clock's nanoseconds are mixed by xor-shifts and a multiply that wraps modulo 2^64, so
    // close times give unrelated seeds.
    auto ticks = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    ticks ^= ticks >> 31;
    ticks *= 0x9E3779B97F4A7C15ULL;
    ticks ^= ticks >> 29;
    // The remainder keeps the seed within 0..999999999.
    return ticks % 1000000000;
}

// A generated map's description in a maps folder: its seed, in as many words as fit.
std::string seedDescription(std::uint64_t seed) {
    const std::string number = std::to_string(seed);
    // The longest wording that fits DescriptionLength wins (24 characters, as the header says). A
    // 9-digit clock seed fills "GENERATED SEED " exactly (15 + 9). Seeds of 10 to 19 digits get
    // "SEED N", and 20 digits leave the number alone.
    for (const std::string& text : {"GENERATED SEED " + number, "SEED " + number})
        if (text.size() <= static_cast<std::size_t>(DescriptionLength)) return text;
    return number;
}

void addGenerate(CLI::App& app) {
    struct Options {
        // Each option is held as a string so it can be checked and quoted as typed. size starts as
        // 32x34, the default the help shows.
        std::string output, into, size = "32x34", seed, water, woods, rough, towns;
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("generate", "Make a new map from a seed: gentle hills, lakes and rivers in the low "
                                               "ground, rough ground on the heights, woods in clumps and a few small "
                                               "towns; the same seed and options make the same map again");
    auto* output = cmd->add_option("-o,--output", o->output, "Map file to write (mapN.dat)")->type_name("MAP.dat");
    auto* into = cmd->add_option("--into", o->into, "Maps folder to add the map to, as the first free number, its "
                                                    "description naming the seed")->check(ExistingFolder);
    // Neither -o nor --into is caught in the callback, since CLI11 only enforces that they do not
    // go together.
    output->excludes(into);
    cmd->add_option("--size", o->size, "16x17, 32x17, 16x34 or 32x34")->type_name("WxH")->capture_default_str();
    cmd->add_option("--seed", o->seed, "A whole number, 0 to 18446744073709551615 (default: from the clock); "
                                       "printed as \"seed N\" either way")->type_name("N");
    // The defaults shown in the help come from a default GeneratorKnobs, so they match what the
    // generator uses.
    const GeneratorKnobs defaults;
    cmd->add_option("--water", o->water, "Percent of the hexes under water (default " +
                                             std::to_string(defaults.waterPercent) + ")")->type_name("PCT");
    cmd->add_option("--woods", o->woods, "Percent of woods (default " + std::to_string(defaults.woodsPercent) + ")")
        ->type_name("PCT");
    cmd->add_option("--rough", o->rough, "Percent of rough ground and hills (default " +
                                             std::to_string(defaults.roughPercent) + "); water, woods and rough "
                                             "together at most 100")->type_name("PCT");
    cmd->add_option("--towns", o->towns, "How many towns, 0 to 99 (default: 1 on 16x17, 2 on 32x17 and 16x34, "
                                         "4 on 32x34)")->type_name("N");
    cmd->callback([o] {
        // Every option is checked before anything is made or written.
        if (o->output.empty() && o->into.empty()) generateMistake("give -o MAP.dat or --into FOLDER");
        std::int16_t sizeCode = 0;
        // --size is compared in small letters with each of size codes 1 to 4, so "32X34" matches.
        // sizeCode stays 0 when nothing matches.
        for (std::int16_t code = 1; code <= 4; ++code) {
            std::int16_t width = 0, height = 0;
            sizeDimensions(code, width, height);
            std::string name = o->size;
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == std::to_string(width) + "x" + std::to_string(height)) sizeCode = code;
        }
        if (sizeCode == 0) generateMistake("--size " + o->size + ": give one of 16x17, 32x17, 16x34 and 32x34");
        std::uint64_t seed = 0;
        if (o->seed.empty())
            seed = seedFromClock();
        else if (!parseWhole(o->seed, UINT64_MAX, seed))
            generateMistake("--seed " + o->seed + ": give a whole number from 0 to 18446744073709551615");
        GeneratorKnobs knobs;
        // An empty text leaves the knob at its default. Each knob is checked against 0..100 here;
        // generatorKnobsFault judges the three together below.
        auto share = [](const char* name, const std::string& text, std::int16_t& percent) {
            std::uint64_t value = 0;
            if (text.empty()) return;
            if (!parseWhole(text, 100, value))
                generateMistake(std::string(name) + " " + text + ": give a whole percentage from 0 to 100");
            percent = static_cast<std::int16_t>(value);
        };
        share("--water", o->water, knobs.waterPercent);
        share("--woods", o->woods, knobs.woodsPercent);
        share("--rough", o->rough, knobs.roughPercent);
        if (!o->towns.empty()) {
            std::uint64_t towns = 0;
            if (!parseWhole(o->towns, 99, towns)) generateMistake("--towns " + o->towns + ": give a whole number from 0 to 99");
            knobs.towns = static_cast<std::int16_t>(towns);
        }
        // The message quotes all three percentages, defaults included, since the fault may lie in
        // their combination.
        if (const std::string fault = generatorKnobsFault(knobs); !fault.empty())
            generateMistake("--water " + std::to_string(knobs.waterPercent) + ", --woods " +
                            std::to_string(knobs.woodsPercent) + ", --rough " + std::to_string(knobs.roughPercent) +
                            ": " + fault);
        // Everything above stops with status 2 before any map exists. From here, failures go
        // through runCommand.
        runCommand("generate", [&] {
            const MapImage map = generateMap(sizeCode, seed, knobs);
            // endl flushes the seed before anything is written, so it is shown even when the write
            // fails.
            std::cout << "seed " << seed << std::endl;
            if (!o->into.empty()) {
                const std::string description = seedDescription(seed);
                // Number 0 asks for the first free number, and false refuses to replace a map.
                const std::int16_t n = addMapToFolder(o->into, map, description, 0, false);
                std::cout << "map " << n << ": " << mapFileName(n) << " \"" << description << "\"\n";
            } else {
                writeText(o->output, formatMapFile(map));
            }
            return 0;
        });
    });
}

void addRender(CLI::App& app) {
    struct Options {
        std::string map, output, data;
        int scale = 1;
        bool numbers = false;
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("render", "Draw a map file with the editor's tiles, laid out as the hex view "
                                             "lays them, as an indexed PNG (20 x width by 20 x height + 11 pixels; "
                                             "with --numbers 28 x height + 14)");
    cmd->add_option("MAP", o->map, "Map file (mapN.dat)")->required();
    cmd->add_option("-o,--output", o->output, "PNG file to write")->required();
    cmd->add_option("--scale", o->scale, "Enlarge every pixel to N x N (1.." + std::to_string(MaxScale) + ")")
        ->check(CLI::Range(1, MaxScale));
    cmd->add_flag("--numbers", o->numbers,
                  "Write each hex's column and row (CCRR) in a band above its tile, the rows spread apart to make room");
    addDataOption(cmd, o->data);
    cmd->callback([o] {
        runCommand("render", [o] {
            // The cheap checks come first: a wrong output name fails before the map or the data
            // are read.
            checkPngName(o->output);
            MapImage map = readMap(o->map);
            std::string data = dataFolderFor(o->data, o->map, {"kvmashp1.dat", "kvashape.ary"});
            // The palette and the tile table must be loaded before rendering;
            // farthestFromColourZero also reads the palette just loaded.
            loadPaletteFrom(data);
            loadResource(inFolder(data, "kvashape.ary"), buffers.tileTable);
            MapPicture picture = o->numbers ? renderNumberedMap(map, farthestFromColourZero()) : renderMap(map);
            writePng(o->output, enlarge(picture, o->scale));
            return 0;
        });
    });
}

void addMinimap(CLI::App& app) {
    struct Options {
        std::string map, output, data;
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("minimap", "Draw a map file as the minimap does, a 4 x 4 block per hex with "
                                              "even columns half a block lower, as an indexed PNG");
    cmd->add_option("MAP", o->map, "Map file (mapN.dat)")->required();
    cmd->add_option("-o,--output", o->output, "PNG file to write")->required();
    addDataOption(cmd, o->data);
    cmd->callback([o] {
        runCommand("minimap", [o] {
            checkPngName(o->output);
            MapImage map = readMap(o->map);
            // The minimap needs the palette and mmclrs.clr rather than the tiles, so these are the
            // files looked for beside the map.
            std::string data = dataFolderFor(o->data, o->map, {"kvmashp1.dat", "mmclrs.clr"});
            loadPaletteFrom(data);
            loadResource(inFolder(data, "mmclrs.clr"), buffers.minimapColours);
            writePng(o->output, renderMinimap(map));
            return 0;
        });
    });
}

std::string tiledName(const std::string& path) {
    TiledFormat format;
    // The path is returned unchanged so the check can be used inline; only the extension is
    // judged.
    if (!tiledFormatOf(path, format)) throw ToolError(path + ": the Tiled map's name must end in .tmx or .tmj");
    return path;
}

// The description of a map file named mapN.dat from the index beside it;
// empty when there is none.
std::string indexDescription(const std::string& mapPath) {
    // mapNumberOf gives 0 for a name that is not mapN.dat, which has no record.
    std::int16_t number = mapNumberOf(fileNameOf(mapPath));
    if (number == 0) return "";
    try {
        MapFolder folder = readMapFolder(folderOf(mapPath));
        // Records count from 1, so map N is records[N - 1]; a number past the last record has no
        // description.
        if (number > static_cast<int>(folder.records.size())) return "";
        return descriptionText(folder.records[static_cast<std::size_t>(number - 1)]);
    } catch (const ToolError&) {
        return "";
    }
}

void addExport(CLI::App& app) {
    struct Options {
        std::string map, output, data;
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("export", "Write a map file as a Tiled map (.tmx, or .tmj for JSON), with its "
                                             "tileset picture beside it as NAME-tiles.png and its description "
                                             "from manames.dat as the map property \"description\"");
    cmd->add_option("MAP", o->map, "Map file (mapN.dat)")->required();
    cmd->add_option("-o,--output", o->output, "Tiled map to write (.tmx or .tmj)")->required();
    addDataOption(cmd, o->data);
    cmd->callback([o] {
        runCommand("export", [o] {
            TiledFormat format;
            // tiledName has already refused any other name, so `format` is always set here.
            tiledFormatOf(tiledName(o->output), format);
            MapImage map = readMap(o->map);
            // Tileless cells are refused before any data is loaded or any file is written.
            requireTiles(o->map, map);
            std::string data = dataFolderFor(o->data, o->map, {"kvmashp1.dat", "kvashape.ary"});
            loadPaletteFrom(data);
            loadResource(inFolder(data, "kvashape.ary"), buffers.tileTable);
            TilesetPicture tileset;
            MapPicture tiles = tilesetPicture(tileset);
            // The picture takes the map's stem, and its path is the output as typed minus its last
            // name. "out/m.tmx" gives "out/m-tiles.png", and a bare "m.tmx" gives "m-tiles.png".
            tileset.image = stemOf(o->output) + "-tiles.png";
            // beside the map, in its folder as the command line names it
            std::string tilesPath = o->output.substr(0, o->output.size() - fileNameOf(o->output).size()) + tileset.image;
            // The map names its picture: the two are replaced together or not
            // at all, so a failed export never leaves one without the other.
            std::string text = writeTiledMap(map, tileset, format, indexDescription(o->map));
            // The picture is listed first, so replaceFilesTogether handles it before the map that
            // names it.
            replaceFilesTogether(
                {{tilesPath, encodeIndexedPng(pictureInScreenColours(tiles.width, tiles.height, tiles.pixels),
                                              MapPngCompression)},
                 {o->output, std::vector<std::uint8_t>(text.begin(), text.end())}});
            return 0;
        });
    });
}

// The format of a Tiled map to read, by what the file holds: XML begins with
// '<', JSON with '{' (after blanks and a byte order mark). Tiled writes JSON
// maps as .tmj, but as .json when exporting (--export-map json); whenever the
// name does not say what the file holds, a note says what it was taken for.
TiledFormat tiledFormatToRead(const std::string& path) {
    TiledFormat named{};
    const bool byName = tiledFormatOf(path, named);
    std::vector<std::uint8_t> text;
    try {
        text = readTiledText(path);
    } catch (const ToolError& e) {
        // The reader's message gains the path in front, so it names the file.
        throw ToolError(path + ": " + e.what());
    }
    // A UTF-8 byte order mark is skipped, then blanks, tabs and line ends.
    std::size_t at = text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF ? 3 : 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    // -1 stands for an empty or all-blank file, which fails the test below.
    const int first = at < text.size() ? text[at] : -1;
    if (first != '<' && first != '{') {
        if (byName) return named;  // its reader says what is wrong
        throw ToolError(path + ": not a Tiled map: it begins with neither '<' (XML, .tmx) nor '{' (JSON, .tmj or "
                               ".json)");
    }
    const TiledFormat held = first == '<' ? TiledFormat::Tmx : TiledFormat::Tmj;
    // A note appears when the name gave no format (a .json, say) or the other format. A .tmx that
    // holds XML passes silently.
    if (!byName || named != held)
        std::cerr << "kvtool import: " << printableText(path) << ": read as a Tiled "
                  << (held == TiledFormat::Tmx ? "XML map (.tmx)" : "JSON map (.tmj)") << ", by what it holds\n";
    return held;
}

void addImport(CLI::App& app) {
    struct Options {
        std::string input, output, into;
        // 0 means no --number was given, so addMapToFolder takes the first free number. CLI::Range
        // applies only to a given value.
        int number = 0;
        bool force = false;
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("import", "Read a Tiled map made by export, or saved from it by Tiled in any "
                                             "layer format, back into a map file, or into a maps folder with its "
                                             "description so that the editor lists it");
    cmd->add_option("TILED", o->input, "Tiled map (.tmx, or .tmj or .json for JSON)")->required();
    auto* output = cmd->add_option("-o,--output", o->output, "Map file to write (mapN.dat)");
    auto* into = cmd->add_option("--into", o->into, "Maps folder to add the map to, as the next number with its "
                                                    "record in manames.dat")->check(ExistingFolder);
    auto* number = cmd->add_option("--number", o->number, "With --into: the map's number instead of the next")
                       ->check(CLI::Range(1, 32767));
    auto* force = cmd->add_flag("--force", o->force, "With --into: replace a map of that number");
    // CLI11 refuses -o together with --into, and --number or --force without --into.
    output->excludes(into);
    number->needs(into);
    force->needs(into);
    cmd->callback([o] {
        runCommand("import", [o] {
            // usageMistake throws CLI::RuntimeError, which runCommand lets through, so this ends
            // with status 2 like other option mistakes.
            if (o->output.empty() && o->into.empty()) usageMistake("import", "give -o MAP.dat or --into FOLDER");
            const TiledFormat format = tiledFormatToRead(o->input);
            TiledMap tiled;
            try {
                tiled = importTiledFile(o->input, format);
            } catch (const ToolError& e) {
                throw ToolError(o->input + ": " + e.what());
            }
            const MapImage& map = tiled.map;
            if (!o->into.empty()) {
                std::string description;
                try {
                    // A missing description becomes empty. An unfit description fails here, before
                    // the folder is entered.
                    description = editorDescription(tiled.description.value_or(""));
                } catch (const ToolError& e) {
                    throw ToolError(o->input + ": " + e.what());
                }
                std::int16_t n = addMapToFolder(o->into, map, description, static_cast<std::int16_t>(o->number), o->force);
                std::cout << "map " << n << ": " << mapFileName(n) << " \"" << description << "\"\n";
                return 0;
            }
            HexMap cells;
            // The cells are copied one by one through cellOf, with columns and rows counted from
            // 1, into the HexMap that formatMapFile takes.
            for (int row = 1; row <= map.height; ++row)
                for (int column = 1; column <= map.width; ++column) cells.at(column, row) = cellOf(map, column, row);
            writeText(o->output, formatMapFile(map.width, map.height, map.sizeCode, cells));
            return 0;
        });
    });
}

// A length as the print command takes it, in millimetres: digits with at most
// one point, then mm, cm or in (in any case), or no unit for millimetres.
std::optional<double> lengthInMillimetres(const std::string& text) {
    // The leading digits and points are counted, and whatever follows is the unit. At most six
    // digits and one point are allowed.
    std::size_t end = 0, points = 0, digits = 0;
    for (; end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'); ++end)
        (text[end] == '.' ? points : digits) += 1;
    if (digits == 0 || points > 1 || digits > 6) return std::nullopt;
    const std::string unit = lowerText(text.substr(end));
    double perUnit = 0;
    // A bare number is in millimetres. "1.6cm" gives 16 and "0.6in" gives 15.24. "16 mm" fails,
    // because " mm" with its blank is no unit.
    if (unit.empty() || unit == "mm") perUnit = 1;
    else if (unit == "cm") perUnit = 10;
    else if (unit == "in") perUnit = 25.4;
    else return std::nullopt;
    // stod reads the same prefix that was counted above. ".5" and "5." each have a digit, so both
    // get here.
    return std::stod(text.substr(0, end)) * perUnit;
}

// The print command. Once its options are checked, kvtool hands the whole
// command over (handOver does not return); the printing helper, which links
// the PDF drawing, passes no hand-over and draws with `draw`.
void addPrint(CLI::App& app, const std::function<void()>& handOver, PrintDrawing draw) {
    struct Options {
        // The defaults a4 and 16mm pass the checks below; --hex is still checked when --fit is
        // given.
        std::string map, output, data, paper = "a4", hex = "16mm", fit;
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("print", "Lay a map over as many PDF pages as it needs for the table, with "
                                            "marks to line the pages up, hex numbers, its description as title "
                                            "and a legend of the tiles");
    cmd->add_option("MAP", o->map, "Map file (mapN.dat)")->required();
    cmd->add_option("-o,--output", o->output, "PDF file to write")->required();
    cmd->add_option("--paper", o->paper, "Paper size: a4 or letter, in any case")->capture_default_str();
    cmd->add_option("--hex", o->hex,
                    "Distance from one hex column to the next, 5mm to 60mm, in mm, cm or in (16mm, 1.6cm, 0.6in; "
                    "a bare number is in mm)")
        ->capture_default_str();
    cmd->add_option("--fit", o->fit, "Instead of --hex: the hex size that lays the map over C sheets across and R "
                                     "down (CxR, as 2x2)")
        ->excludes("--hex");
    addDataOption(cmd, o->data);
    cmd->callback([o, handOver, draw] {
        // [&] reaches o, handOver and draw through the callback's own copies, which live through
        // this call.
        runCommand("print", [&] {
            PrintOptions options;
            const std::string paper = lowerText(o->paper);
            if (paper != "a4" && paper != "letter") usageMistake("print", "--paper " + o->paper + ": give a4 or letter");
            auto millimetres = lengthInMillimetres(o->hex);
            // The test comes after unit conversion and includes both ends: 0.2in (5.08 mm) passes,
            // and 0.1in does not.
            if (!millimetres || !(*millimetres >= 5 && *millimetres <= 60))
                usageMistake("print", "--hex " + o->hex + ": give a length from 5mm to 60mm, as 16mm, 1.6cm or 0.6in");
            options.hexMillimetres = *millimetres;
            if (!o->fit.empty()) {
                // The 'x' is found in the lowered copy, which has the same length, so its position
                // fits o->fit and "2X3" works. Zero on either side is refused.
                const auto x = lowerText(o->fit).find('x');
                std::uint64_t across = 0, down = 0;
                if (x == std::string::npos || !parseWhole(o->fit.substr(0, x), 20, across) ||
                    !parseWhole(o->fit.substr(x + 1), 20, down) || across == 0 || down == 0)
                    usageMistake("print", "--fit " + o->fit + ": give sheets across and down, 1 to 20 each, as 2x2");
                options.fitAcross = static_cast<int>(across);
                options.fitDown = static_cast<int>(down);
            }
            if (lowerExtension(o->output) != ".pdf") throw ToolError(o->output + ": the PDF's name must end in .pdf");
            // 612 by 792 is US letter in PDF points, at 72 points per inch; for a4, PrintOptions
            // keeps its own page size.
            if (paper == "letter") {
                options.pageWidth = 612;
                options.pageHeight = 792;
            }
            // Every option is checked by now. In kvtool, handOver takes the command over here; the
            // printing helper passes none and continues to draw.
            if (handOver) handOver();
            MapImage map = readMap(o->map);
            options.title = indexDescription(o->map);
            // A map with no record gets its file name as the title.
            if (options.title.empty()) options.title = fileNameOf(o->map);
            std::string data = dataFolderFor(o->data, o->map, {"kvmashp1.dat", "kvashape.ary"});
            loadPaletteFrom(data);
            loadResource(inFolder(data, "kvashape.ary"), buffers.tileTable);
            std::string pdf;
            // draw fills `pdf` and returns the page count, which is reported after the file is
            // written.
            int pages = draw(map, options, pdf);
            writeText(o->output, pdf);
            std::cout << printableText(o->output) << ": " << pages << (pages == 1 ? " page" : " pages") << "\n";
            return 0;
        });
    });
}

void addRename(CLI::App& app) {
    struct Options {
        std::string dir, text;
        int number = 0;
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("rename", "Set the description of a map in a maps folder, as the editor's "
                                             "NAME entry does");
    cmd->add_option("DIR", o->dir, "Folder of the maps")->required();
    // CLI11 checks the range; renameMapInFolder checks that the map exists.
    cmd->add_option("N", o->number, "The map's number")->required()->check(CLI::Range(1, 32767));
    cmd->add_option("TEXT", o->text, "The description: up to 24 letters, digits, blanks and . , ' - : ! ?")
        ->required();
    cmd->callback([o] {
        runCommand("rename", [o] {
            renameMapInFolder(o->dir, static_cast<std::int16_t>(o->number), o->text);
            return 0;
        });
    });
}

void addList(CLI::App& app) {
    // The folder is shared so the callback still has it after addList returns; "." stays when DIR
    // is left out.
    auto dir = std::make_shared<std::string>(".");
    auto* cmd = app.add_subcommand("list", "One line per record of manames.dat (number, description, map file and "
                                           "its size), then the map files that have no record");
    cmd->add_option("DIR", *dir, "Folder of the maps (default: the current folder)");
    cmd->callback([dir] {
        runCommand("list", [dir] {
            auto lines = listFolder(readMapFolder(*dir));
            // An empty folder gets a line saying so rather than no output.
            if (lines.empty()) std::cout << "no maps in " << printableText(*dir) << "\n";
            for (const auto& line : lines) std::cout << printableText(line) << "\n";
            return 0;
        });
    });
}

void addCheck(CLI::App& app) {
    auto dir = std::make_shared<std::string>(".");
    auto* cmd = app.add_subcommand("check", "Read every map file and manames.dat as the editor does and report what "
                                            "is wrong with each; exit status 1 when anything is");
    cmd->add_option("DIR", *dir, "Folder of the maps (default: the current folder)");
    cmd->callback([dir] {
        runCommand("check", [dir] {
            CheckReport report = checkFolder(readMapFolder(*dir));
            for (const auto& line : report.lines) std::cout << printableText(line) << "\n";
            std::cout << (report.problems == 0 ? std::string("no problems")
                                               : std::to_string(report.problems) +
                                                     (report.problems == 1 ? " problem" : " problems"))
                      << "\n";
            // A non-zero return makes runCommand throw CLI::RuntimeError(1), so the exit status is
            // 1 after the report is printed.
            return report.problems == 0 ? 0 : 1;
        });
    });
}

}  // namespace

void addMapCommands(CLI::App& app, const std::function<void()>& printHandOver) {
    // CLI11 lists the commands in this order, in the help and in runToolCommandLine's list of
    // names. print gets kvtool's hand-over and no drawing.
    addRender(app);
    addMinimap(app);
    addExport(app);
    addImport(app);
    addGenerate(app);
    addRename(app);
    addPrint(app, printHandOver, nullptr);
    addList(app);
    addCheck(app);
}

// print alone, with no hand-over, drawing through `draw`.
void addPrintCommand(CLI::App& app, PrintDrawing draw) { addPrint(app, nullptr, draw); }
