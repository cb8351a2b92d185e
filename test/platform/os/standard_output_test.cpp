#include "platform/os/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "test/support/fake_standard_output.h"

namespace os {
namespace {

// Puts a pseudo-terminal of the given width (or a pipe) on file descriptor 1 while the scope lives.
class RedirectedStdout {
 public:
  explicit RedirectedStdout(std::optional<int> terminalColumns) {
    std::fflush(stdout);
    _saved = ::dup(STDOUT_FILENO);
    if (terminalColumns) {
      _master = ::posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(_master, 0);
      ::grantpt(_master);
      ::unlockpt(_master);
      const int slave = ::open(::ptsname(_master), O_RDWR | O_NOCTTY);
      winsize size{};
      size.ws_col = static_cast<unsigned short>(*terminalColumns);
      size.ws_row = 24;
      ::ioctl(slave, TIOCSWINSZ, &size);
      ::dup2(slave, STDOUT_FILENO);
      ::close(slave);
    } else {
      int fds[2];
      EXPECT_EQ(::pipe(fds), 0);
      _master = fds[0];
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[1]);
    }
  }
  ~RedirectedStdout() {
    std::fflush(stdout);
    ::dup2(_saved, STDOUT_FILENO);
    ::close(_saved);
    ::close(_master);
  }
  // What reached the other end so far (non-blocking).
  std::string drain() {
    std::fflush(stdout);
    ::fcntl(_master, F_SETFL, ::fcntl(_master, F_GETFL) | O_NONBLOCK);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = ::read(_master, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    return text;
  }

 private:
  int _saved = -1;
  int _master = -1;
};

class ScopedTerm {
 public:
  explicit ScopedTerm(const char* value) {
    if (const char* old = std::getenv("TERM")) _old = old;
    value ? ::setenv("TERM", value, 1) : ::unsetenv("TERM");
  }
  ~ScopedTerm() { _old ? ::setenv("TERM", _old->c_str(), 1) : ::unsetenv("TERM"); }

 private:
  std::optional<std::string> _old;
};

TEST(SystemStandardOutput, ATerminalReportsItsWidthAndAnsiUnlessTermIsDumb) {
  RedirectedStdout redirect(132);
  SystemStandardOutput output;
  EXPECT_TRUE(output.hasTerminal());
  EXPECT_EQ(output.terminalColumns(), 132);
  {
    ScopedTerm term("xterm-256color");
    EXPECT_TRUE(output.supportsAnsiEscapes());
  }
  {
    ScopedTerm term("dumb");
    EXPECT_FALSE(output.supportsAnsiEscapes());
  }
  {
    ScopedTerm term(nullptr);
    EXPECT_FALSE(output.supportsAnsiEscapes());
  }
}

TEST(SystemStandardOutput, APipeIsNoTerminalAndGetsTheBytesUnchanged) {
  RedirectedStdout redirect(std::nullopt);
  ScopedTerm term("xterm");
  SystemStandardOutput output;
  EXPECT_FALSE(output.hasTerminal());
  EXPECT_EQ(output.terminalColumns(), std::nullopt);
  EXPECT_FALSE(output.supportsAnsiEscapes());
  output.write(std::string_view("a\x1B[31mb\n\xC3\xA9", 10));
  output.flush();
  EXPECT_EQ(redirect.drain(), std::string("a\x1B[31mb\n\xC3\xA9", 10));
}

TEST(StandardOutputSlot, IsReplaceableAndRestoresTheSystemOne) {
  {
    direra::testing::ScopedFakeStandardOutput fake({.terminal = true, .columns = 100, .ansi = true});
    EXPECT_EQ(standardOutput(), fake.output);
    EXPECT_EQ(standardOutput()->terminalColumns(), 100);
    standardOutput()->write("x");
    EXPECT_EQ(fake->writes(), std::vector<std::string>{"x"});
  }
  EXPECT_NE(dynamic_cast<SystemStandardOutput*>(standardOutput().get()), nullptr);
  const auto previous = setStandardOutput(nullptr);
  EXPECT_NE(dynamic_cast<SystemStandardOutput*>(previous.get()), nullptr);
}

}  // namespace
}  // namespace os
