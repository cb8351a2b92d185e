// The device's network connections as the OS reports them: the kinds of the usable connections, or none.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace os {

enum class ConnectivityResult { wifi, mobile, ethernet, vpn, other, none };

std::string_view toString(ConnectivityResult result);

class Connectivity {
 public:
  virtual ~Connectivity() = default;
  // The kinds of the connections that are up, each once; {none} when there is none. May block briefly: call
  // it off the event loop. Safe from any thread.
  virtual std::vector<ConnectivityResult> checkConnectivity() = 0;
};

// Linux: every interface that is up and running with an address, loopback excepted, named by its kind
// ("wl*" Wi-Fi, "ww*"/"rmnet*" mobile, "en*"/"eth*" ethernet, "tun*"/"wg*"/"ppp*" VPN, anything else other).
class SystemConnectivity final : public Connectivity {
 public:
  std::vector<ConnectivityResult> checkConnectivity() override;
};

// The process's source (SystemConnectivity unless a test sets another). Thread-safe.
std::shared_ptr<Connectivity> connectivity();
std::shared_ptr<Connectivity> setConnectivity(std::shared_ptr<Connectivity> source);

}  // namespace os
