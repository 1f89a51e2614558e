/*
 * Starts Xvfb as a child process, reads the display number it reports through a pipe and points
 * this process's environment at that display. Start must come before SDL opens its video system,
 * which reads those variables; Stop ends the child.
 */
#include "app/platform/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace app {

// Xvfb writes the display number it chose to the pipe once it accepts connections.
bool VirtualDisplay::Start(std::string& why, const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe";
        return false;
    }
    // The child inherits the pipe's write end, and this number tells it which descriptor that is.
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a child that exits early ends the read at once instead of
    // using up the timeout.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        pid_ = 0;
        why = "Xvfb is not installed";
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Waits up to 15 seconds for each byte; "99" and a newline give the display ":99".
    while (poll(&p, 1, 15000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not report a display";
        Stop();
        return false;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return true;
}

void VirtualDisplay::Stop() {
    // A pid of 0 would signal this process's own group, hence the check; the wait then reaps the
    // child.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    pid_ = 0;
}

}  // namespace app
