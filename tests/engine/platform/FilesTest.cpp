// Whole-file reads, crash-safe writes, moving bad files aside and the data folder's lock.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;
using engine::FileLock;
using engine::ReadProblem;

// Exercises the file helpers against a real folder that the fixture creates before each test and
// deletes after it. Tests set up files with plain stream calls, run the engine function, then read
// the folder back with Read and Names, so the helpers are not checked by their own code. Names
// lists everything in the folder, which is how leftover temporary files show up.
class FilesTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. The
    // folder is emptied first in case an earlier process with the same id left one behind.
    FilesTest() {
        dir = fs::temp_directory_path() / ("files_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~FilesTest() override { fs::remove_all(dir); }

    std::string At(const std::string& name) const { return (dir / name).string(); }
    // The empty braces make the end-of-stream iterator. A file that cannot be opened reads as an
    // empty string.
    static std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // The stream is a temporary, so it is flushed and closed by the end of the statement and the
    // text can be read back at once.
    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static bool Write(const std::string& path, const std::string& text, std::string& error) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        return engine::WriteFileAtomically(path, bytes, error);
    }
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(FilesTest, ReadsTellMissingFromUnusableFromNotAFile) {
    Put(At("file"), "12345");
    fs::create_directory(At("folder"));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
    // careless read would hang the test.
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t cap;
        ReadProblem problem;
    };
    for (const Case& c : {
             // The cap is inclusive: the five bytes of the file pass with a cap of 5 and are
             // TooLarge with a cap of 4.
             Case{At("file"), 5, ReadProblem::None},
             Case{At("nothing"), 100, ReadProblem::Missing},
             Case{At("file") + "/inside", 100, ReadProblem::Unusable},  // a file as a folder
             Case{At("folder"), 100, ReadProblem::NotRegular},
             Case{At("pipe"), 100, ReadProblem::NotRegular},  // and it does not block
             Case{At("file"), 4, ReadProblem::TooLarge},
         }) {
        SCOPED_TRACE(c.path);
        std::string error;
        // Starting from Missing rather than None shows that a successful read sets the value too.
        ReadProblem problem = ReadProblem::Missing;
        auto bytes = engine::ReadWholeFile(c.path, c.cap, error, &problem);
        EXPECT_EQ(problem, c.problem) << error;
        EXPECT_EQ(bytes.has_value(), c.problem == ReadProblem::None);
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "12345");
        }
    }
}

TEST_F(FilesTest, WriteNeverFollowsOrTruncatesWhatLiesAtTheOldTemporaryName) {
    // A link where saves used to write their temporary file.
    Put(At("victim"), "keep me");
    fs::create_symlink(At("victim"), At("profile.tmp"));
    std::string error;
    ASSERT_TRUE(Write(At("profile"), "new", error)) << error;
    EXPECT_EQ(Read(At("victim")), "keep me");
    EXPECT_TRUE(fs::is_symlink(At("profile.tmp")));
    EXPECT_EQ(Read(At("profile")), "new");
    // The target must be a file of its own; had the link itself been renamed into place, this
    // would be a link to the victim.
    EXPECT_FALSE(fs::is_symlink(At("profile")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"profile", "profile.tmp", "victim"}));
}

TEST_F(FilesTest, TwoWritersAtOnceNeverTearTheFile) {
    // Each write is one letter repeated, so any mix of two writes shows.
    const std::string path = At("profile");
    constexpr size_t kSize = 64 << 10;
    constexpr int kWrites = 150;
    // Both writer threads add to this count, so it is atomic.
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    auto writer = [&](char letter) {
        for (int i = 0; i < kWrites; ++i) {
            std::string error;
            if (!Write(path, std::string(kSize, letter), error)) ++failures;
        }
    };
    // These are plain ints because only the reader thread touches them while it runs; the checks
    // read them after its join.
    int torn = 0, reads = 0;
    std::thread reader([&] {
        while (!done) {
            std::string error;
            auto bytes = engine::ReadWholeFile(path, kSize, error);
            // Until the first write lands there is no file, so a failed read is skipped and not
            // counted as torn.
            if (!bytes) continue;
            ++reads;
            std::string text(bytes->begin(), bytes->end());
            // A read is torn when its length is wrong or when some letter differs from the first
            // one.
            if (text.size() != kSize || text.find_first_not_of(text[0]) != std::string::npos)
                ++torn;
        }
    });
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    // The flag is set only after both writers have finished, so the reader overlaps all of their
    // writes and then leaves its loop.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(Names(), std::vector<std::string>{"profile"}) << "no temporary file is left";
}

