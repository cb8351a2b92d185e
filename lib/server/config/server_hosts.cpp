#include "lib/server/config/server_hosts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>

#include "lib/config/app_config.h"
#include "lib/logging/log.h"

namespace direra {

namespace {

std::mutex gLoggedMutex;
std::set<ServerHost> gLogged;

std::string lowerCase(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The host name alone: no scheme, user, port, path or IPv6 brackets.
std::string hostNameOf(std::string_view value) {
  if (auto scheme = value.find("://"); scheme != std::string_view::npos) value = value.substr(scheme + 3);
  if (auto slash = value.find_first_of("/?#"); slash != std::string_view::npos) value = value.substr(0, slash);
  if (auto at = value.rfind('@'); at != std::string_view::npos) value = value.substr(at + 1);
  if (value.starts_with('[')) {
    auto close = value.find(']');
    return lowerCase(value.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  if (std::count(value.begin(), value.end(), ':') == 1) value = value.substr(0, value.find(':'));
  return lowerCase(value);
}

// The four parts of a dotted IPv4 address, or false.
bool parseIpv4(const std::string& host, std::array<int, 4>& parts) {
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    size_t end = host.find('.', pos);
    if ((i < 3) != (end != std::string::npos)) return false;
    std::string part = host.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (part.empty() || part.size() > 3) return false;
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    parts[static_cast<size_t>(i)] = std::atoi(part.c_str());
    if (parts[static_cast<size_t>(i)] > 255) return false;
    pos = end + 1;
  }
  return true;
}

}  // namespace

std::string_view configKeyOf(ServerHost host) {
  switch (host) {
    case ServerHost::api: return config_keys::apiServerHost;
    case ServerHost::secureAccount: return config_keys::secureAccountServerHost;
    case ServerHost::tagServer: return config_keys::tagServerHost;
    case ServerHost::videoContent: return config_keys::videoContentHost;
    case ServerHost::audioContent: return config_keys::audioContentHost;
    case ServerHost::imageContent: return config_keys::imageContentHost;
  }
  return "";
}

std::string_view displayNameOf(ServerHost host) {
  switch (host) {
    case ServerHost::api: return "API server";
    case ServerHost::secureAccount: return "secure account server";
    case ServerHost::tagServer: return "tag server";
    case ServerHost::videoContent: return "video content host";
    case ServerHost::audioContent: return "audio content host";
    case ServerHost::imageContent: return "image content host";
  }
  return "server";
}

ServerNotConfiguredException::ServerNotConfiguredException(ServerHost h)
    : std::runtime_error(std::string(displayNameOf(h)) + " not configured: the environment file sets no " +
                         std::string(configKeyOf(h))),
      host(h) {}

bool isLocalServerAddress(std::string_view value) {
  std::string host = hostNameOf(value);
  if (host == "localhost" || host.ends_with(".localhost") || host.ends_with(".local") || host == "::1" ||
      host == "0.0.0.0") {
    return true;
  }
  std::array<int, 4> p{};
  if (!parseIpv4(host, p)) return false;
  return p[0] == 127 || p[0] == 10 || (p[0] == 172 && p[1] >= 16 && p[1] <= 31) || (p[0] == 192 && p[1] == 168) ||
         (p[0] == 169 && p[1] == 254);
}

std::string baseUrlForHost(std::string_view host) {
  std::string url;
  if (host.find("://") != std::string_view::npos) {
    url = std::string(host);
  } else {
    url = (isLocalServerAddress(host) ? "http://" : "https://") + std::string(host);
  }
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string configuredBaseUrl(ServerHost host) {
  auto value = appConfigValue(configKeyOf(host));
  if (!value) {
    ServerNotConfiguredException error(host);
    bool first;
    {
      std::lock_guard lock(gLoggedMutex);
      first = gLogged.insert(host).second;
    }
    if (first) Logger::w(std::string(error.what()) + "; calls to it fail until it is set", "ServerClient");
    throw error;
  }
  return baseUrlForHost(*value);
}

void resetNotConfiguredLogForTesting() {
  std::lock_guard lock(gLoggedMutex);
  gLogged.clear();
}

}  // namespace direra
