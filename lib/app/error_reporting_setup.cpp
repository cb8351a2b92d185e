#include "lib/app/error_reporting_setup.h"

#include <algorithm>

#include "lib/app/process_flags.h"
#include "lib/config/app_config.h"
#include "lib/data/sql/neighbours/staff_status.h"
#include "lib/logging/log.h"
#include "lib/server/config/server_hosts.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/util/performance_tracer.h"
#include "lib/util/random.h"

namespace direra {

namespace {

constexpr std::string_view kTag = "Sentry";
// The toolkit's rendering backend here.
constexpr std::string_view kRenderer = "cairo";

// Staff tag and user, as both filters set them.
template <class Event>
void tagAndSetUser(Event& event) {
  auto sources = InstalledErrorReportingSources::get();
  try {
    bool employee = sources->isEmployeeAccount();
    auto tags = event.tags.value_or(std::map<std::string, std::string>{});
    tags["is_employee_account"] = employee ? "true" : "false";
    event.tags = std::move(tags);
  } catch (...) {
    // Tags stay as they are.
  }
  try {
    std::string id = sources->accountId();
    if (id.empty()) event.user.reset();
    else event.user = cloud::ReportUser{.id = std::move(id)};
  } catch (...) {
    event.user.reset();
  }
}

std::optional<cloud::CapturedEvent> sampleThenBeforeSend(cloud::CapturedEvent event) {
  auto sources = InstalledErrorReportingSources::get();
  bool employee = false;
  try {
    employee = sources->isEmployeeAccount();
  } catch (...) {
    return beforeSend(std::move(event));
  }
  if (!employee) {
    std::optional<double> rate;
    try {
      rate = sources->samplingRate();
    } catch (...) {
    }
    if (!(randomSource()->nextDouble() < rate.value_or(kDefaultErrorSampleRate))) return std::nullopt;
  }
  return beforeSend(std::move(event));
}

std::optional<double> tracesSampler(const cloud::SamplingContext&) {
  auto sources = InstalledErrorReportingSources::get();
  bool employee = false;
  try {
    employee = sources->isEmployeeAccount();
  } catch (...) {
  }
  if (employee) return 1.0;
  std::optional<double> rate;
  try {
    rate = sources->samplingRate();
  } catch (...) {
  }
  return rate.value_or(kDefaultTraceSampleRate);
}

}  // namespace

bool DefaultErrorReportingSources::isEmployeeAccount() {
  auto check = isEmployeeAccountSafely();
  return check.isCompleted() && !check.hasError() && check.get();
}

std::string DefaultErrorReportingSources::accountId() { return getAccountId(); }

std::vector<std::string> eventLogEndpointUrls() {
  auto host = appConfigValue(config_keys::apiServerHost);
  if (!host) return {};
  std::string base = baseUrlForHost(*host);
  return {base + "/util/logEventMulti", base + "/util/logEventsToTable"};
}

cloud::ErrorReportingOptions sentryOptions() {
  cloud::ErrorReportingOptions options;
  options.dsn = appConfigValue(kSentryDsnKey).value_or("");
  options.environment = "production";
  // Every event reaches the filter, which samples.
  options.sampleRate = 1.0;
  options.tracesSampler = tracesSampler;
  options.profilesSampleRate = 0.0;
  options.captureFailedRequests = false;
  options.enableUserInteractionBreadcrumbs = false;
  options.enableAutoNativeBreadcrumbs = true;
  options.attachThreads = true;
  options.enableNativeCrashHandling = false;
  options.anrEnabled = false;
  options.anrTimeoutIntervalMs = 10000;
  options.enableAppHangTracking = false;
  options.appHangTimeoutIntervalMs = 10000;
  options.enableWatchdogTerminationTracking = false;
  options.autoSessionTrackingIntervalMs = 30000;
  options.replaySessionSampleRate = 0.0;
  options.replayOnErrorSampleRate = 0.0;
  options.beforeSend = sampleThenBeforeSend;
  options.beforeSendTransaction = beforeSendTransaction;
  options.random = [] { return randomSource()->nextDouble(); };
  return options;
}

std::optional<cloud::CapturedEvent> beforeSend(cloud::CapturedEvent event) {
  if (event.level == cloud::ReportLevel::fatal) return std::nullopt;
  tagAndSetUser(event);
  return event;
}

std::optional<cloud::TransactionEvent> beforeSendTransaction(cloud::TransactionEvent transaction) {
  auto eventLogUrls = eventLogEndpointUrls();
  std::erase_if(transaction.spans, [&](const cloud::FinishedSpan& span) {
    if (span.operation == "serialize.http.client") return true;
    if (span.operation != "http.client") return false;
    auto url = span.data.find("url");
    return url != span.data.end() && url->is_string() &&
           std::find(eventLogUrls.begin(), eventLogUrls.end(), url->get<std::string>()) != eventLogUrls.end();
  });
  tagAndSetUser(transaction);
  return transaction;
}

void initializeSentry() {
  if (isAnonymizedBackupProcessActive()) {
    Logger::d("Sentry disable", kTag);
    return;
  }
  try {
    auto& hub = cloud::ErrorReporting::instance();
    hub.init(sentryOptions());
    hub.setTag("renderer", std::string(kRenderer));
    InstalledPerformanceTracer::set(std::make_shared<HubPerformanceTracer>());
    Logger::d("Sentry initialized", kTag);
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to initialize Sentry", kTag);
  }
}

}  // namespace direra
