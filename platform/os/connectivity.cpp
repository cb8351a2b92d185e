#include "platform/os/connectivity.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace os {

namespace {

std::mutex gMutex;
std::shared_ptr<Connectivity>& slot() {
  static std::shared_ptr<Connectivity> source = std::make_shared<SystemConnectivity>();
  return source;
}

ConnectivityResult kindOf(std::string_view name) {
  auto starts = [&](std::string_view p) { return name.substr(0, p.size()) == p; };
  if (starts("wl")) return ConnectivityResult::wifi;
  if (starts("ww") || starts("rmnet")) return ConnectivityResult::mobile;
  if (starts("en") || starts("eth")) return ConnectivityResult::ethernet;
  if (starts("tun") || starts("wg") || starts("ppp") || starts("tap")) return ConnectivityResult::vpn;
  return ConnectivityResult::other;
}

}  // namespace

std::string_view toString(ConnectivityResult result) {
  switch (result) {
    case ConnectivityResult::wifi: return "wifi";
    case ConnectivityResult::mobile: return "mobile";
    case ConnectivityResult::ethernet: return "ethernet";
    case ConnectivityResult::vpn: return "vpn";
    case ConnectivityResult::other: return "other";
    case ConnectivityResult::none: return "none";
  }
  return "other";
}

std::vector<ConnectivityResult> SystemConnectivity::checkConnectivity() {
  std::vector<ConnectivityResult> results;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {ConnectivityResult::none};
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || !a->ifa_name) continue;
    if (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6) continue;
    if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_RUNNING) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0) continue;
    auto kind = kindOf(a->ifa_name);
    if (std::find(results.begin(), results.end(), kind) == results.end()) results.push_back(kind);
  }
  ::freeifaddrs(list);
  if (results.empty()) results.push_back(ConnectivityResult::none);
  return results;
}

std::shared_ptr<Connectivity> connectivity() {
  std::lock_guard lock(gMutex);
  return slot();
}

std::shared_ptr<Connectivity> setConnectivity(std::shared_ptr<Connectivity> source) {
  if (!source) source = std::make_shared<SystemConnectivity>();
  std::lock_guard lock(gMutex);
  std::swap(slot(), source);
  return source;
}

}  // namespace os
