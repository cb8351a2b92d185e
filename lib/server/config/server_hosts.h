// The servers the app talks to and where their addresses come from: each is a value of the environment file
// (never written in code). A host without a value is "not configured": calls to it fail at once, and the
// first such failure per host is logged.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace direra {

enum class ServerHost { api, secureAccount, tagServer, videoContent, audioContent, imageContent };

// Keys of the environment file.
namespace config_keys {
inline constexpr std::string_view apiServerHost = "API_SERVER_HOST";
inline constexpr std::string_view secureAccountServerHost = "SECURE_ACCOUNT_SERVER_HOST";
inline constexpr std::string_view tagServerHost = "TAG_SERVER_HOST";
inline constexpr std::string_view videoContentHost = "VIDEO_CONTENT_HOST";
inline constexpr std::string_view audioContentHost = "AUDIO_CONTENT_HOST";
inline constexpr std::string_view imageContentHost = "IMAGE_CONTENT_HOST";
// Base64 of the 32-byte key shared with the API server for its authorisation token.
inline constexpr std::string_view serverTokenKey = "SERVER_TOKEN_KEY";
}  // namespace config_keys

std::string_view configKeyOf(ServerHost host);
// "API server", "secure account server", ...
std::string_view displayNameOf(ServerHost host);

class ServerNotConfiguredException : public std::runtime_error {
 public:
  explicit ServerNotConfiguredException(ServerHost host);
  ServerHost host;
};

// Whether a host (with or without port or scheme) is on this machine or a private network: localhost,
// *.local, 127.0.0.0/8, ::1, 10/8, 172.16/12, 192.168/16, 169.254/16, 0.0.0.0.
bool isLocalServerAddress(std::string_view host);

// A configured host value as a base address without a trailing "/": kept as it is when it names its scheme,
// else "http://" in front of a local address and "https://" in front of any other.
std::string baseUrlForHost(std::string_view host);

// The base address of `host` from the current configuration. Throws ServerNotConfiguredException when it has
// no value, logging the first such failure per host.
std::string configuredBaseUrl(ServerHost host);

void resetNotConfiguredLogForTesting();

}  // namespace direra
