#include "desktop/headless/script_runner.h"

#include <stdexcept>
#include <utility>

#include "desktop/lifecycle_ladder.h"
#include "platform/runtime/zone.h"
#include "platform/ui/testing/widget_tester.h"

namespace desktop::headless {

namespace {

using Kind = ScriptCommand::Kind;
using ui::testing::Finder;
namespace find = ui::testing::find;

Finder finderFor(const ScriptTarget& target) {
  switch (target.kind) {
    case ScriptTarget::Kind::text: return find::text(target.name);
    case ScriptTarget::Kind::semanticsId: return find::bySemanticsIdentifier(target.name);
    case ScriptTarget::Kind::key: return find::byKey(ui::ValueKey(target.name));
    case ScriptTarget::Kind::point: break;
  }
  throw std::logic_error("a point has no finder");
}

class Runner {
 public:
  Runner(ui::WidgetRef root, const RunOptions& options)
      : _options(options),
        _tester(ui::testing::WidgetTester::Options{
            .size = options.size, .devicePixelRatio = options.scale, .startMicrosSinceEpoch = options.startMicrosSinceEpoch}) {
    // The host is up and in front.
    moveAppLifecycleTo(ui::AppLifecycleState::resumed);
    if (root) {
      _tester.pumpWidget(std::move(root));
    } else if (options.start) {
      auto started = options.start();
      if (auto error = _tester.runAsync(started)) _startError = "start-up stopped: " + rt::describeError(error);
      _tester.pump();
    }
  }

  void run(const ScriptCommand& c) {
    switch (c.kind) {
      case Kind::wait: waitFor(c.duration); return;
      case Kind::settle: settle(); return;
      case Kind::screenshot: _tester.renderToImage().writePng((_options.outDir / (c.text + ".png")).string()); return;
      case Kind::expect:
      case Kind::expectNone: check(c); return;
      default: break;
    }
    input(c);
    // What the input changed is on screen for the next command, as the window would draw it.
    _tester.pump();
    throwReportedError();
  }

  // An exception the app's build, layout or callbacks threw fails the command that caused it.
  void throwReportedError() {
    if (!_startError.empty()) throw std::runtime_error(std::exchange(_startError, {}));
    if (auto e = _tester.takeException()) throw std::runtime_error("the app threw: " + rt::describeError(e));
  }

  void saveFailureFrame() { _tester.renderToImage().writePng((_options.outDir / "failure.png").string()); }

 private:
  void input(const ScriptCommand& c) {
    switch (c.kind) {
      case Kind::tap:
        if (c.target.kind == ScriptTarget::Kind::point) _tester.tapAt(c.target.point);
        else _tester.tap(finderFor(c.target));
        break;
      case Kind::longPress:
        if (c.target.kind == ScriptTarget::Kind::point) _tester.longPressAt(c.target.point);
        else _tester.longPress(finderFor(c.target));
        break;
      case Kind::drag:
      case Kind::fling:
        if (c.duration > rt::Duration::zero())
          _tester.flingFrom(c.point, c.delta, c.delta.distance() * 1e6 / double(c.duration.inMicroseconds()));
        else _tester.dragFrom(c.point, c.delta);
        break;
      case Kind::scroll: _tester.scrollWheelAt(c.point, c.delta); break;
      case Kind::type: _tester.commitText(c.text); break;
      case Kind::key: _tester.sendKeyEvent(c.text, c.modifiers); break;
      case Kind::back: _tester.pageBack(); break;
      default: device(c); break;
    }
  }

  void device(const ScriptCommand& c) {
    ui::MediaQueryData data = _tester.binding().platformData();
    switch (c.kind) {
      case Kind::resize: data.size = c.size; break;
      case Kind::brightness: data.platformBrightness = c.on ? ui::Brightness::dark : ui::Brightness::light; break;
      case Kind::textScale: data.textScaler = ui::TextScaler::linear(c.number); break;
      case Kind::motion: data.disableAnimations = data.reduceMotion = c.on; break;
      case Kind::background: moveAppLifecycleTo(ui::AppLifecycleState::paused); return;
      case Kind::foreground: moveAppLifecycleTo(ui::AppLifecycleState::resumed); return;
      default: throw std::logic_error("not a device command");
    }
    _tester.binding().setPlatformData(data);
  }

  // Frames at every 1/60 s of the wait, counted from its start so that no rounding accumulates.
  void waitFor(rt::Duration duration) {
    int64_t total = duration.inMicroseconds(), done = 0;
    for (int64_t frame = 1; done < total; ++frame) {
      int64_t next = std::min(total, frame * 1000000 / kFramesPerSecond);
      _tester.pump(rt::Duration::microseconds(next - done));
      done = next;
      throwReportedError();
    }
  }

  void settle() {
    auto frame = rt::Duration::microseconds(1000000 / kFramesPerSecond);
    try {
      _tester.pumpAndSettle(frame, _options.settleLimit);
    } catch (const std::runtime_error&) {
      throw std::runtime_error("still drawing frames after " + std::to_string(_options.settleLimit.inMilliseconds()) +
                               " ms (an endless animation?)");
    }
    throwReportedError();
  }

  void check(const ScriptCommand& c) {
    size_t found = find::text(c.text).count();
    if (c.kind == Kind::expect && found == 0)
      throw std::runtime_error("expected \"" + c.text + "\" on screen; " + ui::testing::describeScreen());
    if (c.kind == Kind::expectNone && found > 0)
      throw std::runtime_error("expected no \"" + c.text + "\" on screen, found " + std::to_string(found));
  }

  const RunOptions& _options;
  ui::testing::WidgetTester _tester;
  std::string _startError;
};

}  // namespace

RunResult runScript(const Script& script, ui::WidgetRef root, const RunOptions& options) {
  std::filesystem::create_directories(options.outDir);
  Runner runner(std::move(root), options);
  // The first frame's errors are the first command's (line 0 for a script without one).
  for (size_t i = 0; i <= script.commands.size(); ++i) {
    try {
      if (i == 0) runner.throwReportedError();
      if (i < script.commands.size()) runner.run(script.commands[i]);
    } catch (const std::exception& e) {
      int line = i < script.commands.size() ? script.commands[i].line : 0;
      RunResult failed{1, script.file + ":" + std::to_string(line) + ": " + e.what()};
      try {
        runner.saveFailureFrame();
      } catch (const std::exception& e) {
        failed.message += std::string(" (failure.png not written: ") + e.what() + ")";
      }
      return failed;
    }
  }
  return {};
}

}  // namespace desktop::headless
