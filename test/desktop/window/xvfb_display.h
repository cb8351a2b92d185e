// A private X server for this test process: Xvfb picks a free display itself (-displayfd), so tests running
// side by side never share one, and DISPLAY points at it for SDL. Stopped when the process ends.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace desktop::testing {

class XvfbDisplay {
 public:
  // The process's server, started on first use; the reason when there is none.
  static XvfbDisplay& instance() {
    static XvfbDisplay display;
    return display;
  }
  bool ok() const { return _display.has_value(); }
  const std::string& problem() const { return _problem; }

  ~XvfbDisplay() {
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      ::waitpid(_pid, nullptr, 0);
    }
  }

 private:
  XvfbDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) {
      _problem = "no pipe for Xvfb";
      return;
    }
    _pid = ::fork();
    if (_pid == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      ::freopen("/dev/null", "w", stdout);
      ::freopen("/dev/null", "w", stderr);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0) {
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
      _problem = "Xvfb is not installed or did not start";
      return;
    }
    _display = ":" + number;
    ::setenv("DISPLAY", _display->c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
  }

  pid_t _pid = -1;
  std::optional<std::string> _display;
  std::string _problem;
};

}  // namespace desktop::testing

// Skips the test, saying why, when no X server can be had.
#define SKIP_WITHOUT_XVFB()                                                                            \
  do {                                                                                                 \
    auto& xvfb = ::desktop::testing::XvfbDisplay::instance();                                          \
    if (!xvfb.ok()) GTEST_SKIP() << "No display for the window tests: " << xvfb.problem();             \
  } while (0)
