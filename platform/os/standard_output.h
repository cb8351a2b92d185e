// What the process's standard output is attached to (a terminal or not, how wide, whether it understands ANSI
// escapes) and the writing of raw bytes to it. Console output asks here so that a test can set the answers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace os {

class StandardOutput {
 public:
  virtual ~StandardOutput() = default;
  virtual bool hasTerminal() = 0;
  // The terminal's column count; none when there is no terminal or it reports no size.
  virtual std::optional<int> terminalColumns() = 0;
  // May throw when the platform cannot tell; callers treat that as no.
  virtual bool supportsAnsiEscapes() = 0;
  // Appends the bytes unchanged, as one write, so records from several threads never interleave.
  virtual void write(std::span<const std::uint8_t> bytes) = 0;
  virtual void flush() = 0;

  void write(std::string_view text) {
    write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
};

// File descriptor 1: a terminal by isatty, its size by TIOCGWINSZ, ANSI when it is a terminal and TERM is set
// to something other than "dumb".
class SystemStandardOutput final : public StandardOutput {
 public:
  bool hasTerminal() override;
  std::optional<int> terminalColumns() override;
  bool supportsAnsiEscapes() override;
  void write(std::span<const std::uint8_t> bytes) override;
  void flush() override;
  using StandardOutput::write;
};

// The process-wide standard output (SystemStandardOutput unless a test sets another). Safe from any thread.
std::shared_ptr<StandardOutput> standardOutput();
// Installs `output` (null restores the system one); returns the one it replaced.
std::shared_ptr<StandardOutput> setStandardOutput(std::shared_ptr<StandardOutput> output);

}  // namespace os
