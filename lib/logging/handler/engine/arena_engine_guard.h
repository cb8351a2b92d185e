// An arena document for one record, handed back with everything it holds when the scope ends, failures
// included, so a throwing formatter, decorator or sink never strands pooled objects.
#pragma once

#include <memory>

#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/engine/arena.h"

namespace direra::vexa {

class ArenaDocumentLease {
 public:
  explicit ArenaDocumentLease(Arena& arena) : _arena(arena), _document(arena.checkoutArenaDocument()) {}
  ~ArenaDocumentLease() { releaseRecursive(std::unique_ptr<LogDocument>(std::move(_document)), _arena); }
  ArenaDocumentLease(const ArenaDocumentLease&) = delete;
  ArenaDocumentLease& operator=(const ArenaDocumentLease&) = delete;

  ArenaDocument& operator*() const { return *_document; }
  ArenaDocument* operator->() const { return _document.get(); }

 private:
  Arena& _arena;
  std::unique_ptr<ArenaDocument> _document;
};

}  // namespace direra::vexa
