// The committed data folder is exactly what the generator makes, and the
// generator lists in files.lst every file the program reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "art_support.h"
#include "tools/art/catalogue.h"

using namespace art;
using namespace art_test;

namespace {

// Reads the whole file as bytes; if the file can't be opened the stream fails, so the range is
// empty and an empty vector comes back.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where two byte strings first differ, for a readable failure.
std::string firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // The four-iterator mismatch stops at the shorter end, so when one string is a prefix of the
    // other the reported offset is the shorter size: sizes 10 and 12 that agree on the first 10
    // bytes report byte 10.
    auto [i, j] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    std::ostringstream out;
    out << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << (i - a.begin());
    return out.str();
}

// Splits text at each '\n' and drops every '\r', so CRLF and LF files give the same lines; an
// empty line in the middle is kept as "".
std::vector<std::string> lines(const std::vector<std::uint8_t>& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    // Keeps a last line that has no newline after it, while a trailing newline adds no empty
    // entry.
    if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace

// Every file the generator writes must match its committed copy; a file in data that the generator
// does not write is not checked here.
TEST(ArtGenerator, RegeneratesTheCommittedDataByteForByte) {
    ScratchFolder scratch;
    writeArt(scratch.path.string());
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path))
        written.insert(entry.path().filename().string());
    // Without this an empty generation would pass with nothing compared.
    ASSERT_FALSE(written.empty());
    for (const std::string& name : written) {
        auto fresh = fileBytes(scratch.file(name));
        auto committed = fileBytes(dataPath(name));
        EXPECT_TRUE(fresh == committed) << name << " differs from data/" << name << ": "
                                        << firstDifference(fresh, committed)
                                        << " (run kvtool art data and commit the result)";
    }
}

// Two generations in memory must agree in count, order, names and bytes, so nothing in the output
// varies from run to run.
TEST(ArtGenerator, MakesTheSameBytesOnEveryRun) {
    auto first = generateArt(), second = generateArt();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].name;
    }
}

TEST(ArtCatalogue, FileListNamesEveryFileTheProgramReads) {
    const std::set<std::string> catalogue = {
        // the palette and the start-up files
        "kvmashp1.dat", "smallend.ary", "largeend.ary", "kvashape.ary", "ebutton.ary", "mmenu.ary", "omenu.ary",
        "gchars.ary", "sizemap.but", "erase.but", "other.but", "disk.but", "edit.but", "etext.but",
        "overwrit.but", "mmclrs.clr",
        // read when their screens open
        "rzmap.box", "cmap.box", "exitp.box", "credits.box", "tentry.box", "oops.box", "overwrit.box",
        "diskbox.ary", "lsbuts.ary", "mapplaq1.box", "mapplaq2.box", "kvmatitl.gra"};
    // A missing files.lst reads as no bytes and so as no names, which fails the comparison with
    // the catalogue.
    auto listed = lines(fileBytes(dataPath("files.lst")));
    std::set<std::string> names(listed.begin(), listed.end());
    // The set drops repeats, so a smaller set than list means a duplicate name.
    EXPECT_EQ(names.size(), listed.size()) << "a name is listed twice";
    EXPECT_EQ(names, catalogue);
    // Each listed name must also exist as a regular file in the data folder.
    for (const auto& name : listed) EXPECT_TRUE(std::filesystem::is_regular_file(dataPath(name))) << name;
}
