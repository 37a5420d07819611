// Saves that the file system refuses: a full disk, a read-only folder, a
// read-only map file or index. Each must keep the old map file whole, report
// the failure and leave the map in memory alone. The full disk and read-only
// folders are real: a tiny tmpfs and read-only mounts in a mount namespace of
// this test process alone, which needs root; without it those tests skip.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "model/map_model.h"
#include "storage/map_file.h"
#include "storage/map_index.h"
#include "unit_support.h"

namespace {

namespace fs = std::filesystem;

bool privateMounts() {
    static const bool ready = [] {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return ready;
}

#define NEED_MOUNTS() \
    if (!privateMounts()) GTEST_SKIP() << "needs root and a private mount namespace"

std::string readFile(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A tmpfs of a few pages, the current folder while the object lives.
struct TinyDisk {
    fs::path dir, previous;
    explicit TinyDisk(int kilobytes) {
        previous = fs::current_path();
        std::random_device rd;
        do dir = fs::temp_directory_path() / ("kvdisk-" + std::to_string(rd()));
        while (!fs::create_directory(dir));
        std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (::mount("kvdisk", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
            throw std::runtime_error("tmpfs mount failed");
        fs::current_path(dir);
    }
    ~TinyDisk() {
        fs::current_path(previous);
        ::umount2(dir.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Takes every free page; returns the bytes taken.
    static long long fill() {
        int fd = ::open("filler", O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::string page(4096, 'f');
        long long taken = 0;
        for (;;) {
            ssize_t n = ::write(fd, page.data(), page.size());
            if (n <= 0) break;
            taken += n;
        }
        ::close(fd);
        return taken;
    }
    static void freeBytes(long long bytes) { fs::resize_file("filler", fs::file_size("filler") - bytes); }
    void remountReadOnly() const {
        if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            throw std::runtime_error("read-only remount failed");
    }
};

// One file of a writable folder made read-only by a bind mount over itself.
void bindReadOnly(const fs::path& file) {
    if (::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        throw std::runtime_error("read-only bind mount failed");
}

void paint(int seed) {
    for (int row = 1; row <= GridRows; ++row)
        for (int col = 1; col <= GridColumns; ++col)
            hexMap.at(col, row) = static_cast<CellCode>(10 * (1 + (col * 7 + row + seed) % 5) + (row + seed) % 7);
}

struct Memory {
    HexMap map = hexMap;
    std::int16_t size = mapSize, width = mapWidth, height = mapHeight;
    std::string description = mapDescription;
    bool unchanged() const {
        return map.cells == hexMap.cells && size == mapSize && width == mapWidth && height == mapHeight &&
               description == mapDescription;
    }
};

// An old map 1 on disk with its record, and a different map in memory.
struct OldAndNew {
    std::string oldMap, oldIndex;
    OldAndNew() {
        HexMap old;
        old.cells.fill(42);
        oldMap = formatMapFile(16, 17, 1, old);
        oldIndex = fitDescription("OLD MAP") + fitDescription("SECOND");
        unit::writeFile("map1.dat", oldMap);
        unit::writeFile(IndexFileName, oldIndex);
        setMapSize(4);
        paint(3);
        mapDescription = fitDescription("NEW MAP");
    }
    void expectOldFilesKept() const {
        EXPECT_EQ(readFile("map1.dat"), oldMap);
        EXPECT_EQ(readFile(IndexFileName), oldIndex);
        EXPECT_FALSE(fs::exists("map1.dat.new"));
    }
};

struct StorageFaults : ::testing::Test {
    void SetUp() override { resetEditingState(); }
    void TearDown() override {
        closeIndex();
        resetEditingState();
    }
};

}  // namespace

TEST_F(StorageFaults, FullDiskKeepsTheOldMapAndRecovers) {
    NEED_MOUNTS();
    TinyDisk disk(64);
    OldAndNew files;
    ASSERT_TRUE(openIndex());
    TinyDisk::fill();
    Memory memory;

    EXPECT_EQ(saveMap(1), MapFileResult::DiskFull);
    files.expectOldFilesKept();
    EXPECT_EQ(saveMap(3), MapFileResult::DiskFull) << "a new map";
    EXPECT_FALSE(fs::exists("map3.dat"));
    EXPECT_FALSE(fs::exists("map3.dat.new"));
    files.expectOldFilesKept();
    EXPECT_TRUE(memory.unchanged());
    EXPECT_EQ(countMaps(), 2);

    // Once there is room again the same save goes through.
    fs::remove("filler");
    ASSERT_EQ(saveMap(1), MapFileResult::Ok);
    EXPECT_EQ(readFile("map1.dat"), formatMapFile(32, 34, 4, hexMap));
    EXPECT_EQ(readFile(IndexFileName).substr(0, 24), fitDescription("NEW MAP"));
}

TEST_F(StorageFaults, FullDiskForTheRecordLeavesTheIndexAsItWas) {
    NEED_MOUNTS();
    TinyDisk disk(64);
    // 170 records end 16 bytes short of a page: record 171 needs a second page.
    std::string index;
    for (int i = 1; i <= 170; ++i) index += fitDescription("MAP " + std::to_string(i));
    unit::writeFile(IndexFileName, index);
    ASSERT_TRUE(openIndex());
    setMapSize(1);
    paint(1);
    TinyDisk::fill();
    TinyDisk::freeBytes(4096);  // room for the map file and nothing more
    Memory memory;

    EXPECT_EQ(saveMap(171), MapFileResult::IndexFailed);
    EXPECT_EQ(readFile("map171.dat"), formatMapFile(16, 17, 1, hexMap)) << "the map itself is whole";
    EXPECT_EQ(readFile(IndexFileName), index) << "no partial record";
    EXPECT_EQ(countMaps(), 170);
    EXPECT_TRUE(memory.unchanged());
}

TEST_F(StorageFaults, ReadOnlyFolderRefusesTheSaveButStillLoads) {
    NEED_MOUNTS();
    TinyDisk disk(64);
    OldAndNew files;
    disk.remountReadOnly();
    ASSERT_TRUE(openIndex()) << "a read-only index still lists its maps";
    EXPECT_EQ(countMaps(), 2);
    Memory memory;

    EXPECT_EQ(saveMap(1), MapFileResult::NotWritable);
    EXPECT_EQ(saveMap(2), MapFileResult::NotWritable);
    EXPECT_FALSE(fs::exists("map2.dat"));
    files.expectOldFilesKept();
    EXPECT_TRUE(memory.unchanged());

    ASSERT_EQ(loadMap(1), MapFileResult::Ok);
    EXPECT_EQ(mapSize, 1);
    EXPECT_EQ(hexMap.at(16, 17), 42);
    EXPECT_EQ(mapDescription, fitDescription("OLD MAP"));
}

TEST_F(StorageFaults, ReadOnlyMapFileIsKept) {
    // A map file marked read-only: no mount needed, this holds for root too.
    unit::InScratchFolder folder;
    OldAndNew files;
    ASSERT_TRUE(openIndex());
    fs::permissions("map1.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Memory memory;
    EXPECT_EQ(saveMap(1), MapFileResult::NotWritable);
    files.expectOldFilesKept();
    EXPECT_TRUE(memory.unchanged());
    EXPECT_EQ(fs::status("map1.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // A writable map file keeps its permissions when it is replaced.
    const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions("map1.dat", kept);
    ASSERT_EQ(saveMap(1), MapFileResult::Ok);
    EXPECT_EQ(fs::status("map1.dat").permissions() & fs::perms::all, kept);
}

TEST_F(StorageFaults, ReadOnlyMountedMapFileIsKept) {
    NEED_MOUNTS();
    unit::InScratchFolder folder;
    OldAndNew files;
    bindReadOnly(folder.dir / "map1.dat");
    ASSERT_TRUE(openIndex());
    Memory memory;
    EXPECT_EQ(saveMap(1), MapFileResult::NotWritable);
    EXPECT_TRUE(memory.unchanged());
    EXPECT_EQ(readFile("map1.dat"), files.oldMap);
    EXPECT_EQ(readFile(IndexFileName), files.oldIndex);
    EXPECT_FALSE(fs::exists("map1.dat.new"));
    ::umount2((folder.dir / "map1.dat").c_str(), MNT_DETACH);
}

TEST_F(StorageFaults, ReadOnlyIndexSavesTheMapAndSaysTheNameWasNotWritten) {
    NEED_MOUNTS();
    unit::InScratchFolder folder;
    OldAndNew files;
    bindReadOnly(folder.dir / IndexFileName);
    ASSERT_TRUE(openIndex());
    EXPECT_EQ(countMaps(), 2);
    Memory memory;
    EXPECT_EQ(saveMap(1), MapFileResult::IndexFailed);
    EXPECT_EQ(readFile("map1.dat"), formatMapFile(32, 34, 4, hexMap));
    EXPECT_EQ(readFile(IndexFileName), files.oldIndex);
    EXPECT_TRUE(memory.unchanged());
    closeIndex();
    ::umount2((folder.dir / IndexFileName).c_str(), MNT_DETACH);
}
