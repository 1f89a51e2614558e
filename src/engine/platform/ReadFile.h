#pragma once
// Reading a whole file that someone else may have put there (scene files, settings, scripts).
//
// Only a regular file is read: a FIFO would block the game for good, a device such as /dev/zero
// never ends, and a folder reads as nothing. The open does not block, the kind of file is
// checked on the open descriptor (no gap between the check and the read) and at most maxBytes
// are read.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct FileRead {
    std::optional<std::string> bytes;  // the file's contents, when it could be read
    std::string error;                 // otherwise why not: "it is a folder", ...
};

FileRead ReadRegularFile(const std::filesystem::path& file, size_t maxBytes);

}  // namespace engine
