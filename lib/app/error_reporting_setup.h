// The error-reporting service as the app sets it up: its options, the sampling of error events and
// transactions, the two send filters that drop fatal events and the event-log requests, and the staff tag and
// user on every event. The DSN and the event-log host are configuration values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/util/installed.h"
#include "platform/cloud/error_reporting.h"

namespace direra {

// What the filters ask of the app at send time. Each may throw; the filters then act as the rules say.
class ErrorReportingSources {
 public:
  virtual ~ErrorReportingSources() = default;
  virtual bool isEmployeeAccount() = 0;
  // The current user's share of events and transactions to keep (the flag sentry_sampling_rate's value); none
  // when it gives none.
  virtual std::optional<double> samplingRate() = 0;
  virtual std::string accountId() = 0;
};

// The account's staff status as far as it is already known (not yet known: not staff), no sampling rate (the
// experiment variants of the flag are not held yet), and the account id.
class DefaultErrorReportingSources final : public ErrorReportingSources {
 public:
  bool isEmployeeAccount() override;
  std::optional<double> samplingRate() override { return std::nullopt; }
  std::string accountId() override;
};

using InstalledErrorReportingSources = Installed<ErrorReportingSources, DefaultErrorReportingSources>;

// Configuration keys.
inline constexpr std::string_view kSentryDsnKey = "SENTRY_DSN";

// The shares kept when the user has no sampling rate.
inline constexpr double kDefaultErrorSampleRate = 0.001;
inline constexpr double kDefaultTraceSampleRate = 0.0001;

// The options of the table, with the sampling filter in front of beforeSend.
cloud::ErrorReportingOptions sentryOptions();
// Drops fatal events; tags "is_employee_account" and sets the user from the account id.
std::optional<cloud::CapturedEvent> beforeSend(cloud::CapturedEvent event);
// Drops serialisation spans and the HTTP spans to the event-log endpoints, then tags and sets the user.
std::optional<cloud::TransactionEvent> beforeSendTransaction(cloud::TransactionEvent transaction);
// The full URLs of the event-log endpoints on the configured API host; none when no host is configured.
std::vector<std::string> eventLogEndpointUrls();

// Starts the service (not while an anonymised backup is loaded), tags the renderer, and puts the hub behind the
// app's performance tracer. A failure is logged and start-up goes on without it.
void initializeSentry();

}  // namespace direra
