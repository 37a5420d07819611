/*
 * Runs the headless program on a script inside a throwaway folder and reads back what it left
 * there: its output, screenshots and saved maps. Scratch owns that folder for its lifetime, and
 * copyData must come before run. run writes test.script, starts the program under timeout through
 * the shell and collects run.out and run.err. The script builders turn button numbers into click
 * lines by reading button tables from the resource files in the data folder. textAt reads
 * on-screen text by matching glyph blocks from gchars.ary against a screenshot with showsBlock.
 */
#include "scenario_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "kit/CHKBTPRSN.h"
#include "kit/resource_file.h"
#include "platform/host/little_endian.h"
#include "storage/map_file.h"

namespace scenario {

fs::path dataDir() { return fs::path(KV_SOURCE_DIR) / "data"; }

// create_directory returns false when the name already exists, so a colliding random name only
// costs one of the 100 tries.
Scratch::Scratch() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("kvscenario-" + std::to_string(rd()));
        if (fs::create_directory(p)) {
            dir = p;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

Scratch::~Scratch() {
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void Scratch::copyData() const {
    // Makes a flat copy of regular files only. copy_file with default options fails if the file
    // already exists, so this is called once per Scratch.
    for (const auto& entry : fs::directory_iterator(dataDir()))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
}

void Scratch::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Scratch::read(const std::string& name) const {
    // A missing file reads as an empty string.
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Scratch::exists(const std::string& name) const { return fs::exists(dir / name); }

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::string timed(const std::string& program) {
    // timeout kills the program 5 seconds after the limit if it is still running. The program path
    // is single-quoted.
    return "timeout -k 5 " + std::to_string(RunTimeoutSeconds) + " '" + program + "'";
}

int runShell(const std::string& commandLine) {
    const int raw = std::system(commandLine.c_str());
    // A run ended by a signal rather than an exit counts as status -1.
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // timeout's own statuses: the limit was reached (124), or the program had
    // to be killed after it (137)
    if (status == 124 || status == 137) {
        ADD_FAILURE() << "stopped after " << RunTimeoutSeconds << " s: " << commandLine;
        return -1;
    }
    return status;
}

RunResult Scratch::run(const std::string& script, const std::string& switches) const {
    // Each run overwrites test.script, run.out and run.err, so the outputs of an earlier run in
    // the same Scratch are replaced.
    write("test.script", script);
    RunResult result;
    result.status = runShell("cd '" + dir.string() + "' && " + timed(KV_HEADLESS) + " " + switches +
                             " test.script > run.out 2> run.err");
    result.out = slurp(dir / "run.out");
    result.err = slurp(dir / "run.err");
    return result;
}

IndexedPicture Scratch::shot(const std::string& name) const { return readIndexedPng((dir / name).string()); }

std::vector<std::int16_t> buttonTable(const std::string& file) {
    std::string bytes = slurp(dataDir() / file);
    std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    auto header = parseResourceHeader(raw);
    if (!header) throw std::runtime_error("no header in " + file);
    // The header length counts bytes, so an odd trailing byte is dropped here, whereas
    // resourceWords keeps it.
    std::vector<std::int16_t> table(header->length / 2);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::int16_t>(readWordLE(&raw[ResourceHeaderBytes + 2 * i]));
    return table;
}

std::pair<int, int> buttonCentre(const std::vector<std::int16_t>& table, int i) {
    ButtonTable t(table);
    // Integer midpoint: a left of 10 and a right of 31 give x 20.
    return {(buttonLeft(t, i) + buttonRight(t, i)) / 2, (buttonTop(t, i) + buttonBottom(t, i)) / 2};
}

std::string clickButton(const std::string& file, int i) {
    auto [x, y] = buttonCentre(buttonTable(file), i);
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string enterEditor() { return "click 10 190\n"; }

std::vector<std::int16_t> resourceWords(const std::string& file) {
    std::string bytes = slurp(dataDir() / file);
    std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    auto header = parseResourceHeader(raw);
    if (!header) throw std::runtime_error("no header in " + file);
    // Rounds the byte length up to whole words and zero-fills them. Bytes are combined
    // little-endian one at a time, so 0x34 then 0x12 make 0x1234, and a file that is too short
    // leaves the rest zero.
    std::vector<std::int16_t> words((header->length + 1) / 2, 0);
    for (std::size_t i = 0; i < header->length && ResourceHeaderBytes + i < raw.size(); ++i)
        words[i / 2] = static_cast<std::int16_t>(words[i / 2] | (raw[ResourceHeaderBytes + i] << (8 * (i % 2))));
    return words;
}

bool showsBlock(const IndexedPicture& shot, int x, int y, const std::vector<std::int16_t>& words,
                std::size_t firstWord, int rowsToCompare) {
    // The first word divided by 8 is the block's width in pixels and the second is its height; one
    // byte per pixel follows, row by row. A negative rowsToCompare compares every row.
    int w = words[firstWord] / 8, h = words[firstWord + 1];
    if (rowsToCompare >= 0) h = std::min(h, rowsToCompare);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(words.data() + firstWord + 2);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            int sx = x + c, sy = y + r;
            // Pixels that fall off the picture are skipped, so a block partly off screen matches
            // on its visible part.
            if (sx < 0 || sx >= shot.width || sy < 0 || sy >= shot.height) continue;
            if (shot.pixels[sy * shot.width + sx] != pixels[r * w + c]) return false;
        }
    return true;
}

std::string textAt(const IndexedPicture& shot, int x, int y, int n) {
    // Loaded once. There are 44 glyphs, each 20 words apart, in the order of the string below.
    // Characters are 6 pixels apart, and one that matches no glyph reads as '~'.
    static const std::vector<std::int16_t> glyphs = resourceWords("gchars.ary");
    static const char order[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,'-:!? ";
    std::string text;
    for (int i = 0; i < n; ++i) {
        char found = '~';
        for (int g = 0; g < 44; ++g)
            if (showsBlock(shot, x + 6 * i, y, glyphs, static_cast<std::size_t>(g) * 20)) {
                found = order[g];
                break;
            }
        text += found;
    }
    return text;
}

SavedMap readSavedMap(const Scratch& s, const std::string& name) {
    std::string text = s.read(name);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    MapImage image;
    // A file that fails to parse throws rather than returning an empty map.
    if (!parseMapFile(bytes, image)) throw std::runtime_error("cannot read " + name);
    return {image.width, image.height, image.sizeCode, image.cells};
}

std::string openOptions() { return clickButton("edit.but", 12); }
std::string backToEditing() { return clickButton("other.but", 8); }
// Each call writes the next numbered file, map1.dat, map2.dat and so on, as the tests read them
// back.
std::string saveAsNewMap() {
    return openOptions() + clickButton("other.but", 5) + clickButton("disk.but", 4) + backToEditing();
}
// Adds level presses to whatever level the brush already had.
std::string chooseBrush(int terrain, int level) {
    std::string script = clickButton("edit.but", terrain + 4);
    for (int i = 0; i < level; ++i) script += clickButton("edit.but", 10);
    return script;
}

}  // namespace scenario
