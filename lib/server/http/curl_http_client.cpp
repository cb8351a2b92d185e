#include "lib/server/http/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/runtime/timer.h"

namespace direra {

namespace {

struct Outcome {
  std::optional<HttpResponse> response;
  std::exception_ptr error;
};
// Called once, on the worker thread.
using Deliver = std::function<void(Outcome)>;

std::string lowerCase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

struct Transfer {
  uint64_t id = 0;
  HttpRequest request;
  Deliver deliver;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpResponse response;
  FILE* file = nullptr;
  bool tooLarge = false;
  bool fileFailed = false;
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  ~Transfer() {
    if (file) std::fclose(file);
    if (headerList) curl_slist_free_all(headerList);
    if (easy) curl_easy_cleanup(easy);
  }

  bool streamsToFile() const {
    return request.saveBodyTo && response.statusCode >= 200 && response.statusCode < 300;
  }
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new status line (after a redirect or an interim 1xx answer): the headers start over.
    t->response.headers.clear();
    t->response.reasonPhrase.clear();
    auto firstSpace = line.find(' ');
    if (firstSpace != std::string_view::npos) {
      auto rest = line.substr(firstSpace + 1);
      auto secondSpace = rest.find(' ');
      std::string code(trimmed(rest.substr(0, secondSpace)));
      t->response.statusCode = std::atoi(code.c_str());
      if (secondSpace != std::string_view::npos) t->response.reasonPhrase = std::string(trimmed(rest.substr(secondSpace + 1)));
    }
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    t->response.headers[lowerCase(trimmed(line.substr(0, colon)))] = std::string(trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->streamsToFile()) {
    if (!t->file) {
      t->file = std::fopen(t->request.saveBodyTo->c_str(), "wb");
      if (!t->file) {
        t->fileFailed = true;
        return 0;
      }
    }
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->fileFailed = true;
      return 0;
    }
    return n;
  }
  if (t->response.body.size() + n > t->request.maxBodyBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer with a write error
  }
  t->response.body.append(data, n);
  return n;
}

}  // namespace

class CurlHttpClient::Engine {
 public:
  Engine() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
    if (!_multi) throw std::runtime_error("curl_multi_init failed");
    // HTTP/2 streams share one connection where the server allows it.
    curl_multi_setopt(_multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    _thread = std::thread([this] { run(); });
  }

