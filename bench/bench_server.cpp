// Requests per second through the server client (token, JSON body, concurrency manager, libcurl worker) to a
// loopback HTTP server, at several concurrency limits.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "lib/server/api/rizizerodado_client.h"
#include "lib/server/auth/server_auth_token.h"
#include "lib/server/config/server_hosts.h"
#include "lib/server/http/curl_http_client.h"
#include "lib/util/base64.h"
#include "lib/util/random_id.h"
#include "platform/runtime/event_loop.h"
#include "test/lib/server/loopback_server.h"
#include "test/support/fake_app_config.h"

namespace direra {
namespace {

constexpr int kBatch = 64;

void BM_QueuedPostsThroughTheClient(benchmark::State& state) {
  const int limit = static_cast<int>(state.range(0));
  testing::LoopbackServer server(
      [](const testing::RecordedRequest&) { return testing::LoopbackReply{.body = R"({"success":true})"}; },
      /*keepAlive=*/true);
  testing::ScopedAppConfig config;
  std::array<uint8_t, 32> key{};
  secureRandomBytes(key);
  config.set(std::string(config_keys::serverTokenKey),
             base64Encode(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())));
  config.set(std::string(config_keys::apiServerHost), server.hostAndPort());
  rt::EventLoop loop;
  {
    auto client = std::make_shared<RizizerodadoClient>(std::make_shared<CurlHttpClient>());
    client->concurrencyManager().setLimit(limit);
    nlohmann::ordered_json body{{"event_name", "bench"}, {"properties", {{"n", 1}, {"text", "some words"}}}};
    for (auto _ : state) {
      std::vector<rt::Future<HttpResponse>> calls;
      calls.reserve(kBatch);
      for (int i = 0; i < kBatch; ++i) calls.push_back(client->postRizizerodado("/util/logEventMulti", body, true));
      auto all = loop.runUntil(rt::wait(calls));
      benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["limit"] = limit;
  }  // the client closes its connections before the server stops
}
BENCHMARK(BM_QueuedPostsThroughTheClient)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ServerToken(benchmark::State& state) {
  testing::ScopedAppConfig config;
  std::array<uint8_t, 32> key{};
  secureRandomBytes(key);
  config.set(std::string(config_keys::serverTokenKey),
             base64Encode(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())));
  for (auto _ : state) benchmark::DoNotOptimize(makeRizizerodadoAuthToken());
}
BENCHMARK(BM_ServerToken);

}  // namespace
}  // namespace direra
