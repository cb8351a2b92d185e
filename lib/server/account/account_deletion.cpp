#include "lib/server/account/account_deletion.h"

#include <nlohmann/json.hpp>

#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/server/api/rizizerodado_client.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/server/neighbours/analytics.h"
#include "lib/server/neighbours/build_number.h"
#include "lib/server/neighbours/cloud_backup.h"
#include "lib/server/neighbours/local_data_stores.h"
#include "platform/foundation/json_reading.h"

namespace direra {

namespace {

constexpr const char* kUnknownError = "An unknown error occurred. Please try again.";

struct IdToken {
  std::optional<std::string> token;
  std::string status;  // "present", "missing" or "error": the server learns why a token is absent
};

rt::Future<IdToken> secureIdToken() {
  try {
    auto token = co_await InstalledCloudBackup::get()->getSecureUserIdToken();
    co_return token && !token->empty() ? IdToken{token, "present"} : IdToken{std::nullopt, "missing"};
  } catch (...) {
    Logger::w("Cannot read the secure user's ID token: " + vexa::errorText(std::current_exception()), "AccountDeletion");
    co_return IdToken{std::nullopt, "error"};
  }
}

// The answer's "success", or the reason it is not a success.
std::optional<std::string> deletionFailure(const HttpResponse& response) {
  auto body = foundation::parseJsonOrDiscarded(response.body);
  if (response.statusCode == 200 && body.is_object() && body.value("success", false) == true) return std::nullopt;
  if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
  if (body.is_discarded()) return "the server's answer is not JSON (status " + std::to_string(response.statusCode) + ")";
  return "the server answered status " + std::to_string(response.statusCode);
}

rt::Future<HttpResponse> postDeletion(std::string accountId, std::string requesterId, AccountDeletionReason reason) {
  IdToken idToken = co_await secureIdToken();
  nlohmann::ordered_json body{{"account_id", std::move(accountId)},
                              {"requester_account_id", std::move(requesterId)},
                              {"reason", std::string(wireText(reason))},
                              {"build_number", getCachedCurrentBuildNumber()},
                              {"id_token_status", idToken.status}};
  // A named value: GCC 12 mishandles brace-initialised temporaries inside co_await expressions.
  PostOptions options;
  options.userIdToken = idToken.token;
  HttpResponse response = co_await postRizizerodado("/account/deleteUnlinkedUser", std::move(body), false, options);
  co_return response;
}

}  // namespace

std::string_view wireText(AccountDeletionReason reason) {
  switch (reason) {
    case AccountDeletionReason::deleteMyData: return "delete_my_data";
    case AccountDeletionReason::replaceEmail: return "replace_email";
    case AccountDeletionReason::replaceEmailOtp: return "replace_email_otp";
    case AccountDeletionReason::replacePhone: return "replace_phone";
  }
  return "";
}

rt::Future<std::optional<HttpResponse>> checkAccountDeletionStatus(std::string accountId) {
  std::optional<HttpResponse> answer;
  std::string error;
  try {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["account_id"] = std::move(accountId);
    answer = co_await postRizizerodado("/account/checkAccountDeletionStatus", std::move(body), false);
    if (answer->statusCode == 200) co_return answer;
    error = "status " + std::to_string(answer->statusCode);
  } catch (...) {
    error = vexa::errorText(std::current_exception());
  }
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  properties["error"] = error;
  rt::unawaited(logEventToRizizerodado("check_account_deletion_status_error", std::move(properties),
                                       RizizerodadoLogLevel::ERROR));
  co_return answer;
}

rt::Future<void> deletePreviousAccount(std::string accountId, AccountDeletionReason reason) {
  std::exception_ptr failure;
  std::string details;
  try {
    HttpResponse response = co_await postDeletion(std::move(accountId), getAccountIdSafely(), reason);
    auto problem = deletionFailure(response);
    if (!problem) {
      logUserAction("gdpr_delete_previous_account_success", "unknown");
      co_return;
    }
    details = *problem;
    failure = std::make_exception_ptr(std::runtime_error(*problem));
  } catch (...) {
    failure = std::current_exception();
    details = vexa::errorText(failure);
  }
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  properties["reason"] = std::string(wireText(reason));
  logUserAction("gdpr_delete_previous_account_error", "unknown", std::move(properties));
  InstalledCloudBackup::get()->logCloudBackupException(failure, "delete_previous_account", vexa::StackTrace::current(),
                                                      details);
  throw CloudBackupException(kUnknownError);
}

rt::Future<std::optional<std::string>> deleteUser() {
  std::string error;
  try {
    std::string self = getAccountIdSafely();
    HttpResponse response = co_await postDeletion(self, self, AccountDeletionReason::deleteMyData);
    auto problem = deletionFailure(response);
    if (!problem) {
      logUserAction("gdpr_delete_user_success", "unknown");
      co_await deleteAllLocalData();
      co_return std::nullopt;
    }
    error = *problem;
  } catch (...) {
    error = vexa::errorText(std::current_exception());
  }
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  properties["error"] = error;
  logUserAction("gdpr_delete_user_error", "unknown", std::move(properties));
  co_return error;
}

rt::Future<void> deleteAllLocalData() {
  auto stores = InstalledLocalDataStores::get();
  std::string buildNumber = getCachedCurrentBuildNumber();
  co_await stores->deleteAllBoxesFromDisk();
  stores->resetHiveBoxCaches();
  co_await stores->wipeSqlData();
  co_await stores->deleteLocalUserPhotos();
  co_await stores->clearUserDefaults();
  stores->resetBoxAndSettingsCaches();
  co_await stores->reopenBoxes();
  co_await stores->saveBuildNumber(buildNumber);
  co_await stores->markCanUseAccountFeature();
  co_await stores->signOut();
}

}  // namespace direra
