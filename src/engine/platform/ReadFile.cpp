/*
 * Reads a whole regular file into memory under a size cap, or gives a short reason why it could
 * not. The file is opened first, then its kind and size are checked on the descriptor, and a loop
 * reads until the end. The reported size is only a first guess for the buffer, since the file may
 * grow or shrink meanwhile.
 */
#include "engine/platform/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Uses the largest unit that divides evenly, so the text is exact: 1048576 gives "1 MB", 2048
// gives "2 KB" and 1536 stays "1536 bytes".
std::string SizeText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& file, size_t maxBytes) {
    FileRead out;
    Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (d.fd < 0) {
        int e = errno;
        out.error = e == ENOENT ? "there is no such file" : std::strerror(e);
        return out;
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) {
        out.error = std::strerror(errno);
        return out;
    }
    if (S_ISDIR(st.st_mode)) {
        out.error = "it is a folder, not a file";
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = "it is not a regular file";
        return out;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        out.error = "it is larger than " + SizeText(maxBytes);
        return out;
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    // One byte past the cap tells a file that grew since the check from one that did not.
    while (true) {
        if (have == bytes.size()) {
            if (have > maxBytes) {
                out.error = "it is larger than " + SizeText(maxBytes);
                return out;
            }
            // A full buffer does not prove the end was reached, so it grows and reads again: a
            // 10-byte file gets 4096 bytes of room, cap permitting, and the next read returns 0.
            bytes.resize(std::min(maxBytes + 1, std::max<size_t>(have * 2, 4096)));
        }
        ssize_t n = ::read(d.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = std::strerror(errno);
            return out;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    if (have > maxBytes) {
        out.error = "it is larger than " + SizeText(maxBytes);
        return out;
    }
    // Cuts off the spare room, so the result holds only bytes read.
    bytes.resize(have);
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace engine
