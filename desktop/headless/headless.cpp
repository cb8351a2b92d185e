#include "desktop/headless/headless.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "desktop/app_start.h"
#include "desktop/headless/script_runner.h"
#include "platform/runtime/date_time.h"

namespace desktop {

namespace {

constexpr const char* kUsage =
    "usage: direra_desktop --headless --script FILE --out DIR [--scale N] [--size WxH] [--start LOCAL-DATE-TIME]";

struct UsageError {
  std::string message;
};

std::optional<double> positiveNumber(const std::string& text, double max) {
  try {
    size_t used = 0;
    double v = std::stod(text, &used);
    if (used == text.size() && v > 0 && v <= max) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

headless::RunOptions parseOptions(const std::vector<std::string>& args, std::string& scriptPath) {
  headless::RunOptions options;
  bool haveOut = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--headless" || flag == "--test-mode") continue;
    // Launch arguments for the app ("key=value"), read by the host's main.
    if (flag.rfind("--", 0) != 0 && flag.find('=') != std::string::npos) continue;
    if (i + 1 >= args.size()) throw UsageError{flag + " is not an option that stands alone"};
    const std::string& value = args[++i];
    if (flag == "--script") {
      scriptPath = value;
    } else if (flag == "--out") {
      options.outDir = value;
      haveOut = true;
    } else if (flag == "--scale") {
      auto v = positiveNumber(value, 4);
      if (!v) throw UsageError{"--scale takes a number more than 0 and at most 4, not " + value};
      options.scale = *v;
    } else if (flag == "--size") {
      size_t x = value.find('x');
      auto w = x == std::string::npos ? std::nullopt : positiveNumber(value.substr(0, x), 4096);
      auto h = x == std::string::npos ? std::nullopt : positiveNumber(value.substr(x + 1), 4096);
      if (!w || !h) throw UsageError{"--size takes WxH in logical points, such as 375x812, not " + value};
      options.size = ui::Size(*w, *h);
    } else if (flag == "--start") {
      auto start = rt::DateTime::tryParse(value);
      if (!start) throw UsageError{"--start takes a local date and time such as 2024-03-01T09:30, not " + value};
      options.startMicrosSinceEpoch = start->microsecondsSinceEpoch();
    } else {
      throw UsageError{"unknown option " + flag};
    }
  }
  if (scriptPath.empty() || !haveOut) throw UsageError{"--script and --out are required"};
  return options;
}

}  // namespace

int runHeadless(const std::vector<std::string>& args, std::ostream& err) {
  std::string scriptPath;
  headless::RunOptions options;
  headless::Script script;
  try {
    options = parseOptions(args, scriptPath);
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) throw UsageError{"cannot read " + scriptPath};
    std::stringstream source;
    source << in.rdbuf();
    script = headless::parseScript(source.str(), scriptPath);
  } catch (const UsageError& e) {
    err << "direra_desktop: " << e.message << "\n" << kUsage << "\n";
    return 2;
  } catch (const headless::ScriptError& e) {
    err << e.what() << "\n";
    return 2;
  }
  headless::RunResult result;
  try {
    options.start = startApp;
    result = headless::runScript(script, nullptr, options);
  } catch (const std::filesystem::filesystem_error& e) {
    err << "direra_desktop: cannot write to " << options.outDir.string() << ": " << e.code().message() << "\n";
    return 2;
  }
  if (result.exitCode != 0) err << result.message << "\n";
  return result.exitCode;
}

}  // namespace desktop
