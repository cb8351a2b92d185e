// Feeds arbitrary bytes to the cloud document store's SQLite persistence. The first byte picks the use of the
// rest:
//   even: the rest is the database file itself;
//   odd:  a sound database whose rows are made of the rest, split at NUL bytes into (collection, id, data).
// The store opens (a damaged file is kept aside and the store starts empty; a bad row is moved to the side
// table) or fails with CloudException; once open, it takes a write that survives a restart.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cloud/document_store.h"
#include "test/fuzz/fuzz_check.h"
#include "test/support/fake_async.h"

namespace cloud::fuzz {

inline void insertRows(const std::filesystem::path& file, const std::vector<std::string>& parts) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO documents VALUES (?, ?, ?, 0, 0, ?)", -1, &insert, nullptr);
  for (size_t i = 0; i + 2 < parts.size(); i += 3) {
    sqlite3_reset(insert);
    for (int c = 0; c < 3; ++c) {
      sqlite3_bind_text(insert, c + 1, parts[i + c].data(), static_cast<int>(parts[i + c].size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_int64(insert, 4, static_cast<int64_t>(i));
    sqlite3_step(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

inline int runDocumentStoreInput(const std::filesystem::path& dir, const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "documents.sqlite";
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t rows = 0;
  if (data[0] % 2 == 0) {
    std::ofstream(file, std::ios::binary) << rest;
  } else {
    DocumentStore::openSqlite(file);  // creates the tables
    auto parts = fuzzing::splitAtNul(rest);
    rows = parts.size() / 3;
    insertRows(file, parts);
  }

  rt::testing::FakeAsync fa;
  std::shared_ptr<DocumentStore> store;
  try {
    store = DocumentStore::openSqlite(file);
  } catch (const CloudException& e) {
    fuzzing::check(data[0] % 2 == 0, std::string("a sound database failed to open: ") + e.what());
    return 0;
  }
  if (data[0] % 2 == 1) fuzzing::check(store->documentCount() <= rows, "more documents than rows");
  const size_t before = store->documentCount();
  try {
    fa.run(store->set(DocumentPath{"fuzz", "written"}, Json{{"v", 1}}));
  } catch (const CloudException& e) {
    // Damage that reading did not reach can still fail a write; a sound database never does.
    fuzzing::check(data[0] % 2 == 0, std::string("a write to a sound database failed: ") + e.what());
    return 0;
  }
  store.reset();
  auto reopened = DocumentStore::openSqlite(file);
  fuzzing::check(reopened->documentCount() == before + 1 || reopened->documentCount() == before,
                 "documents went missing after a restart");
  auto snapshot = fa.run(reopened->get(DocumentPath{"fuzz", "written"}));
  fuzzing::check(snapshot.exists() && snapshot.data() == Json{{"v", 1}}, "the write did not survive a restart");
  return 0;
}

}  // namespace cloud::fuzz
