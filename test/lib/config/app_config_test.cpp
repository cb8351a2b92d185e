#include "lib/config/app_config.h"

#include <gtest/gtest.h>

#include "test/support/fake_path_provider.h"
#include "platform/os/atomic_file.h"

namespace direra {
namespace {

TEST(EnvironmentConfig, ReadsTheFileForms) {
  auto config = EnvironmentConfig::parse(
      "\xEF\xBB\xBF# servers\n"
      "API_SERVER_HOST=api.example.org\n"
      "export TAG_SERVER_HOST = tags.example.org:8443 # legacy\n"
      "QUOTED=\"a \\\"b\\\"\\nc\" # note\n"
      "SINGLE='x # not a comment \\n'\n"
      "EMPTY=\n"
      "SERVER_TOKEN_KEY=abc=def==\n"
      "API_SERVER_HOST=override.example.org\r\n"
      "no equals sign\n"
      "1BAD=x\n"
      "OPEN=\"never closed\n");
  EXPECT_EQ(config.get("API_SERVER_HOST"), "override.example.org");
  EXPECT_EQ(config.get("TAG_SERVER_HOST"), "tags.example.org:8443");
  EXPECT_EQ(config.get("QUOTED"), "a \"b\"\nc");
  EXPECT_EQ(config.get("SINGLE"), "x # not a comment \\n");
  EXPECT_EQ(config.get("EMPTY"), std::nullopt);
  EXPECT_EQ(config.get("SERVER_TOKEN_KEY"), "abc=def==");
  EXPECT_EQ(config.get("MISSING"), std::nullopt);
  ASSERT_EQ(config.problems().size(), 3u);
  EXPECT_EQ(config.problems()[0].line, 9);
  EXPECT_EQ(config.problems()[1].line, 10);
  EXPECT_EQ(config.problems()[2].line, 11);
  // A problem never repeats a value, which may be a secret.
  EXPECT_EQ(config.problems()[2].reason.find("never closed"), std::string::npos);
}

TEST(EnvironmentConfig, AMissingFileIsAnEmptyConfigurationWithAProblem) {
  testing::ScopedTempPathProvider paths;
  auto missing = EnvironmentConfig::fromFile(paths.root / "absent.env");
  EXPECT_EQ(missing.size(), 0u);
  ASSERT_EQ(missing.problems().size(), 1u);
  EXPECT_EQ(missing.problems()[0].line, 0);

  os::writeFileAtomically(paths.root / "app.env", "API_SERVER_HOST=localhost:8080\n");
  EXPECT_EQ(EnvironmentConfig::fromFile(paths.root / "app.env").get("API_SERVER_HOST"), "localhost:8080");
}

TEST(EnvironmentConfig, AFolderInPlaceOfTheFileIsAProblemNamingIt) {
  testing::ScopedTempPathProvider paths;
  std::filesystem::create_directories(paths.root / "direra.env" / "inner");
  auto config = EnvironmentConfig::fromFile(paths.root / "direra.env");
  EXPECT_EQ(config.size(), 0u);
  ASSERT_EQ(config.problems().size(), 1u);
  EXPECT_EQ(config.problems()[0].line, 0);
  EXPECT_NE(config.problems()[0].reason.find((paths.root / "direra.env").string()), std::string::npos);
  EXPECT_NE(config.problems()[0].reason.find("Is a directory"), std::string::npos) << config.problems()[0].reason;
}

}  // namespace
}  // namespace direra
