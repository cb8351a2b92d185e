// The user's appearance choice (follow the system, light or dark), read from its setting and held for the app's
// root, which re-reads it whenever the setting changes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "lib/model/settings/direra_settings_manager.h"

namespace direra {

// The order matters: the design system's brightness resolution indexes by it.
enum class VivuBrightnessPreference { system, light, dark };

// "VivuBrightnessPreference.system" and so on.
std::string toString(VivuBrightnessPreference preference);
// Exactly "light" or "dark"; every other text is `system`.
VivuBrightnessPreference vivuBrightnessPreferenceFromSetting(const std::string& stored);

struct VivuBrightnessPreferenceState {
  VivuBrightnessPreference preference = VivuBrightnessPreference::system;
  VivuBrightnessPreferenceState copyWith(VivuBrightnessPreference p) const { return {p}; }
  bool operator==(const VivuBrightnessPreferenceState&) const = default;
};

class DireraVivuBrightnessPreferenceStore {
 public:
  VivuBrightnessPreference readPreference() const;
  // The setting's change listener, obtained on first use and kept for the store's life.
  foundation::Listenable& changes();

 private:
  std::shared_ptr<SettingsKeysListenable> _changes;
};

// Holds the current preference; publishes a new state only when it differs. Until the UI toolkit's state
// holders exist, listeners subscribe here directly.
class VivuBrightnessPreferenceCubit {
 public:
  VivuBrightnessPreferenceCubit();
  ~VivuBrightnessPreferenceCubit();
  VivuBrightnessPreferenceCubit(const VivuBrightnessPreferenceCubit&) = delete;
  VivuBrightnessPreferenceCubit& operator=(const VivuBrightnessPreferenceCubit&) = delete;

  const VivuBrightnessPreferenceState& state() const { return _state; }
  bool isClosed() const { return _closed; }
  using StateListener = std::function<void(const VivuBrightnessPreferenceState&)>;
  uint64_t listen(StateListener listener);
  void cancel(uint64_t id);
  void close();

 private:
  void refresh();
  void emit(VivuBrightnessPreferenceState state);

  DireraVivuBrightnessPreferenceStore _store;
  VivuBrightnessPreferenceState _state;
  std::optional<foundation::ListenerId> _refreshListener;
  std::map<uint64_t, StateListener> _listeners;
  uint64_t _nextId = 1;
  bool _closed = false;
};

}  // namespace direra
