// Only regular files are read, without blocking, up to a cap.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/ReadFile.h"

using namespace engine;

// Builds one of each kind of path in a scratch folder and runs ReadRegularFile over a table of
// them, expecting either the bytes or an exact error text.
TEST(ReadRegularFile, ReadsRegularFilesAndRefusesEverythingElse) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(DS_BINARY_DIR) / "read_file_test";
    // Leftovers must go first: mkfifo fails when its path already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "ten.txt") << "0123456789";
    std::ofstream(dir / "empty.txt");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600),
              0);  // no writer: a blocking open waits for ever
    fs::create_symlink(dir / "ten.txt", dir / "link.txt");
    struct Case {
        fs::path file;
        size_t cap;
        const char* bytes;  // nullptr when refused
        const char* error;
    };
    // The cap is inclusive: ten bytes pass with a cap of 10 and are refused with 9. A link to a
    // regular file is read through.
    const Case cases[] = {
        {dir / "ten.txt", 10, "0123456789", ""},
        {dir / "link.txt", 100, "0123456789", ""},
        {dir / "empty.txt", 10, "", ""},
        {dir / "ten.txt", 9, nullptr, "it is larger than 9 bytes"},
        {dir / "folder", 10, nullptr, "it is a folder, not a file"},
        {dir / "pipe", 10, nullptr, "it is not a regular file"},
        {"/dev/zero", size_t{1} << 20, nullptr, "it is not a regular file"},
        {dir / "none", 10, nullptr, "there is no such file"},
    };
    for (const Case& c : cases) {
        FileRead r = ReadRegularFile(c.file, c.cap);
        EXPECT_EQ(r.error, c.error) << c.file;
        // An empty file expects "", which is not nullptr, so its result must hold bytes of length
        // zero.
        if (c.bytes) {
            ASSERT_TRUE(r.bytes) << c.file;
            EXPECT_EQ(*r.bytes, c.bytes);
        } else {
            EXPECT_FALSE(r.bytes) << c.file;
        }
    }
}
