#include "lib/model/settings/vivu_brightness_preference.h"

namespace direra {

std::string toString(VivuBrightnessPreference preference) {
  switch (preference) {
    case VivuBrightnessPreference::light:
      return "VivuBrightnessPreference.light";
    case VivuBrightnessPreference::dark:
      return "VivuBrightnessPreference.dark";
    case VivuBrightnessPreference::system:
      break;
  }
  return "VivuBrightnessPreference.system";
}

VivuBrightnessPreference vivuBrightnessPreferenceFromSetting(const std::string& stored) {
  if (stored == "light") return VivuBrightnessPreference::light;
  if (stored == "dark") return VivuBrightnessPreference::dark;
  return VivuBrightnessPreference::system;
}

VivuBrightnessPreference DireraVivuBrightnessPreferenceStore::readPreference() const {
  return vivuBrightnessPreferenceFromSetting(
      direraSettingsManager().getSetting<std::string>(DireraSettingType::vivuBrightnessPreference));
}

foundation::Listenable& DireraVivuBrightnessPreferenceStore::changes() {
  if (!_changes) _changes = direraSettingsManager().getSettingValueListenable({DireraSettingType::vivuBrightnessPreference});
  return *_changes;
}

VivuBrightnessPreferenceCubit::VivuBrightnessPreferenceCubit() : _state{_store.readPreference()} {
  _refreshListener = _store.changes().addListener([this] { refresh(); });
}

VivuBrightnessPreferenceCubit::~VivuBrightnessPreferenceCubit() { close(); }

uint64_t VivuBrightnessPreferenceCubit::listen(StateListener listener) {
  auto id = _nextId++;
  _listeners.emplace(id, std::move(listener));
  return id;
}

void VivuBrightnessPreferenceCubit::cancel(uint64_t id) { _listeners.erase(id); }

void VivuBrightnessPreferenceCubit::close() {
  if (_refreshListener) {
    _store.changes().removeListener(*_refreshListener);
    _refreshListener.reset();
  }
  _closed = true;
  _listeners.clear();
}

void VivuBrightnessPreferenceCubit::refresh() {
  if (_closed) return;
  emit(_state.copyWith(_store.readPreference()));
}

void VivuBrightnessPreferenceCubit::emit(VivuBrightnessPreferenceState state) {
  if (_closed || state == _state) return;
  _state = state;
  auto listeners = _listeners;  // a listener may cancel itself
  for (auto& [id, fn] : listeners) fn(_state);
}

}  // namespace direra
