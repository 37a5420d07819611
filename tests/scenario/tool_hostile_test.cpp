// kvtool against hostile input and a failing disk: pipes in place of files
// never make it wait, a write that fails leaves the old file whole, and
// pictures are decoded correctly (interlaced too) within bounded memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/picture/png_file.h"
#include "scenario_support.h"
#include "storage/map_file.h"

namespace {

using scenario::Scratch;
namespace fs = std::filesystem;

struct ToolRun {
    bool finished = false;  // ended by itself, not by the alarm or a crash
    int status = -1;
    long maxRssKiB = 0;
    std::string out, err;
};

// Runs kvtool in the folder; a run that waits longer than 30 s is ended.
ToolRun runTool(const Scratch& s, const std::string& folder, const std::string& args) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir((s.dir / folder).c_str()) != 0) ::_exit(127);
        ::alarm(30);
        std::string command = "exec '" KV_TOOL "' " + args + " > '" + (s.dir / "tool.out").string() + "' 2> '" +
                              (s.dir / "tool.err").string() + "'";
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ToolRun r;
    int raw = 0;
    rusage usage{};
    if (::wait4(pid, &raw, 0, &usage) != pid) return r;
    r.finished = WIFEXITED(raw);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.maxRssKiB = usage.ru_maxrss;
    r.out = s.read("tool.out");
    r.err = s.read("tool.err");
    return r;
}

std::string fixture(const std::string& name) {
    Scratch reader;
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "tests" / "fixtures" / name, reader.dir / name);
    return reader.read(name);
}

std::string smallMap() {
    HexMap m;
    m.cells.fill(23);
    return formatMapFile(16, 17, 1, m);
}

bool privateMounts() {
    static const bool ready = [] {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return ready;
}

}  // namespace

TEST(ToolHostile, PipesInPlaceOfFilesNeverMakeItWait) {
    struct Case {
        const char* pipe;  // the file that is a pipe
        const char* args;
    } cases[] = {
        {"map1.dat", "check ."},
        {"map1.dat", "list ."},
        {"manames.dat", "check ."},
        {"manames.dat", "list ."},
        {"map1.dat", "render map1.dat -o out.png"},
        {"map1.dat", "minimap map1.dat -o out.png"},
        {"map1.dat", "export map1.dat -o out.tmx"},
        {"kvmashp1.dat", "render map2.dat -o out.png"},
        {"kvashape.ary", "export map2.dat -o out.tmj"},
        {"in.tmx", "import in.tmx -o map3.dat"},
        {"in.png", "enlarge in.png out.png"},
        {"in.png", "frompng in.png cmap.box"},
        {"cmap.box", "topng cmap.box out.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pipe) + " for " + c.args);
        Scratch s;
        s.copyData();
        s.write("map2.dat", smallMap());
        s.write("manames.dat", std::string(48, 'M'));
        fs::remove(s.path(c.pipe));
        ASSERT_EQ(::mkfifo(s.path(c.pipe).c_str(), 0644), 0);
        ToolRun r = runTool(s, ".", c.args);
        EXPECT_TRUE(r.finished) << "stopped waiting on the pipe";
        EXPECT_FALSE(r.out.empty() && r.err.empty()) << "says nothing";
        EXPECT_FALSE(s.exists("out.png") || s.exists("out.tmx") || s.exists("out.tmj") || s.exists("map3.dat"));
    }
}

TEST(ToolHostile, AFailedWriteLeavesWhatWasThere) {
    if (!privateMounts()) GTEST_SKIP() << "needs root and a private mount namespace";
    Scratch s;
    s.copyData();
    HexMap big;
    big.cells.fill(56);
    s.write("map9.dat", formatMapFile(32, 34, 4, big));
    ASSERT_EQ(runTool(s, ".", "export map9.dat -o big.tmx").status, 0);
    // a folder too small for what is written, filled up, holding the old files
    fs::path disk = s.dir / "disk";
    fs::create_directory(disk);
    ASSERT_EQ(::mount("kvdisk", disk.c_str(), "tmpfs", 0, "size=64k"), 0);
    struct Unmount {
        fs::path d;
        ~Unmount() { ::umount2(d.c_str(), MNT_DETACH); }
    } unmount{disk};
    for (const char* name : {"big.tmx", "big-tiles.png", "kvmashp1.dat", "kvashape.ary", "mmclrs.clr", "cmap.box"})
        fs::copy_file(s.path(name), disk / name);
    const std::string oldMap = smallMap(), oldPng = s.read("big-tiles.png");
    s.write("disk/map1.dat", oldMap);
    s.write("disk/view.png", oldPng);
    s.write("disk/box.png", oldPng);
    s.write("disk/table.pdf", oldPng);
    int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::string page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    ::close(fd);
    auto before = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(disk)) names.insert(e.path().filename().string());
        return names;
    }();
    struct Case {
        const char* args;
        const char* kept;
    } cases[] = {
        {"import big.tmx -o map1.dat", "map1.dat"},
        {"render map1.dat -o view.png --scale 8", "view.png"},
        {"minimap map1.dat -o view.png", "view.png"},
        {"enlarge box.png box.png --scale 8", "box.png"},
        {"topng cmap.box view.png", "view.png"},
        {"print map1.dat -o table.pdf", "table.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = runTool(s, "disk", c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(s.read(std::string("disk/") + c.kept), std::string(c.kept) == "map1.dat" ? oldMap : oldPng);
        std::set<std::string> after;
        for (const auto& e : fs::directory_iterator(disk)) after.insert(e.path().filename().string());
        EXPECT_EQ(after, before) << "a file was left behind or removed";
    }
}

