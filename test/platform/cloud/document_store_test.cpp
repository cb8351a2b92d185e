#include "platform/cloud/document_store.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "test/support/fake_async.h"

namespace cloud {
namespace {

using rt::testing::FakeAsync;

DocumentPath doc(std::string collection, std::string id) { return {std::move(collection), std::move(id)}; }

std::string errorCode(const rt::Future<void>& f) {
  try {
    f.get();
  } catch (const CloudException& e) {
    return e.code();
  }
  return "none";
}

template <class T>
std::string errorCodeOf(const rt::Future<T>& f) {
  try {
    f.get();
  } catch (const CloudException& e) {
    return e.code();
  }
  return "none";
}

// Collects what a stream delivers.
template <class T>
struct Collected {
  std::vector<T> values;
  std::vector<std::exception_ptr> errors;
  rt::StreamSubscription<T> subscription;
  void listenTo(const rt::Stream<T>& stream) {
    subscription = stream.listen([this](const T& v) { values.push_back(v); },
                                 {.onError = [this](std::exception_ptr e) { errors.push_back(e); }});
  }
};

std::vector<std::string> ids(const std::vector<DocumentSnapshot>& docs) {
  std::vector<std::string> out;
  for (auto& d : docs) out.push_back(d.id());
  return out;
}

std::string describe(const std::vector<DocumentChange>& changes) {
  std::string out;
  for (auto& c : changes) {
    static const char* names[] = {"+", "~", "-"};
    out += names[static_cast<int>(c.type)] + c.document.id() + " ";
  }
  return out;
}

class StoreTest : public ::testing::Test {
 protected:
  FakeAsync fa;
  std::shared_ptr<DocumentStore> store = DocumentStore::inMemory();
};

TEST_F(StoreTest, SetGetMergeUpdateDelete) {
  fa.run(store->set(doc("pets", "p1"), {{"name", "Kiwi"}, {"stats", {{"energy", 3}, {"max", 10}}}}));
  auto snap = fa.run(store->get(doc("pets", "p1")));
  ASSERT_TRUE(snap.exists());
  EXPECT_EQ(snap.data()["name"], "Kiwi");
  EXPECT_EQ(snap.updateTimeMicros(), fa.nowMicros());

  // Merge goes into maps key by key; set without merge replaces the document.
  fa.run(store->set(doc("pets", "p1"), {{"stats", {{"energy", 5}}}}, {.merge = true}));
  snap = fa.run(store->get(doc("pets", "p1")));
  EXPECT_EQ(snap.data(), (Json{{"name", "Kiwi"}, {"stats", {{"energy", 5}, {"max", 10}}}}));

  // Update takes dotted field paths and replaces the value there whole.
  fa.run(store->update(doc("pets", "p1"), {{"stats.max", 12}, {"tags", {"a"}}}));
  snap = fa.run(store->get(doc("pets", "p1")));
  EXPECT_EQ(snap.data()["stats"], (Json{{"energy", 5}, {"max", 12}}));
  EXPECT_EQ(snap.data()["tags"], Json::array({"a"}));

  fa.run(store->set(doc("pets", "p1"), {{"only", true}}));
  EXPECT_EQ(fa.run(store->get(doc("pets", "p1"))).data(), (Json{{"only", true}}));

  fa.run(store->remove(doc("pets", "p1")));
  EXPECT_FALSE(fa.run(store->get(doc("pets", "p1"))).exists());
  EXPECT_EQ(store->documentCount(), 0u);
  EXPECT_EQ(errorCode(store->update(doc("pets", "p1"), {{"a", 1}})), "not-found");
}

TEST_F(StoreTest, FieldTransforms) {
  fa.run(store->set(doc("c", "d"), {{"n", 1}, {"f", 1.5}, {"list", {1, 2, 2, 3}}, {"gone", "x"}, {"s", "text"}}));
  fa.elapse(rt::Duration::seconds(2));
  fa.run(store->update(doc("c", "d"), {{"n", FieldValue::increment(int64_t{4})},
                                       {"f", FieldValue::increment(1.0)},
                                       {"s", FieldValue::increment(int64_t{2})},
                                       {"fresh", FieldValue::increment(int64_t{7})},
                                       {"list", FieldValue::arrayRemove({2})},
                                       {"gone", FieldValue::deleteField()},
                                       {"at", FieldValue::serverTimestamp()}}));
  auto data = fa.run(store->get(doc("c", "d"))).data();
  EXPECT_EQ(data["n"], 5);
  EXPECT_DOUBLE_EQ(data["f"].get<double>(), 2.5);
  EXPECT_EQ(data["s"], 2);  // not a number: replaced by the increment
  EXPECT_EQ(data["fresh"], 7);
  EXPECT_EQ(data["list"], Json::array({1, 3}));
  EXPECT_FALSE(data.contains("gone"));
  EXPECT_EQ(timestampMicros(data["at"]), fa.nowMicros());

  fa.run(store->set(doc("c", "d"), {{"list", FieldValue::arrayUnion({3, 4, 4})}, {"m", {{"t", FieldValue::serverTimestamp()}}}},
                    {.merge = true}));
  data = fa.run(store->get(doc("c", "d"))).data();
  EXPECT_EQ(data["list"], Json::array({1, 3, 4}));
  EXPECT_TRUE(isTimestamp(data["m"]["t"]));
}

TEST_F(StoreTest, InvalidWritesAndIdsAreRefusedAndChangeNothing) {
  fa.run(store->set(doc("c", "keep"), {{"v", 1}}));
  struct Case {
    const char* name;
    rt::Future<void> write;
  };
  std::vector<Case> cases;
  cases.push_back({"id with a slash", store->set(doc("c", "a/b"), {{"v", 1}})});
  cases.push_back({"id with a dot", store->set(doc("c", ".."), {{"v", 1}})});
  cases.push_back({"empty id", store->set(doc("c", ""), {{"v", 1}})});
  cases.push_back({"bad collection", store->set(doc("c c", "x"), {{"v", 1}})});
  cases.push_back({"not a map", store->set(doc("c", "x"), Json::array({1}))});
  cases.push_back({"delete in plain set", store->set(doc("c", "x"), {{"v", FieldValue::deleteField()}})});
  cases.push_back({"transform in array", store->set(doc("c", "x"), {{"v", {FieldValue::serverTimestamp()}}})});
  cases.push_back({"empty field path", store->update(doc("c", "keep"), {{"a..b", 1}})});
  cases.push_back({"batch with one bad write",
                   store->commit(WriteBatch().set(doc("c", "keep"), {{"v", 2}}).set(doc("c", "x!"), {{"v", 1}}))});
  for (auto& c : cases) EXPECT_EQ(errorCode(c.write), "invalid-argument") << c.name;
  EXPECT_EQ(fa.run(store->get(doc("c", "keep"))).data()["v"], 1);
  EXPECT_EQ(store->documentCount(), 1u);
}

TEST_F(StoreTest, QueriesFilterOrderAndLimit) {
  for (int i = 0; i < 6; ++i) {
    fa.run(store->set(doc("posts", "p" + std::to_string(i)),
                      {{"_ownerId", i % 2 ? "amy" : "bob"}, {"score", 10 - i}, {"_subscribers", {"u" + std::to_string(i)}}}));
  }
  fa.run(store->set(doc("posts", "noScore"), {{"_ownerId", "amy"}}));

  auto q = Query("posts").where(Filter::equal("_ownerId", "amy"));
  EXPECT_EQ(ids(fa.run(store->get(q)).docs()), (std::vector<std::string>{"noScore", "p1", "p3", "p5"}));
  // Ordering leaves out documents without the field; limit keeps the first ones.
  EXPECT_EQ(ids(fa.run(store->get(q.orderBy("score"))).docs()), (std::vector<std::string>{"p5", "p3", "p1"}));
  EXPECT_EQ(ids(fa.run(store->get(q.orderBy("score", true).limit(2))).docs()), (std::vector<std::string>{"p1", "p3"}));
  EXPECT_EQ(ids(fa.run(store->get(Query("posts").where(Filter::arrayContains("_subscribers", "u4")))).docs()),
            (std::vector<std::string>{"p4"}));
  auto either = Query("posts").where(Filter::orFilter(
      {Filter::equal("_ownerId", "bob"), Filter::arrayContains("_subscribers", "u3")}));
  EXPECT_EQ(ids(fa.run(store->get(either)).docs()), (std::vector<std::string>{"p0", "p2", "p3", "p4"}));
  EXPECT_EQ(ids(fa.run(store->get(Query("posts").where(Filter::where("score", FilterOp::greaterThan, 7)))).docs()),
            (std::vector<std::string>{"p0", "p1", "p2"}));
  // A missing field counts as null for isNull only.
  EXPECT_EQ(ids(fa.run(store->get(Query("posts").where(Filter::isNull("score")))).docs()),
            (std::vector<std::string>{"noScore"}));
}

TEST_F(StoreTest, QueryDisjunctionLimits) {
  Json thirty = Json::array(), thirtyOne = Json::array();
  for (int i = 0; i < 31; ++i) {
    if (i < 30) thirty.push_back("u" + std::to_string(i));
    thirtyOne.push_back("u" + std::to_string(i));
  }
  EXPECT_EQ(errorCodeOf(store->get(Query("c").where(Filter::in("_ownerId", thirty)))), "none");
  EXPECT_EQ(errorCodeOf(store->get(Query("c").where(Filter::in("_ownerId", thirtyOne)))), "invalid-argument");
  // An `in` of 15 owners under a two-way cursor filter is 30 terms; 16 owners are too many.
  auto cursor = Filter::orFilter({Filter::isNull("_updatedAt"), Filter::greaterThan("_updatedAt", 5)});
  Json fifteen(thirty.begin(), thirty.begin() + 15), sixteen(thirty.begin(), thirty.begin() + 16);
  EXPECT_EQ(Query("c").where(Filter::in("_ownerId", fifteen)).where(cursor).disjunctions(), 30u);
  EXPECT_EQ(errorCodeOf(store->get(Query("c").where(Filter::in("_ownerId", fifteen)).where(cursor))), "none");
  EXPECT_EQ(errorCodeOf(store->get(Query("c").where(Filter::in("_ownerId", sixteen)).where(cursor))), "invalid-argument");
}

TEST_F(StoreTest, QueryListenerGetsInitialSnapshotThenExactlyTheMatchingChangesInOrder) {
  fa.run(store->set(doc("vibes", "a"), {{"_ownerId", "me"}, {"n", 1}}));
  fa.run(store->set(doc("vibes", "other"), {{"_ownerId", "you"}}));
  Collected<QuerySnapshot> seen;
  seen.listenTo(store->snapshots(Query("vibes").where(Filter::equal("_ownerId", "me"))));

  fa.run(store->set(doc("vibes", "b"), {{"_ownerId", "me"}}));        // added
  fa.run(store->set(doc("vibes", "x"), {{"_ownerId", "you"}}));       // does not match: no snapshot
  fa.run(store->update(doc("vibes", "a"), {{"n", 2}}));               // modified
  fa.run(store->update(doc("vibes", "other"), {{"_ownerId", "me"}})); // enters the query: added
  fa.run(store->update(doc("vibes", "b"), {{"_ownerId", "you"}}));    // leaves the query: removed
  fa.run(store->remove(doc("vibes", "x")));                           // not in the query: no snapshot
  fa.run(store->commit(WriteBatch().remove(doc("vibes", "a")).set(doc("vibes", "c"), {{"_ownerId", "me"}})));
  fa.runUntilIdle();

  ASSERT_EQ(seen.values.size(), 6u);
  EXPECT_EQ(describe(seen.values[0].changes()), "+a ");
  EXPECT_EQ(describe(seen.values[1].changes()), "+b ");
  EXPECT_EQ(describe(seen.values[2].changes()), "~a ");
  EXPECT_EQ(seen.values[2].docs()[0].data()["n"], 2);
  EXPECT_EQ(describe(seen.values[3].changes()), "+other ");
  EXPECT_EQ(describe(seen.values[4].changes()), "-b ");
  EXPECT_EQ(describe(seen.values[5].changes()), "-a +c ");  // one batch, one snapshot
  EXPECT_EQ(ids(seen.values[5].docs()), (std::vector<std::string>{"c", "other"}));

  // After cancelling, nothing more arrives.
  seen.subscription.cancel();
  fa.run(store->set(doc("vibes", "d"), {{"_ownerId", "me"}}));
  fa.runUntilIdle();
  EXPECT_EQ(seen.values.size(), 6u);
}

TEST_F(StoreTest, EverySnapshotKeepsItsOwnResultThroughALongHistory) {
  Collected<QuerySnapshot> seen;
  seen.listenTo(store->snapshots(Query("c").orderBy("n", true)));
  fa.runUntilIdle();
  std::map<std::string, int> state;
  std::vector<std::vector<std::string>> expected{{}};
  for (int i = 0; i < 700; ++i) {
    std::string id = "d" + std::to_string(i % 37);
    if (i % 5 == 4) {
      fa.run(store->remove({"c", id}));
      if (!state.erase(id)) continue;  // removing a missing document changes nothing
    } else {
      Json data = Json::object();
      data["n"] = i;
      fa.run(store->set({"c", id}, data));
      state[id] = i;
    }
    std::vector<std::pair<int, std::string>> byN;
    for (auto& [k, n] : state) byN.emplace_back(-n, k);
    std::sort(byN.begin(), byN.end());
    std::vector<std::string> order;
    for (auto& [n, k] : byN) order.push_back(k);
    expected.push_back(order);
  }
  fa.runUntilIdle();
  ASSERT_EQ(seen.values.size(), expected.size());
  // Read them out of order: each snapshot gives the result as it was, not as it is now.
  for (size_t i : {size_t{650}, size_t{3}, size_t{300}, expected.size() - 1, size_t{0}, size_t{257}}) {
    EXPECT_EQ(ids(seen.values[i].docs()), expected[i]) << i;
    EXPECT_EQ(seen.values[i].size(), expected[i].size()) << i;
  }
}

TEST_F(StoreTest, LimitedQueryListenerFollowsTheWindow) {
  for (int i = 1; i <= 3; ++i) fa.run(store->set(doc("c", "d" + std::to_string(i)), {{"rank", i}}));
  Collected<QuerySnapshot> seen;
  seen.listenTo(store->snapshots(Query("c").orderBy("rank").limit(2)));
  fa.run(store->set(doc("c", "d0"), {{"rank", 0}}));  // pushes d2 out of the window
  fa.run(store->set(doc("c", "d9"), {{"rank", 9}}));  // outside the window: nothing
  fa.runUntilIdle();
  ASSERT_EQ(seen.values.size(), 2u);
  EXPECT_EQ(ids(seen.values[0].docs()), (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(describe(seen.values[1].changes()), "-d2 +d0 ");
  EXPECT_EQ(ids(seen.values[1].docs()), (std::vector<std::string>{"d0", "d1"}));
}

TEST_F(StoreTest, DocumentListenerSeesCreateChangeAndDelete) {
  Collected<DocumentSnapshot> seen;
  seen.listenTo(store->snapshots(doc("c", "d")));
  fa.run(store->set(doc("c", "d"), {{"v", 1}}));
  fa.run(store->set(doc("c", "other"), {{"v", 1}}));
  fa.run(store->remove(doc("c", "d")));
  fa.run(store->remove(doc("c", "d")));  // already gone: nothing new
  fa.runUntilIdle();
  ASSERT_EQ(seen.values.size(), 3u);
  EXPECT_FALSE(seen.values[0].exists());
  EXPECT_EQ(seen.values[1].data()["v"], 1);
  EXPECT_FALSE(seen.values[2].exists());
}

rt::Future<int> incrementSlowly(DocumentTransaction& tx, int* runs, rt::Completer<void> gate) {
  ++*runs;
  DocumentPath path{"counters", "c"};
  auto snap = co_await tx.get(path);
  if (*runs == 1) co_await gate.future();  // another write lands while the first attempt waits
  int next = snap.data()["n"].get<int>() + 1;
  Json data = Json::object();
  data["n"] = next;
  tx.set(path, data);
  co_return next;
}

TEST_F(StoreTest, ConflictingTransactionRunsAgainOnFreshData) {
  fa.run(store->set(doc("counters", "c"), {{"n", 1}}));
  int runs = 0;
  rt::Completer<void> gate;
  auto result = store->runTransaction([&](DocumentTransaction& tx) { return incrementSlowly(tx, &runs, gate); });
  fa.flushMicrotasks();
  fa.run(store->set(doc("counters", "c"), {{"n", 10}}));
  gate.complete();
  EXPECT_EQ(fa.run(result), 11);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(fa.run(store->get(doc("counters", "c"))).data()["n"], 11);
}

rt::Future<void> writeAfterEveryRead(std::shared_ptr<DocumentStore> store, DocumentTransaction& tx, int* runs) {
  ++*runs;
  DocumentPath path{"c", "d"};
  co_await tx.get(path);
  Json run = Json::object();
  run["run"] = *runs;
  co_await store->set(path, run);
  tx.set(path, Json{{"mine", true}});
}

TEST_F(StoreTest, TransactionGivesUpAfterItsAttempts) {
  int runs = 0;
  auto result = store->runTransaction([&](DocumentTransaction& tx) { return writeAfterEveryRead(store, tx, &runs); }, 3);
  EXPECT_THROW(
      {
        try {
          fa.run(result);
        } catch (const CloudException& e) {
          EXPECT_EQ(e.code(), "aborted");
          throw;
        }
      },
      CloudException);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(fa.run(store->get(doc("c", "d"))).data().contains("mine"));
}

TEST_F(StoreTest, OwnedDocumentRulesRefuseWritesToAnotherUsersDocument) {
  store->setRules(AccessRules::open().collection("vibes", AccessRules::ownedDocuments()));
  store->setAuthUid("amy");
  fa.run(store->set(doc("vibes", "mine"), {{"_ownerId", "amy"}, {"_data", {{"v", 1}}}}));
  EXPECT_EQ(errorCode(store->set(doc("vibes", "forged"), {{"_ownerId", "bob"}})), "permission-denied");

  store->setAuthUid("bob");
  fa.run(store->set(doc("vibes", "his"), {{"_ownerId", "bob"}}));
  EXPECT_EQ(errorCode(store->update(doc("vibes", "mine"), {{"_data.v", 2}})), "permission-denied");
  EXPECT_EQ(errorCode(store->remove(doc("vibes", "mine"))), "permission-denied");
  EXPECT_EQ(errorCode(store->update(doc("vibes", "his"), {{"_ownerId", "amy"}})), "permission-denied");  // no hand-over
  // A refused write in a batch refuses the whole batch.
  EXPECT_EQ(errorCode(store->commit(WriteBatch().set(doc("vibes", "his"), {{"_ownerId", "bob"}, {"v", 2}})
                                        .remove(doc("vibes", "mine")))),
            "permission-denied");
  EXPECT_FALSE(fa.run(store->get(doc("vibes", "his"))).data().contains("v"));
  EXPECT_EQ(fa.run(store->get(doc("vibes", "mine"))).data()["_data"]["v"], 1);
  // Other collections stay open; signed out, nothing owned can be written.
  fa.run(store->set(doc("free", "x"), {{"v", 1}}));
  store->setAuthUid(std::nullopt);
  EXPECT_EQ(errorCode(store->set(doc("vibes", "anon"), {{"_ownerId", "bob"}})), "permission-denied");
}

class FailingPersistence final : public DocumentPersistence {
 public:
  std::vector<Loaded> loadAll() override { return {}; }
  void commit(const std::vector<Change>&) override {
    if (fail) throw std::runtime_error("disk full");
  }
  bool fail = false;
};

TEST_F(StoreTest, FailedPersistenceFailsTheWriteAndChangesNothing) {
  auto persistence = std::make_unique<FailingPersistence>();
  auto* raw = persistence.get();
  auto failing = DocumentStore::withPersistence(std::move(persistence));
  fa.run(failing->set(doc("c", "d"), {{"v", 1}}));
  Collected<DocumentSnapshot> seen;
  seen.listenTo(failing->snapshots(doc("c", "d")));
  raw->fail = true;
  EXPECT_EQ(errorCode(failing->set(doc("c", "d"), {{"v", 2}})), "unavailable");
  fa.runUntilIdle();
  EXPECT_EQ(seen.values.size(), 1u);
  EXPECT_EQ(fa.run(failing->get(doc("c", "d"))).data()["v"], 1);
}

class SqliteStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("direra_docs_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(SqliteStoreTest, DocumentsSurviveARestart) {
  auto file = dir / "documents.sqlite";
  {
    auto sqlite = DocumentStore::openSqlite(file);
    fa.run(sqlite->set(doc("pets", "p1"), {{"name", "Kiwi"}, {"at", FieldValue::serverTimestamp()}}));
    fa.run(sqlite->set(doc("pets", "p2"), {{"name", "Pip"}}));
    fa.run(sqlite->commit(WriteBatch().remove(doc("pets", "p2")).set(doc("pets", "p3"), {{"name", "Mo"}})));
  }
  auto reopened = DocumentStore::openSqlite(file);
  EXPECT_EQ(reopened->documentCount(), 2u);
  auto p1 = fa.run(reopened->get(doc("pets", "p1")));
  EXPECT_EQ(p1.data()["name"], "Kiwi");
  EXPECT_EQ(timestampMicros(p1.data()["at"]), fa.nowMicros());
  EXPECT_FALSE(fa.run(reopened->get(doc("pets", "p2"))).exists());
  // Versions go on growing after a restart, so a transaction cannot mistake a new write for an old one.
  uint64_t before = p1.version();
  fa.run(reopened->set(doc("pets", "p1"), {{"name", "Kiwi II"}}));
  EXPECT_GT(fa.run(reopened->get(doc("pets", "p1"))).version(), before);
}

TEST_F(SqliteStoreTest, UnreadableRowsAreKeptAsideAndReported) {
  auto file = dir / "documents.sqlite";
  { fa.run(DocumentStore::openSqlite(file)->set(doc("c", "good"), {{"v", 1}})); }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "INSERT INTO documents VALUES ('c','broken','{\"secret\": tru',0,0,7);"
                 "INSERT INTO documents VALUES ('c','list','[1,2]',0,0,8);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  std::vector<std::string> problems;
  auto store2 = DocumentStore::openSqlite(file, {.onProblem = [&](const std::string& p) { problems.push_back(p); }});
  EXPECT_EQ(store2->documentCount(), 1u);
  ASSERT_EQ(problems.size(), 2u);
  for (auto& p : problems) {
    EXPECT_NE(p.find("moved to unreadable_documents"), std::string::npos) << p;
    EXPECT_EQ(p.find("secret"), std::string::npos) << p;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM unreadable_documents WHERE data LIKE '%secret%'", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);  // the bad row is kept, not lost
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// A file SQLite finds damaged is kept whole under a new name, reported, and the store starts empty, so one
// bad file does not close the store at every launch. A path that cannot be opened at all still fails clearly.
TEST_F(SqliteStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  std::filesystem::create_directories(dir);
  auto file = dir / "documents.sqlite";
  auto readAll = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const struct {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"not a database",
       [&] { std::ofstream(file) << "this is not a database, just some text that is long enough to have a header"; }},
      {"a table page overwritten",
       [&] {
         fa.run(DocumentStore::openSqlite(file)->set(doc("c", "secret"), {{"v", std::string(9000, 'x')}}));
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096);  // the documents table's root page, after the schema page
         f << std::string(4096, '\xA5');
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    c.damage();
    const std::string damaged = readAll(file);
    std::vector<std::string> problems;
    auto store = DocumentStore::openSqlite(file, {.onProblem = [&](const std::string& p) { problems.push_back(p); }});
    EXPECT_EQ(store->documentCount(), 0u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("kept as documents.sqlite.damaged-"), std::string::npos) << problems[0];
    EXPECT_EQ(problems[0].find("xxxx"), std::string::npos) << problems[0];  // no document contents
    std::vector<std::filesystem::path> kept;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().filename().string().find(".damaged-") != std::string::npos &&
          e.path().filename().string().find("-wal") == std::string::npos) {
        kept.push_back(e.path());
      }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readAll(kept[0]), damaged);

    fa.run(store->set(doc("c", "fresh"), {{"v", 1}}));
    store.reset();
    EXPECT_EQ(DocumentStore::openSqlite(file)->documentCount(), 1u);
  }

  std::filesystem::create_directories(dir / "folder.sqlite");
  try {
    DocumentStore::openSqlite(dir / "folder.sqlite");
    FAIL() << "opened";
  } catch (const CloudException& e) {
    EXPECT_EQ(e.code(), "unavailable");
  }
}

TEST(DocumentValues, OrderAcrossKinds) {
  std::vector<Json> ordered = {nullptr, false, true, -1, 1.5, 2, timestampValue(5), "a", "b", Json::array({1}),
                               Json::array({1, 2}), Json::object({{"a", 1}})};
  for (size_t i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_LT(compareValues(ordered[i], ordered[i + 1]), 0) << ordered[i] << " vs " << ordered[i + 1];
    EXPECT_GT(compareValues(ordered[i + 1], ordered[i]), 0);
  }
  EXPECT_EQ(compareValues(1, 1.0), 0);
}

}  // namespace
}  // namespace cloud
