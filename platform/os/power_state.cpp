#include "platform/os/power_state.h"

#include <fstream>
#include <mutex>
#include <string>

namespace os {

namespace {

std::mutex& stateMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<PowerState>& slot() {
  static std::shared_ptr<PowerState> s = std::make_shared<SysfsPowerState>();
  return s;
}

}  // namespace

bool SysfsPowerState::isPowerSaveModeOn() {
  std::ifstream in(_profileFile);
  if (!in) return false;  // no platform profile: nothing says the machine saves power
  std::string profile;
  std::getline(in, profile);
  while (!profile.empty() && (profile.back() == '\n' || profile.back() == ' ' || profile.back() == '\r')) {
    profile.pop_back();
  }
  return profile == "low-power";
}

std::shared_ptr<PowerState> powerState() {
  std::lock_guard lock(stateMutex());
  return slot();
}

std::shared_ptr<PowerState> setPowerState(std::shared_ptr<PowerState> state) {
  if (!state) state = std::make_shared<SysfsPowerState>();
  std::lock_guard lock(stateMutex());
  std::swap(slot(), state);
  return state;
}

}  // namespace os
