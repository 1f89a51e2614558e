#include "game/profile/ProfileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/profile/ProfileCodec.h"

namespace game {

namespace {

std::string Errno(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

std::string ParentFolder(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int Close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// Renames a damaged profile out of the way so the next save cannot destroy what is in it.
std::string MoveAside(const std::string& path, engine::Log& log) {
    std::string target = path + kDamagedSuffix;
    for (int n = 1; n < 100; ++n) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT) break;
        target = path + kDamagedSuffix + "." + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        log.Write(Errno("Could not move the unreadable profile " + path + " aside", errno));
        return {};
    }
    log.Write("Moved the unreadable profile to " + target);
    return target;
}

}  // namespace

std::string ProfilePath(const std::string& dataFolder) {
    return dataFolder + kProfileFileName;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t maxBytes,
                                                  std::string& error, bool* missing) {
    if (missing) *missing = false;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (missing) *missing = errno == ENOENT;
        error = Errno("cannot open " + path, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = Errno("cannot read " + path, errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return std::nullopt;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = path + " is too large to be a profile (" + std::to_string(st.st_size) + " bytes)";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Errno("cannot read " + path, errno);
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank while we read it
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

ProfileLoad LoadProfileFile(const std::string& path, engine::Log& log) {
    ProfileLoad result;
    bool missing = false;
    std::string error;
    auto bytes = ReadWholeFile(path, kMaxProfileBytes, error, &missing);
    if (!bytes && missing) {
        result.status = ProfileLoadStatus::Missing;
        return result;
    }
    if (bytes) {
        auto decoded = DecodeProfile(*bytes);
        if (decoded.ok()) {
            result.status = ProfileLoadStatus::Loaded;
            result.profile = std::move(*decoded.profile);
            return result;
        }
        error = decoded.error;
    }
    result.status = ProfileLoadStatus::Damaged;
    result.error = error;
    log.Write("Has error maybe no file " + error);
    result.movedTo = MoveAside(path, log);
    return result;
}

std::optional<PlayerData> LoadPlayer(const engine::Platform& platform, engine::Log& log) {
    ProfileLoad load = LoadProfileFile(ProfilePath(platform.DataFolderText()), log);
    if (load.status == ProfileLoadStatus::Missing) return std::nullopt;
    return std::move(load.profile);
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error) {
    std::string temp = path + kTempSuffix;
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        error = Errno("cannot create " + temp, errno);
        return false;
    }
    auto fail = [&](const std::string& what, int err) {
        error = Errno(what, err);
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot write " + temp, errno);
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd.get()) != 0) return fail("cannot flush " + temp, errno);
    if (fd.Close() != 0) return fail("cannot close " + temp, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path, errno);
    // The rename itself must reach the disk too, or a crash could bring back the old name.
    Fd dir(::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

bool SaveProfileFile(const PlayerData& data, const std::string& path, engine::Log& log) {
    std::vector<uint8_t> bytes = EncodeProfile(data);
    std::string error;
    if (!WriteFileAtomically(path, bytes, error)) {
        log.Write("Could not save the profile: " + error);
        return false;
    }
    return true;
}

bool SavePlayer(const PlayerData& data, const engine::Platform& platform, engine::Log& log) {
    // On a first start the data folder does not exist yet.
    std::error_code ec;
    std::filesystem::create_directories(platform.DataFolder(), ec);
    if (ec) {
        log.Write("Could not save the profile: cannot create " + platform.DataFolderText() + ": " +
                  ec.message());
        return false;
    }
    return SaveProfileFile(data, ProfilePath(platform.DataFolderText()), log);
}

}  // namespace game
