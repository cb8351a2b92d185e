// A scripted standard output: the test sets whether it is a terminal, its width and ANSI support, and reads
// back what was written. ScopedFakeStandardOutput installs one for the process while the scope lives.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/standard_output.h"

namespace direra::testing {

struct StandardOutputFacts {
  bool terminal = false;
  std::optional<int> columns;  // reported only while `terminal` is set
  bool ansi = false;
  bool ansiQueryFails = false;
};

class FakeStandardOutput final : public os::StandardOutput {
 public:
  using Facts = StandardOutputFacts;
  explicit FakeStandardOutput(Facts facts = {}) : _facts(facts) {}

  void setFacts(Facts facts) {
    std::lock_guard lock(_mutex);
    _facts = facts;
  }
  bool hasTerminal() override {
    std::lock_guard lock(_mutex);
    return _facts.terminal;
  }
  std::optional<int> terminalColumns() override {
    std::lock_guard lock(_mutex);
    return _facts.terminal ? _facts.columns : std::nullopt;
  }
  bool supportsAnsiEscapes() override {
    std::lock_guard lock(_mutex);
    if (_facts.ansiQueryFails) throw std::runtime_error("no answer about ANSI support");
    return _facts.ansi;
  }
  void write(std::span<const std::uint8_t> bytes) override {
    std::lock_guard lock(_mutex);
    _writes.emplace_back(bytes.begin(), bytes.end());
  }
  using os::StandardOutput::write;
  void flush() override {
    std::lock_guard lock(_mutex);
    ++_flushes;
  }

  // Each write as text, in order.
  std::vector<std::string> writes() const {
    std::lock_guard lock(_mutex);
    return _writes;
  }
  std::string text() const {
    std::string all;
    for (const std::string& write : writes()) all += write;
    return all;
  }
  int flushes() const {
    std::lock_guard lock(_mutex);
    return _flushes;
  }

 private:
  mutable std::mutex _mutex;
  Facts _facts;
  std::vector<std::string> _writes;
  int _flushes = 0;
};

class ScopedFakeStandardOutput {
 public:
  explicit ScopedFakeStandardOutput(StandardOutputFacts facts = {})
      : output(std::make_shared<FakeStandardOutput>(facts)), _previous(os::setStandardOutput(output)) {}
  ~ScopedFakeStandardOutput() { os::setStandardOutput(_previous); }
  ScopedFakeStandardOutput(const ScopedFakeStandardOutput&) = delete;
  ScopedFakeStandardOutput& operator=(const ScopedFakeStandardOutput&) = delete;

  FakeStandardOutput* operator->() const { return output.get(); }

  std::shared_ptr<FakeStandardOutput> output;

 private:
  std::shared_ptr<os::StandardOutput> _previous;
};

}  // namespace direra::testing