TEST_F(FilesTest, AWriteOverTheFileSizeLimitFailsAndLeavesNoTemporaryFile) {
    std::string error;
    ASSERT_TRUE(Write(At("profile"), "old", error));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges, which it does right after the write and before any check.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Without care the kernel's signal ends the process right here.
    bool written = Write(At("profile"), std::string(4000, 'x'), error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    // The earlier content must survive the failed write, so the target may be replaced only once
    // the new bytes are completely written.
    EXPECT_EQ(Read(At("profile")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"profile"});
}

TEST_F(FilesTest, MovingAsideNeverReplacesAnEarlierCopy) {
    // The counts cover no copy, one, a few, and numbers reaching three digits. With 3 copies
    // present, p.bad, p.bad.1 and p.bad.2 exist, so the newest must become p.bad.3.
    for (int existing : {0, 1, 3, 100, 101}) {
        SCOPED_TRACE(existing);
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int n = 0; n < existing; ++n)
            Put(At("p.bad") + (n ? "." + std::to_string(n) : ""), "copy " + std::to_string(n));
        Put(At("p"), "newest");
        std::string error;
        std::string moved = engine::MoveAside(At("p"), ".bad", error);
        std::string expected = At("p.bad") + (existing ? "." + std::to_string(existing) : "");
        EXPECT_EQ(moved, expected) << error;
        EXPECT_EQ(Read(expected), "newest");
        EXPECT_FALSE(fs::exists(At("p")));
        // Every earlier copy was written with its own number, so an overwritten or shuffled copy
        // would show here.
        for (int n = 0; n < existing; ++n)
            EXPECT_EQ(Read(At("p.bad") + (n ? "." + std::to_string(n) : "")),
                      "copy " + std::to_string(n));
    }
}

TEST_F(FilesTest, TemporaryFilesLeftByACrashAreRemovedAndNothingElse) {
    // Only p.tmp itself and names that continue with a dot count as temporary. So p.tmp.123.0.ab
    // goes, while p.tmpfile stays although it begins with the same letters.
    for (const char* name : {"p", "p.tmp", "p.tmp.123.0.ab", "p.tmpfile", "p.damaged", "other"})
        Put(At(name), name);
    // The link has a temporary file's name, so the link is removed, but the file it points to must
    // keep its content.
    fs::create_symlink(At("other"), At("p.tmp.9.9.9"));
    engine::RemoveTemporaryFiles(At("p"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"other", "p", "p.damaged", "p.tmpfile"}));
    EXPECT_EQ(Read(At("other")), "other");
}

TEST_F(FilesTest, OneHolderOfALockAtATime) {
    FileLock first, second;
    EXPECT_EQ(first.Acquire(At("lock")), FileLock::State::Held);
    // Two lock objects exclude each other even within one process, which POSIX record locks, owned
    // by the process as a whole, would not give.
    EXPECT_EQ(second.Acquire(At("lock"), 0.05), FileLock::State::Busy);
    EXPECT_FALSE(second.Held());
    // Another process is refused as well.
    pid_t child = ::fork();
    // The child reports through its exit code and leaves with _exit, which skips destructors and
    // the rest of the test run. A normal return would delete the folder the parent is still using.
    if (child == 0) {
        FileLock other;
        ::_exit(other.Acquire(At("lock")) == FileLock::State::Busy ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.Release();
    EXPECT_EQ(second.Acquire(At("lock")), FileLock::State::Held);
    // After the move the lock belongs to the new object, and letting go of the old one must not
    // free it.
    FileLock moved = std::move(second);
    EXPECT_TRUE(moved.Held());
    EXPECT_EQ(first.Acquire(At("lock")), FileLock::State::Busy) << "a moved lock stays held";

    Put(At("file"), "x");
    FileLock nowhere;
    // The path leads through a regular file, so the lock file cannot be opened at all. That is
    // Failed, kept apart from Busy, which means someone else holds the lock.
    EXPECT_EQ(nowhere.Acquire(At("file") + "/lock"), FileLock::State::Failed);
    EXPECT_NE(nowhere.Error().find("Not a directory"), std::string::npos) << nowhere.Error();
}

TEST_F(FilesTest, FoldersAreMadeUnlessAFileIsInTheWay) {
    std::string error;
    EXPECT_TRUE(engine::MakeFolders(dir / "a" / "b", error));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    Put(At("file"), "x");
    // A file blocks the request both as the final name and as a parent folder along the way.
    EXPECT_FALSE(engine::MakeFolders(dir / "file", error));
    EXPECT_FALSE(engine::MakeFolders(dir / "file" / "sub", error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
}

}  // namespace