  ~Engine() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    curl_multi_wakeup(_multi);
    _thread.join();
    curl_multi_cleanup(_multi);
  }

  uint64_t add(HttpRequest request, Deliver deliver) {
    auto t = std::make_unique<Transfer>();
    t->id = ++_nextId;
    t->request = std::move(request);
    t->deliver = std::move(deliver);
    uint64_t id = t->id;
    {
      std::lock_guard lock(_mutex);
      if (_stopping) {
        t->deliver({std::nullopt, std::make_exception_ptr(ClientException("the HTTP client is closed",
                                                                          urlWithoutQuery(t->request.url)))});
        return id;
      }
      _toAdd.push_back(std::move(t));
      ++_inFlight;
    }
    curl_multi_wakeup(_multi);
    return id;
  }

  void abort(uint64_t id) {
    {
      std::lock_guard lock(_mutex);
      _toAbort.push_back(id);
    }
    curl_multi_wakeup(_multi);
  }

  size_t inFlight() const { return _inFlight.load(); }

 private:
  void run() {
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> adds;
      std::vector<uint64_t> aborts;
      bool stopping;
      {
        std::lock_guard lock(_mutex);
        adds.swap(_toAdd);
        aborts.swap(_toAbort);
        stopping = _stopping;
      }
      for (auto& t : adds) start(std::move(t));
      for (uint64_t id : aborts) {
        if (auto it = _running.find(id); it != _running.end()) {
          finish(it->second.get(), std::make_exception_ptr(ClientException("the request was aborted",
                                                                            urlWithoutQuery(it->second->request.url))));
        }
      }
      if (stopping) {
        while (!_running.empty()) {
          auto* t = _running.begin()->second.get();
          finish(t, std::make_exception_ptr(ClientException("the HTTP client is closed", urlWithoutQuery(t->request.url))));
        }
        return;
      }
      int stillRunning = 0;
      curl_multi_perform(_multi, &stillRunning);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(_multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) complete(t, msg->data.result);
      }
      curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
    }
  }

  void start(std::unique_ptr<Transfer> t) {
    const auto& r = t->request;
    t->easy = curl_easy_init();
    if (!t->easy) {
      fail(std::move(t), "cannot create a transfer");
      return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // every encoding curl can decode
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (r.method == HttpMethod::post) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());  // the transfer owns the request, so no copy
    } else {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
      // Reads may follow a few redirects; posts never do, as the app's HTTP client behaved.
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
      curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    bool hasExpect = false;
    for (const auto& [name, value] : r.headers) {
      if (lowerCase(name) == "expect") hasExpect = true;
      t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    }
    // Without this curl waits for "100 Continue" before larger bodies, a pause many servers never end.
    if (!hasExpect) t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    if (curl_multi_add_handle(_multi, e) != CURLM_OK) {
      fail(std::move(t), "cannot start the transfer");
      return;
    }
    uint64_t id = t->id;
    _running.emplace(id, std::move(t));
  }

  void fail(std::unique_ptr<Transfer> t, const std::string& message) {
    auto deliver = std::move(t->deliver);
    auto url = urlWithoutQuery(t->request.url);
    t.reset();
    --_inFlight;
    deliver({std::nullopt, std::make_exception_ptr(ClientException(message, url))});
  }

  void complete(Transfer* t, CURLcode code) {
    if (code == CURLE_OK && !t->fileFailed) {
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      t->response.statusCode = static_cast<int>(status);
      if (t->response.reasonPhrase.empty()) t->response.reasonPhrase = std::string(standardReasonPhrase(t->response.statusCode));
      if (t->streamsToFile()) {
        if (t->file) {
          bool ok = std::fflush(t->file) == 0;
          ok = std::fclose(t->file) == 0 && ok;
          t->file = nullptr;
          if (!ok) {
            finish(t, std::make_exception_ptr(ClientException("cannot write the downloaded file", urlWithoutQuery(t->request.url))));
            return;
          }
        } else if (FILE* empty = std::fopen(t->request.saveBodyTo->c_str(), "wb")) {
          std::fclose(empty);  // an empty body still gives a file
        }
      }
      Outcome outcome{std::move(t->response), nullptr};
      finish(t, nullptr, std::move(outcome));
      return;
    }
    std::string message;
    if (t->tooLarge) {
      message = "the response body exceeds " + std::to_string(t->request.maxBodyBytes) + " bytes";
    } else if (t->fileFailed) {
      message = "cannot write the downloaded file";
    } else {
      message = curl_easy_strerror(code);
      if (t->errorBuffer[0]) message += std::string(" (") + t->errorBuffer + ")";
    }
    finish(t, std::make_exception_ptr(ClientException(message, urlWithoutQuery(t->request.url))));
  }

  // Removes the transfer and hands over its outcome. A failed download leaves no partial file behind.
  void finish(Transfer* t, std::exception_ptr error, Outcome outcome = {}) {
    uint64_t id = t->id;
    curl_multi_remove_handle(_multi, t->easy);
    if (error && t->request.saveBodyTo) {
      if (t->file) {
        std::fclose(t->file);
        t->file = nullptr;
      }
      std::error_code ec;
      std::filesystem::remove(*t->request.saveBodyTo, ec);
    }
    auto deliver = std::move(t->deliver);
    _running.erase(id);
    --_inFlight;
    if (error) outcome = Outcome{std::nullopt, error};
    deliver(std::move(outcome));
  }

  CURLM* _multi = nullptr;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::vector<std::unique_ptr<Transfer>> _toAdd;
  std::vector<uint64_t> _toAbort;
  bool _stopping = false;
  std::atomic<uint64_t> _nextId{0};
  std::atomic<size_t> _inFlight{0};
  std::unordered_map<uint64_t, std::unique_ptr<Transfer>> _running;  // worker thread only
};

CurlHttpClient::CurlHttpClient() : _engine(std::make_shared<Engine>()) {}

CurlHttpClient::~CurlHttpClient() = default;

size_t CurlHttpClient::transfersInFlight() const { return _engine->inFlight(); }

rt::Future<HttpResponse> CurlHttpClient::send(HttpRequest request) {
  struct Call {
    rt::Completer<HttpResponse> completer;
    rt::Timer timer;
  };
  rt::EventLoop& loop = rt::currentLoop();
  auto call = std::make_shared<Call>();
  auto channel = loop.channel();
  auto zone = rt::Zone::current();
  rt::EventLoop* loopPtr = &loop;
  const auto timeout = request.timeout;
  loop.retainExternal();
  uint64_t id = _engine->add(std::move(request), [call, channel, zone, loopPtr](Outcome outcome) {
    // If the loop has ended the post is dropped and nothing touches it.
    channel->post(rt::Task{[call, loopPtr, outcome = std::move(outcome)]() mutable {
                             loopPtr->releaseExternal();
                             call->timer.cancel();
                             if (call->completer.isCompleted()) return;  // timed out already
                             if (outcome.error) {
                               call->completer.completeError(outcome.error);
                             } else {
                               call->completer.complete(std::move(*outcome.response));
                             }
                           },
                           zone});
  });
  if (timeout && !call->completer.isCompleted()) {
    std::weak_ptr<Engine> engine = _engine;
    call->timer = rt::Timer(*timeout, [call, engine, id, d = *timeout] {
      if (!call->completer.isCompleted()) call->completer.completeError(rt::TimeoutException(d));
      if (auto e = engine.lock()) e->abort(id);
    });
  }
  return call->completer.future();
}

std::shared_ptr<HttpClient> sharedCurlHttpClient() {
  static std::mutex mutex;
  static std::shared_ptr<HttpClient> client;
  std::lock_guard lock(mutex);
  if (!client) client = std::make_shared<CurlHttpClient>();
  return client;
}

}  // namespace direra