// kvtool art makes its folder and the folders above it; a name under which no
// folder can be made is refused in one line, and nothing is written.
TEST(ToolHostile, ArtMakesItsFolderOrSaysWhyNot) {
    Scratch s;
    ToolRun made = runTool(s, ".", "art out/new/data");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(s.exists("out/new/data/files.lst"));
    s.write("plain", "a file");
    ToolRun refused = runTool(s, ".", "art plain/data");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "kvtool art: plain/data: cannot be made (Not a directory)\n");
    EXPECT_EQ(s.read("plain"), "a file");
}

TEST(ToolHostile, InterlacedPicturesReadLikePlainOnes) {
    Scratch s;
    s.write("plain.png", fixture("plain.png"));
    s.write("interlaced.png", fixture("interlaced.png"));
    ASSERT_EQ(runTool(s, ".", "enlarge interlaced.png big.png --scale 2").status, 0);
    IndexedPicture plain = readIndexedPng(s.path("plain.png").string());
    IndexedPicture big = readIndexedPng(s.path("big.png").string());
    ASSERT_EQ(big.width, plain.width * 2);
    ASSERT_EQ(big.height, plain.height * 2);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            ASSERT_EQ(big.pixels[y * big.width + x], plain.pixels[(y / 2) * plain.width + x / 2]) << x << "," << y;
    EXPECT_EQ(readIndexedPng(s.path("interlaced.png").string()).pixels, plain.pixels);
}

TEST(ToolHostile, PicturesAreRefusedWithinBoundedMemory) {
    Scratch s;
    s.copyData();
    s.write("bomb.png", fixture("bomb.png"));  // 44 bytes whose text chunk claims 2 GiB
    s.write("wide.png", fixture("wide.png"));  // 5000 x 3 pixels and no image data: refused unread
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"enlarge bomb.png out.png", "bomb.png"},
        {"frompng bomb.png cmap.box", "bomb.png"},
        {"frompng wide.png title.gra", "larger than 320 x 200"},
        {"enlarge wide.png out.png --scale 1", "wide.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = runTool(s, ".", c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_LT(r.maxRssKiB, 64 * 1024);
        EXPECT_FALSE(s.exists("out.png") || s.exists("title.gra"));
    }
}

TEST(ToolHostile, FilesOverTheLimitAreTooLargeNotMissing) {
    Scratch s;
    s.copyData();
    for (const char* name : {"map1.dat", "in.tmx"}) {
        s.write(name, "");
        fs::resize_file(s.path(name), (16u << 20) + 1);  // sparse: no disk taken
    }
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {{"render map1.dat -o out.png", "too large"}, {"import in.tmx -o map2.dat", "larger than any"}};
    for (const auto& c : cases) {
        ToolRun r = runTool(s, ".", c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// A Tiled map and its tileset picture are replaced together or not at all: a
// re-export that cannot replace one leaves both as the earlier export wrote
// them, and leaves nothing else behind.
namespace {

struct BlockedReExport {
    const char* name;
    const char* earlier;                        // the export before, into out.tmx or out.tmj
    std::function<void(const Scratch&)> block;  // what then stands in the way of out.tmx
    const char* says;
};

void expectBothKept(const BlockedReExport& c) {
    SCOPED_TRACE(c.name);
    Scratch s;
    s.copyData();
    s.write("map2.dat", smallMap());
    ASSERT_EQ(runTool(s, ".", std::string("export map2.dat -o ") + c.earlier).status, 0);
    // other colours from here on: a new picture would differ from the earlier
    std::string palette = s.read("kvmashp1.dat");
    s.write("kvmashp1.dat", "63\n" + palette.substr(palette.find('\n') + 1));
    c.block(s);
    auto contents = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(s.dir)) {
            std::string name = e.path().filename().string();
            if (name != "tool.out" && name != "tool.err")
                files[name] = fs::is_regular_file(e.path()) ? s.read(name) : "(folder)";
        }
        return files;
    };
    auto before = contents();
    ASSERT_TRUE(before.count("out-tiles.png") && before.count("out.tmx"));
    ToolRun r = runTool(s, ".", "export map2.dat -o out.tmx");
    ::umount2(s.path("out.tmx").c_str(), MNT_DETACH);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("kvtool export: ") + c.says + "\n");
    EXPECT_TRUE(contents() == before) << "a file was changed, removed or left behind";
}

}  // namespace

