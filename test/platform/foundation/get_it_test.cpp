#include "platform/foundation/get_it.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace direra {
namespace {

using foundation::GetIt;
using foundation::GetItError;
using foundation::getIt;

struct ScrollController {
  int offset = 0;
};
struct Base {
  virtual ~Base() = default;
  virtual int kind() const { return 0; }
};
struct Derived : Base {
  int kind() const override { return 1; }
};

class GetItTest : public ::testing::Test {
 protected:
  void SetUp() override { getIt.reset(); }
  void TearDown() override { getIt.reset(); }
};

TEST_F(GetItTest, SingletonsByTypeAndInstanceName) {
  auto plain = std::make_shared<ScrollController>();
  auto home = std::make_shared<ScrollController>();
  getIt.registerSingleton(plain);
  getIt.registerSingleton(home, "homeScrollController");

  EXPECT_EQ(getIt.get<ScrollController>(), plain);
  EXPECT_EQ(getIt.get<ScrollController>("homeScrollController"), home);
  EXPECT_EQ(getIt.getSingleton<ScrollController>("homeScrollController"), home);
  EXPECT_TRUE(getIt.isRegistered<ScrollController>("homeScrollController"));
  EXPECT_FALSE(getIt.isRegistered<ScrollController>("other"));
  EXPECT_FALSE(getIt.isRegistered<int>());

  // Registered as the base type, found only as the base type.
  getIt.registerSingleton<Base>(std::make_shared<Derived>());
  EXPECT_EQ(getIt.get<Base>()->kind(), 1);
  EXPECT_FALSE(getIt.isRegistered<Derived>());
}

TEST_F(GetItTest, MissingRegistrationIsAClearErrorOrNoValue) {
  EXPECT_EQ(getIt.getSingleton<ScrollController>(), nullptr);
  try {
    getIt.get<ScrollController>("homeScrollController");
    FAIL() << "expected GetItError";
  } catch (const GetItError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("direra::(anonymous namespace)::ScrollController"), std::string::npos) << message;
    EXPECT_NE(message.find("homeScrollController"), std::string::npos) << message;
  }
}

TEST_F(GetItTest, RegisteringTwiceFailsUntilUnregistered) {
  auto first = std::make_shared<ScrollController>();
  getIt.registerSingleton(first);
  EXPECT_THROW(getIt.registerSingleton(std::make_shared<ScrollController>()), GetItError);
  EXPECT_THROW(getIt.registerFactory<ScrollController>([] { return std::make_shared<ScrollController>(); }),
               GetItError);
  EXPECT_EQ(getIt.get<ScrollController>(), first);

  EXPECT_TRUE(getIt.unregister<ScrollController>());
  EXPECT_FALSE(getIt.unregister<ScrollController>());
  EXPECT_EQ(getIt.getSingleton<ScrollController>(), nullptr);
  EXPECT_EQ(first.use_count(), 1);  // the locator let go of it

  getIt.registerSingleton(std::make_shared<ScrollController>());
  EXPECT_NE(getIt.get<ScrollController>(), first);
  EXPECT_THROW(getIt.registerSingleton<ScrollController>(nullptr, "null"), GetItError);
}

TEST_F(GetItTest, LazySingletonIsBuiltOnFirstUseOnce) {
  int built = 0;
  getIt.registerLazySingleton<ScrollController>([&] {
    ++built;
    return std::make_shared<ScrollController>();
  });
  EXPECT_EQ(built, 0);
  auto a = getIt.get<ScrollController>();
  auto b = getIt.getSingleton<ScrollController>();
  EXPECT_EQ(a, b);
  EXPECT_EQ(built, 1);
}

TEST_F(GetItTest, FactoryBuildsAFreshInstanceEachTime) {
  getIt.registerFactory<ScrollController>([] { return std::make_shared<ScrollController>(); }, "fresh");
  EXPECT_NE(getIt.get<ScrollController>("fresh"), getIt.get<ScrollController>("fresh"));
  getIt.registerFactory<ScrollController>([] { return std::shared_ptr<ScrollController>(); }, "null");
  EXPECT_THROW(getIt.get<ScrollController>("null"), GetItError);
}

TEST_F(GetItTest, LazyFactoriesMayUseTheLocatorButNotThemselves) {
  getIt.registerSingleton(std::make_shared<ScrollController>(ScrollController{.offset = 7}));
  getIt.registerLazySingleton<Base>([] {
    EXPECT_EQ(getIt.get<ScrollController>()->offset, 7);
    return std::make_shared<Derived>();
  });
  EXPECT_EQ(getIt.get<Base>()->kind(), 1);

  getIt.registerLazySingleton<ScrollController>([] { return getIt.get<ScrollController>("loop"); }, "loop");
  EXPECT_THROW(getIt.get<ScrollController>("loop"), GetItError);
}

TEST_F(GetItTest, AFailedLazyCreationIsRetriedOnTheNextLookup) {
  int attempts = 0;
  getIt.registerLazySingleton<ScrollController>([&] {
    if (++attempts == 1) throw std::runtime_error("not ready");
    return std::make_shared<ScrollController>();
  });
  EXPECT_THROW(getIt.get<ScrollController>(), std::runtime_error);
  EXPECT_NE(getIt.get<ScrollController>(), nullptr);
  EXPECT_EQ(attempts, 2);
}

TEST_F(GetItTest, HoldsFunctionsUnderAName) {
  using AnimationsOff = std::function<bool(int)>;
  getIt.registerSingleton(std::make_shared<AnimationsOff>([](int x) { return x > 0; }),
                          "getItSystemDisableAllAnimationInstance");
  auto fn = getIt.getSingleton<AnimationsOff>("getItSystemDisableAllAnimationInstance");
  ASSERT_NE(fn, nullptr);
  EXPECT_TRUE((*fn)(1));
}

TEST_F(GetItTest, ConcurrentFirstLookupsShareOneLazyInstance) {
  std::atomic<int> built = 0;
  getIt.registerLazySingleton<ScrollController>([&] {
    ++built;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::make_shared<ScrollController>();
  });
  std::vector<std::shared_ptr<ScrollController>> got(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = getIt.get<ScrollController>(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(built, 1);
  for (const auto& p : got) EXPECT_EQ(p, got[0]);
}

}  // namespace
}  // namespace direra
