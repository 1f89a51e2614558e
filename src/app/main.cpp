/*
 * Turns the command line into one run: the profile tool, the help or version text, or the game,
 * with that run's result as the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/platform/WindowHooks.h"
#include "app/run/Options.h"
#include "app/run/Runner.h"
#include "app/tools/ProfileTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before ParseOptions, which therefore does not see the tool's arguments.
    if (!args.empty() && args[0] == "profile")
        return app::RunProfileTool({args.begin() + 1, args.end()}, std::cin, std::cout, std::cerr);
    app::Options options;
    if (auto error = app::ParseOptions(args, options)) {
        std::cerr << "drivingschool: " << *error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << app::Version();
        return 0;
    }
    return app::Run(options, std::cout, std::cerr, app::WindowRunHooks());
}
