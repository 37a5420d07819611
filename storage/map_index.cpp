#include "storage/map_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/probes.h"

namespace {

int indexFd = -1;

long long indexLength() {
    struct stat st {};
    if (indexFd < 0 || ::fstat(indexFd, &st) != 0) return 0;
    return st.st_size;
}

bool writeAll(long long offset, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(indexFd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool openIndex() {
    closeIndex();
    std::string path = resolveFileName(IndexFileName, NameUse::Write);
    indexFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A read-only folder or index still lists and loads its maps; writes then fail.
    if (indexFd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        indexFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return indexFd >= 0;
}

void closeIndex() {
    if (indexFd >= 0) ::close(indexFd);
    indexFd = -1;
}

bool indexIsOpen() { return indexFd >= 0; }

std::int16_t countMapsForLength(long long length) {
    long long q = length / IndexRecordBytes, r = length % IndexRecordBytes;
    if (r * 2 > IndexRecordBytes || (r * 2 == IndexRecordBytes && (q & 1))) ++q;
    return static_cast<std::int16_t>(std::min<long long>(q, 32767));
}

std::int16_t countMaps() { return countMapsForLength(indexLength()); }

std::string readIndexRecord(std::int16_t n) {
    std::string record(IndexRecordBytes, '\0');
    if (indexFd < 0 || n < 1) return record;
    long long offset = static_cast<long long>(n - 1) * IndexRecordBytes;
    std::size_t done = 0;
    while (done < record.size()) {
        ssize_t got = ::pread(indexFd, record.data() + done, record.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return record;
}

bool writeIndexRecord(std::int16_t n, const std::string& description) {
    if (indexFd < 0 || n < 1) return false;
    long long offset = static_cast<long long>(n - 1) * IndexRecordBytes;
    long long length = indexLength();
    // A write that fails half-way (a full disk) must not leave the index longer
    // than before: a stray partial record would change the count of maps.
    auto fail = [&] {
        if (indexLength() > length) (void)::ftruncate(indexFd, static_cast<off_t>(length));
        return false;
    };
    // Records skipped over are blanks, so they list as blank rows. A length that
    // is not a multiple of 24 is first filled up to the next whole record.
    if (length < offset && !writeAll(length, std::string(static_cast<std::size_t>(offset - length), ' ')))
        return fail();
    std::string record = description;
    record.resize(IndexRecordBytes, ' ');
    if (!writeAll(offset, record)) return fail();
    return ::fsync(indexFd) == 0 || errno == EINVAL || errno == EROFS || fail();
}