TEST(ToolHostile, AReExportRefusedByTheMapOrItsPictureKeepsBoth) {
    const BlockedReExport cases[] = {
        {"read-only map", "out.tmx", [](const Scratch& s) { fs::permissions(s.path("out.tmx"), fs::perms::owner_read); },
         "cannot write out.tmx: Permission denied"},
        {"map is a folder", "out.tmj", [](const Scratch& s) { fs::create_directory(s.path("out.tmx")); },
         "out.tmx: is a folder"},
        {"read-only picture", "out.tmx",
         [](const Scratch& s) { fs::permissions(s.path("out-tiles.png"), fs::perms::owner_read); },
         "cannot write out-tiles.png: Permission denied"},
        {"picture is a folder", "out.tmx",
         [](const Scratch& s) {
             fs::remove(s.path("out-tiles.png"));
             fs::create_directory(s.path("out-tiles.png"));
         },
         "out-tiles.png: is a folder"},
    };
    for (const auto& c : cases) expectBothKept(c);
}

// Only the map's rename fails, after the picture is in place (a file mounted
// over the map's name answers "busy"): the earlier picture is put back.
TEST(ToolHostile, AReExportWhoseMapCannotBeRenamedPutsTheEarlierPictureBack) {
    if (!privateMounts()) GTEST_SKIP() << "needs root and a private mount namespace";
    expectBothKept({"map mounted over", "out.tmx",
                    [](const Scratch& s) {
                        s.write("mounted", s.read("out.tmx"));
                        ASSERT_EQ(::mount(s.path("mounted").c_str(), s.path("out.tmx").c_str(), nullptr, MS_BIND,
                                          nullptr),
                                  0);
                    },
                    "cannot write out.tmx: Device or resource busy"});
}

// Bytes from a file never reach the terminal as they are: every control
// character in a message is written out, valid UTF-8 letters stay.
TEST(ToolHostile, FileTextIsWrittenOutInMessages) {
    struct Case {
        const char* format;  // the map's format; its one layer is renamed
        std::string layerName, shown;
    };
    const Case cases[] = {
        {"tmx", "\x1b]0;pwned\x07\x1b[31m", "\\x1b]0;pwned\\x07\\x1b[31m"},
        {"tmx", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x97\xba", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x97\xba"},
        {"tmx", "\xc2\x9b" "2J\x7f", "\\u009b2J\\x7f"},  // C1 control as UTF-8, and DEL
        {"tmx", "\x9b" "2J", "\\x9b2J"},                  // a lone C1 byte
        {"tmx", "\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80 \\xe2\\x82"},
        {"tmj", "two\\nlines\\r\\t\\u001b[2J\\u0085", "two\\nlines\\r\\t\\x1b[2J\\u0085"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Scratch s;
        s.copyData();
        s.write("map2.dat", smallMap());
        std::string name = std::string("in.") + c.format;
        ASSERT_EQ(runTool(s, ".", "export map2.dat -o " + name).status, 0);
        // the layer renamed and its data taken away, so that the refusal names it
        std::string text = s.read(name);
        bool xml = std::string(c.format) == "tmx";
        std::string layer = xml ? "name=\"map\"" : "\"name\":\"map\"", data = xml ? "<data " : "\"data\":";
        ASSERT_NE(text.find(layer), std::string::npos);
        ASSERT_NE(text.find(data), std::string::npos);
        text.replace(text.find(layer), layer.size(), xml ? "name=\"" + c.layerName + "\"" : "\"name\":\"" + c.layerName + "\"");
        text.replace(text.find(data), data.size(), xml ? "<dota " : "\"dota\":");
        if (xml) text.replace(text.find("</data>"), 7, "</dota>");
        s.write(name, text);
        ToolRun r = runTool(s, ".", "import " + name + " -o map3.dat");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kvtool import: " + name + ": layer \"" + c.shown + "\" has no data\n");
    }

    // Listing output too: a folder name from the command line.
    Scratch s;
    const std::string folder = "maps\x1b[8m";
    fs::create_directory(s.dir / folder);
    ToolRun list = runTool(s, ".", "list '" + folder + "'");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "no maps in maps\\x1b[8m\n");
}
