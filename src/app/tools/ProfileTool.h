#pragma once
// `drivingschool profile show|write`: the profile file as JSON and back.
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `args` are the words after "profile" on the command line:
//   show FILE            prints the profile in FILE as JSON on `out`
//   write FILE           reads JSON from `in` and writes it to FILE as a profile
//   write FILE JSONFILE  the same, reading the JSON from JSONFILE
// Writing is crash-safe and all-or-nothing: bad JSON leaves FILE as it was. Errors go to `err`.
// Returns the exit code: 0 done, 1 bad input or a failed read/write, 2 bad usage.
int RunProfileTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace app
