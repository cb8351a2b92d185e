#include "lib/server/account/account_deletion.h"

#include <gtest/gtest.h>

#include "lib/server/neighbours/cloud_backup.h"
#include "test/lib/server/server_test_fixture.h"
#include "test/support/fake_account_id_source.h"
#include "test/support/fake_analytics.h"
#include "test/support/fake_build_number.h"
#include "test/support/fake_cloud_backup.h"
#include "test/support/fake_local_data_stores.h"
#include "test/support/fake_server_event_log.h"

namespace direra {
namespace {

using testing::jsonResponse;

class AccountDeletionTest : public testing::ServerTest {
 protected:
  AccountDeletionTest() { useFakeApi(); }

  nlohmann::json sentBody(size_t i = 0) { return nlohmann::json::parse(fakeHttp->calls.at(i)->request.body); }
  std::string sentHeader(const std::string& name, size_t i = 0) {
    for (const auto& [k, v] : fakeHttp->calls.at(i)->request.headers) {
      if (k == name) return v;
    }
    return "";
  }
  void answer(int status, std::string body) {
    fakeHttp->responder = [status, body](const HttpRequest&) { return jsonResponse(status, body); };
  }

  testing::ScopedAccountId account{"me-1"};
  testing::ScopedFakeBuildNumber build{"512"};
  testing::ScopedFakeAnalytics analytics;
  testing::ScopedFakeCloudBackup backup;
  testing::ScopedFakeLocalDataStores stores;
  testing::ScopedFakeServerEventLog events;
};

TEST_F(AccountDeletionTest, DeletePreviousAccountSendsTheRequestWithTheSecureIdToken) {
  backup->idToken = "secure-tok";
  answer(200, R"({"success":true})");
  fa.run(deletePreviousAccount("old-7", AccountDeletionReason::replaceEmailOtp));
  EXPECT_EQ(fakeHttp->calls[0]->request.url, "http://127.0.0.1:9/account/deleteUnlinkedUser");
  EXPECT_EQ(fakeHttp->calls[0]->request.body,
            R"({"account_id":"old-7","requester_account_id":"me-1","reason":"replace_email_otp","build_number":"512",)"
            R"("id_token_status":"present"})");
  EXPECT_EQ(sentHeader("X-Firebase-ID-Token"), "Bearer secure-tok");
  EXPECT_EQ(analytics->actionNames(), std::vector<std::string>{"gdpr_delete_previous_account_success"});
}

TEST_F(AccountDeletionTest, DeletePreviousAccountFailuresAreRecordedAndRaisedAsOneMessage) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* details;
  } cases[] = {
      {"false success", [&] { answer(200, R"({"success":false,"error":"not linked"})"); }, "not linked"},
      {"undecodable", [&] { answer(200, "<html>"); }, "the server's answer is not JSON (status 200)"},
      {"error status", [&] { answer(503, "{}"); }, "the server answered status 503"},
      {"no response",
       [&] { fakeHttp->responder = [](const HttpRequest& r) -> HttpResponse { throw ClientException("offline", r.url); }; },
       "ClientException: offline, uri=http://127.0.0.1:9/account/deleteUnlinkedUser"},
  };
  backup->tokenFails = true;
  for (const auto& c : cases) {
    c.arrange();
    backup->exceptions.clear();
    analytics->actions.clear();
    auto f = deletePreviousAccount("old-7", AccountDeletionReason::deleteMyData);
    try {
      fa.run(f);
      ADD_FAILURE() << c.name;
    } catch (const CloudBackupException& e) {
      EXPECT_STREQ(e.what(), "An unknown error occurred. Please try again.");
    }
    EXPECT_EQ(analytics->actionNames(), std::vector<std::string>{"gdpr_delete_previous_account_error"}) << c.name;
    ASSERT_EQ(backup->exceptions.size(), 1u) << c.name;
    EXPECT_EQ(backup->exceptions[0].context, "delete_previous_account");
    EXPECT_EQ(backup->exceptions[0].details, c.details);
  }
  EXPECT_EQ(sentBody(0)["id_token_status"], "error");
  EXPECT_EQ(sentHeader("X-Firebase-ID-Token"), "");
}

TEST_F(AccountDeletionTest, DeleteUserWipesLocalDataInOrderOnlyAfterTheServerAgrees) {
  answer(200, R"({"success":true})");
  EXPECT_EQ(fa.run(deleteUser()), std::nullopt);
  EXPECT_EQ(sentBody()["account_id"], "me-1");
  EXPECT_EQ(sentBody()["reason"], "delete_my_data");
  EXPECT_EQ(stores->steps, (std::vector<std::string>{"deleteAllBoxesFromDisk", "resetHiveBoxCaches", "wipeSqlData",
                                                      "deleteLocalUserPhotos", "clearUserDefaults",
                                                      "resetBoxAndSettingsCaches", "reopenBoxes", "saveBuildNumber 512",
                                                      "markCanUseAccountFeature", "signOut"}));
  EXPECT_EQ(analytics->actionNames(), std::vector<std::string>{"gdpr_delete_user_success"});
}

TEST_F(AccountDeletionTest, DeleteUserAnswersTheErrorTextAndKeepsLocalData) {
  answer(403, R"({"error":"recent login required"})");
  EXPECT_EQ(fa.run(deleteUser()), "recent login required");
  EXPECT_TRUE(stores->steps.empty());
  EXPECT_EQ(analytics->actionNames(), std::vector<std::string>{"gdpr_delete_user_error"});
  EXPECT_EQ(analytics->actions[0].properties["error"], "recent login required");

  answer(200, R"({"success":true})");
  stores->failingStep = "wipeSqlData";
  EXPECT_EQ(fa.run(deleteUser()), "step failed: wipeSqlData");
  EXPECT_EQ(stores->steps.back(), "wipeSqlData");  // the wipe stops at the failing step
}

TEST_F(AccountDeletionTest, CheckDeletionStatusNeverFailsAndReportsProblems) {
  answer(200, R"({"status":"pending"})");
  auto ok = fa.run(checkAccountDeletionStatus("me-1"));
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(sentBody()["account_id"], "me-1");
  EXPECT_TRUE(events.log->named("check_account_deletion_status_error").empty());

  fakeHttp->responder = [](const HttpRequest& r) -> HttpResponse { throw ClientException("offline", r.url); };
  EXPECT_EQ(fa.run(checkAccountDeletionStatus("me-1")), std::nullopt);
  answer(500, "");
  EXPECT_EQ(fa.run(checkAccountDeletionStatus("me-1"))->statusCode, 500);
  auto reported = events.log->named("check_account_deletion_status_error");
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].properties["error"], "ClientException: offline, uri=http://127.0.0.1:9/account/checkAccountDeletionStatus");
  EXPECT_EQ(reported[1].properties["error"], "status 500");
  EXPECT_EQ(reported[1].level, RizizerodadoLogLevel::ERROR);
}

TEST(AccountDeletionReasonText, WireTextsAreFixed) {
  EXPECT_EQ(wireText(AccountDeletionReason::deleteMyData), "delete_my_data");
  EXPECT_EQ(wireText(AccountDeletionReason::replaceEmail), "replace_email");
  EXPECT_EQ(wireText(AccountDeletionReason::replaceEmailOtp), "replace_email_otp");
  EXPECT_EQ(wireText(AccountDeletionReason::replacePhone), "replace_phone");
}

}  // namespace
}  // namespace direra
