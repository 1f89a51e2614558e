/*
 * Reads, replaces and renames files through POSIX calls, and holds an flock on a lock file.
 * Failures come back as a message in `error` (or in the lock's own state), with errno copied early
 * where a later call could change it. WriteFileAtomically and MoveAside never leave a half-written
 * file under the final name: one builds the content under a name from TempName, the other only
 * renames. RemoveTemporaryFiles recognises leftovers by that same name pattern, so it should run
 * only after a FileLock on the folder is held.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace engine {

namespace {

std::string Errno(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

std::string ParentFolder(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Owns one descriptor and closes it on every way out of a function, early failures included. A
// negative value means the open failed, and the destructor then does nothing.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and the second close could hit a file opened
    // elsewhere in the meantime.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives the result of close, which the destructor drops. The descriptor is forgotten even when
    // close fails, so it is not closed a second time.
    int Close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// Past the file size limit the kernel sends SIGXFSZ, whose default ends the process; ignored,
// the write returns EFBIG and fails like a full disk.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    // A signal's handling belongs to the whole process, so setting it once covers every thread.
    std::call_once(once, [] {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    });
}

// A name no other writer uses: this process, a counter and the time, so two writers (or a
// crashed one's leftover) never share a temporary file.
std::string TempName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char tail[64];
    // Process 4242 with counter 0 gives a tail like ".tmp.4242.0.1a2b3c"; the mask keeps the time
    // to six hex digits. RemoveTemporaryFiles looks for the ".tmp." part, so change both together.
    std::snprintf(tail, sizeof tail, ".tmp.%ld.%u.%llx", static_cast<long>(::getpid()),
                  counter.fetch_add(1), static_cast<unsigned long long>(now) & 0xffffffu);
    return path + tail;
}

// Uses lstat, so a link whose target is gone still counts as a taken name. An error other than
// ENOENT also counts as taken, which keeps the fallback below from renaming over something it
// could not look at.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames without replacing; false with errno EEXIST when `to` is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors mean the flag is not supported. Others, EEXIST among them, are real
    // answers and go to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
    if (errno != EPERM) return false;
    // Folders cannot be linked; check, then rename.
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

// An empty file is a success with an empty vector, so callers must test the optional and not the
// size.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t maxBytes,
                                                  std::string& error, ReadProblem* problem) {
    auto fail = [&](ReadProblem p, std::string what) {
        if (problem) *problem = p;
        error = std::move(what);
        return std::nullopt;
    };
    if (problem) *problem = ReadProblem::None;
    // Non-blocking, so that a pipe in the file's place cannot stall the open.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        int err = errno;
        return fail(err == ENOENT ? ReadProblem::Missing : ReadProblem::Unusable,
                    Errno("cannot open " + path, err));
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the checks below describe the very file that is
    // read even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0)
        return fail(ReadProblem::Unusable, Errno("cannot read " + path, errno));
    if (!S_ISREG(st.st_mode)) return fail(ReadProblem::NotRegular, path + " is not a regular file");
    // Checked before the buffer is allocated; a file of exactly `maxBytes` passes.
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return fail(ReadProblem::TooLarge, path + " is too large to be a profile (" +
                                               std::to_string(st.st_size) + " bytes)");
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // One read may return fewer bytes than asked for, so it goes on from `got`. Bytes added to the
    // file after the size was taken are left out.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ReadProblem::Unusable, Errno("cannot read " + path, errno));
        if (n == 0) break;  // the file shrank while we read it
        got += static_cast<size_t>(n);
    }
    // A file of 100 bytes cut to 60 during the read comes back as 60 bytes, without trailing
    // zeros.
    bytes.resize(got);
    return bytes;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error) {
    IgnoreFileSizeSignal();
    std::string temp;
    int raw = -1;
    // Only a taken name is worth another try; a missing folder or a full disk would fail the same
    // way 16 times.
    for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
        temp = TempName(path);
        // The new file replaces the old one whole, so the result has mode 0644 less the umask,
        // whatever mode the old file had.
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (raw < 0 && errno != EEXIST) break;
    }
    Fd fd(raw);
    if (fd.get() < 0) {
        error = Errno("cannot create " + temp, errno);
        return false;
    }
    // Takes the error number as an argument because the unlink may overwrite errno.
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
    // The data must be on disk before the rename, or a crash could leave `path` naming a file with
    // missing content.
    if (::fsync(fd.get()) != 0) return fail("cannot flush " + temp, errno);
    if (fd.Close() != 0) return fail("cannot close " + temp, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path, errno);
    // The rename itself must reach the disk too, or a crash could bring back the old name.
    Fd dir(::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new content already stands under `path`, so a folder that cannot be flushed is not
    // reported: false promises that `path` is untouched.
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

void RemoveTemporaryFiles(const std::string& path) {
    std::filesystem::path file(path);
    std::string prefix = file.filename().string() + ".tmp";  // older versions used it bare
    std::error_code ec;
    std::filesystem::directory_iterator it(ParentFolder(path), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // For "a.json" this matches "a.json.tmp" and "a.json.tmp.4242.0.1a2b3c" but not
        // "a.json.tmpl".
        bool ours = name == prefix || name.rfind(prefix + ".", 0) == 0;
        if (ours) ::unlink(it->path().c_str());  // a link itself, never its target
    }
}

std::string MoveAside(const std::string& path, const std::string& suffix, std::string& error) {
    // Numbers are tried in order, so copies keep the order in which they were found.
    constexpr int kMaxCopies = 1'000'000;
    std::string target = path + suffix;
    for (int n = 1; n <= kMaxCopies; ++n) {
        // With suffix ".bad", and "x.bad" and "x.bad.1" taken, the third try lands on "x.bad.2".
        if (RenameNoReplace(path, target)) return target;
        // Only a taken name leads on to the next number; other errors end the search.
        if (errno != EEXIST && errno != ENOTEMPTY) {
            error = Errno("cannot rename " + path + " to " + target, errno);
            return {};
        }
        target = path + suffix + "." + std::to_string(n);
    }
    error = "cannot rename " + path + ": " + std::to_string(kMaxCopies) + " copies exist already";
    return {};
}

bool MakeFolders(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories reports no error for a folder that already exists, so the outcome is
    // judged by what is there now.
    if (!ec && std::filesystem::is_directory(folder, ec)) return true;
    error = "cannot create " + folder.string() + ": " +
            (ec ? ec.message() : std::string("it is not a folder"));
    return false;
}

bool WritableFolder(const std::filesystem::path& folder, std::string& error) {
    if (!MakeFolders(folder, error)) return false;
    // Together with the process number, keeps two threads or processes testing one folder from
    // choosing the same probe name.
    static std::atomic<unsigned> serial{0};
    std::string probe =
        (folder / (".write-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++)))
            .string();
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Errno("cannot write in " + folder.string(), errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_),
      state_(other.state_),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {
    // The source must forget the descriptor, or its destructor would drop the lock that was just
    // handed over.
    other.fd_ = -1;
    other.state_ = State::None;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Closes the lock held so far; overwriting `fd_` without this would leave that file locked
        // until the process ends.
        Release();
        fd_ = other.fd_;
        state_ = other.state_;
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        other.fd_ = -1;
        other.state_ = State::None;
    }
    return *this;
}

FileLock::State FileLock::Acquire(const std::string& path, double waitSeconds) {
    // A lock already held is given up first, even when the same path is asked for again, so
    // another program can get in between.
    Release();
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = Errno("cannot create or open the lock file " + path, errno);
        return state_ = State::Failed;
    }
    // With a wait of 0 the deadline has passed after the first refusal, so exactly one refused try
    // gives Busy. The steady clock keeps changes of the system time out of the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (true) {
        // flock locks belong to this open file, so even a second lock in this process is
        // refused: two writers are two writers.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            error_.clear();
            return state_ = State::Held;
        }
        // Copied before the close below can change it.
        int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            fd_ = -1;
            if (err == EWOULDBLOCK) {
                error_ = path + " is locked by another program";
                return state_ = State::Busy;
            }
            error_ = Errno("cannot lock " + path, err);
            return state_ = State::Failed;
        }
        // flock has no time limit of its own, so the wait is a series of tries that do not block.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Harmless when nothing is held. It also clears the path and the message, so read those first.
void FileLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
    fd_ = -1;
    state_ = State::None;
    path_.clear();
    error_.clear();
}

// The strings come by value, so passing this lock's own Path() or Error() survives the Release
// below.
void FileLock::Refuse(std::string path, std::string why, State state) {
    Release();
    path_ = std::move(path);
    error_ = std::move(why);
    state_ = state;
}

}  // namespace engine
