// The account-deletion calls of the API server, and the wipe of everything the app keeps on the device.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/server/http/http_types.h"
#include "platform/runtime/future.h"

namespace direra {

enum class AccountDeletionReason { deleteMyData, replaceEmail, replaceEmailOtp, replacePhone };

// "delete_my_data", "replace_email", "replace_email_otp", "replace_phone".
std::string_view wireText(AccountDeletionReason reason);

// POSTs "/account/checkAccountDeletionStatus" {"account_id"}. Never fails: no response or an error status is
// logged as the server event "check_account_deletion_status_error"; the answer is the response when one came.
rt::Future<std::optional<HttpResponse>> checkAccountDeletionStatus(std::string accountId);

// POSTs "/account/deleteUnlinkedUser" {"account_id", "requester_account_id", "reason", "build_number",
// "id_token_status"} with the secure user's ID token (when one is available) in the ID-token header.
// Success needs status 200 with "success" true; anything else is recorded and fails with
// CloudBackupException "An unknown error occurred. Please try again.".
rt::Future<void> deletePreviousAccount(std::string accountId, AccountDeletionReason reason);

// Asks the server to delete this user's account and data (the same call, for this account, with the reason
// deleteMyData). On success wipes the local data and answers none; otherwise the error text.
rt::Future<std::optional<std::string>> deleteUser();

// Wipes the device's data in order: keeps the build number; deletes the boxes from disk and resets their
// caches; wipes the SQL data, the local user photos and the user defaults; resets the box and settings
// caches; reopens the boxes; writes the build number back; marks debugCanUseAccountFeature; signs out.
rt::Future<void> deleteAllLocalData();

}  // namespace direra
