#include "app/tools/ProfileTool.h"

#include <iostream>
#include <sstream>

#include "engine/core/JsonLimits.h"
#include "engine/core/Text.h"
#include "engine/platform/ReadFile.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileStore.h"

namespace app {

namespace {

// File names come from the command line and messages quote the files: neither reaches the
// terminal unescaped.
using engine::text::Escaped;

constexpr const char* kUsage =
    "usage: drivingschool profile show FILE\n"
    "       drivingschool profile write FILE [JSONFILE]   (JSON from standard input if no "
    "JSONFILE)\n";

// The JSON that show prints for the largest profile the game reads is a few MB; anything much
// larger is not a profile and would only cost memory to parse.
constexpr size_t kMaxJsonBytes = size_t{32} << 20;

bool ReadAll(std::istream& in, std::string& text) {
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxJsonBytes) return false;
    }
    return !in.bad();
}

int Show(const std::string& file, std::ostream& out, std::ostream& err) {
    std::string error;
    auto bytes = game::ReadWholeFile(file, game::kMaxProfileBytes, error);
    if (!bytes) {
        err << "profile show: " << Escaped(error) << "\n";
        return 1;
    }
    auto decoded = game::DecodeProfile(*bytes);
    if (!decoded.ok()) {
        err << "profile show: " << Escaped(file)
            << " is not a readable profile: " << Escaped(decoded.error) << "\n";
        return 1;
    }
    // Invalid text cannot come out of the decoder, but never let the dump throw.
    out << game::ToJson(*decoded.profile)
               .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << "\n";
    return out.good() ? 0 : 1;
}

int Write(const std::string& file, const std::string* jsonFile, std::istream& in,
          std::ostream& err) {
    std::string text;
    if (jsonFile) {
        // Like every other file the game reads: a regular file only (a FIFO would block), and
        // no more than the cap.
        engine::FileRead read = engine::ReadRegularFile(*jsonFile, kMaxJsonBytes);
        if (!read.bytes) {
            err << "profile write: cannot open " << Escaped(*jsonFile) << ": " << read.error
                << "\n";
            return 1;
        }
        text = std::move(*read.bytes);
    } else if (!ReadAll(in, text)) {
        err << "profile write: cannot read standard input"
            << (text.size() > kMaxJsonBytes ? ": it is larger than 32 MB" : "") << "\n";
        return 1;
    }
    auto json = engine::ParseJsonOrDiscarded(text);
    if (json.is_discarded()) {
        err << "profile write: the input is not valid JSON\n";
        return 1;
    }
    auto converted = game::PlayerDataFromJson(json);
    if (!converted.data) {
        err << "profile write: " << Escaped(converted.error) << "\n";
        return 1;
    }
    std::string error;
    // Under the game's own lock: a running game owns its profile.
    if (!game::WriteProfileLocked(*converted.data, file, error)) {
        err << "profile write: " << Escaped(error) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunProfileTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    try {
        if (args.size() == 2 && args[0] == "show") return Show(args[1], out, err);
        if ((args.size() == 2 || args.size() == 3) && args[0] == "write")
            return Write(args[1], args.size() == 3 ? &args[2] : nullptr, in, err);
        err << kUsage;
        return 2;
    } catch (const std::exception& e) {
        err << "profile: " << Escaped(e.what()) << "\n";
        return 1;
    }
}

}  // namespace app
