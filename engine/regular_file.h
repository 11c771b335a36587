// One open and one status call for a file the engine reads: a stream's extra looks by
// name and seeks were most of the system time a start spent on its hundreds of files.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

enum class RegularFileOpen { Ok, CannotOpen, NotRegular };

class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Opened without waiting, so a FIFO does not block; only a plain file is Ok.
    RegularFileOpen Open(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd_ < 0)
            return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                       ? RegularFileOpen::NotRegular
                       : RegularFileOpen::CannotOpen;
        if (::fstat(fd_, &st) != 0) return RegularFileOpen::CannotOpen;
        if (!S_ISREG(st.st_mode)) return RegularFileOpen::NotRegular;
        size_ = static_cast<uint64_t>(st.st_size);
        return RegularFileOpen::Ok;
    }
    uint64_t Size() const { return size_; }
    // Up to `count` bytes from `from` (the start by default); the bytes read, or -1 on an
    // error.
    long Read(void* into, size_t count, uint64_t from = 0) const {
        size_t got = 0;
        while (got < count) {
            const ssize_t n = ::pread(fd_, static_cast<char*>(into) + got, count - got,
                                      static_cast<off_t>(from + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        return static_cast<long>(got);
    }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};
