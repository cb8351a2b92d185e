#include "platform/ui/gestures/arena.h"

#include <algorithm>

namespace ui {

namespace {
bool same(const std::weak_ptr<GestureArenaMember>& a, const std::weak_ptr<GestureArenaMember>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

void GestureArenaEntry::resolve(GestureDisposition disposition) {
  if (_arena) _arena->resolve(_pointer, _member, disposition);
}

GestureArenaEntry GestureArenaManager::add(int pointer, std::weak_ptr<GestureArenaMember> member) {
  Arena& arena = _arenas[pointer];
  arena.members.push_back(member);
  return GestureArenaEntry(this, pointer, std::move(member));
}

void GestureArenaManager::close(int pointer) {
  auto it = _arenas.find(pointer);
  if (it == _arenas.end()) return;
  it->second.isOpen = false;
  tryToResolve(pointer);
}

void GestureArenaManager::sweep(int pointer) {
  auto it = _arenas.find(pointer);
  if (it == _arenas.end()) return;
  if (it->second.isHeld) {
    it->second.hasPendingSweep = true;
    return;
  }
  auto members = std::move(it->second.members);
  _arenas.erase(it);
  bool first = true;
  for (auto& weak : members) {
    auto m = weak.lock();
    if (!m) continue;
    if (first) {
      m->acceptGesture(pointer);
      first = false;
    } else {
      m->rejectGesture(pointer);
    }
  }
}

void GestureArenaManager::hold(int pointer) {
  auto it = _arenas.find(pointer);
  if (it != _arenas.end()) it->second.isHeld = true;
}

void GestureArenaManager::release(int pointer) {
  auto it = _arenas.find(pointer);
  if (it == _arenas.end()) return;
  it->second.isHeld = false;
  if (it->second.hasPendingSweep) sweep(pointer);
}

void GestureArenaManager::resolve(int pointer, const std::weak_ptr<GestureArenaMember>& member,
                                  GestureDisposition disposition) {
  auto it = _arenas.find(pointer);
  if (it == _arenas.end()) return;  // already resolved
  Arena& arena = it->second;
  auto pos = std::find_if(arena.members.begin(), arena.members.end(), [&](auto& m) { return same(m, member); });
  if (pos == arena.members.end()) return;
  if (disposition == GestureDisposition::rejected) {
    arena.members.erase(pos);
    if (auto m = member.lock()) m->rejectGesture(pointer);
    if (!arena.isOpen) tryToResolve(pointer);
  } else if (arena.isOpen) {
    if (arena.eagerWinner.expired()) arena.eagerWinner = member;
  } else {
    resolveInFavorOf(pointer, member);
  }
}

void GestureArenaManager::tryToResolve(int pointer) {
  auto it = _arenas.find(pointer);
  if (it == _arenas.end()) return;
  Arena& arena = it->second;
  // Members whose owners are gone take no part.
  arena.members.erase(std::remove_if(arena.members.begin(), arena.members.end(), [](auto& m) { return m.expired(); }),
                      arena.members.end());
  if (arena.members.size() == 1) {
    auto winner = arena.members.front();
    _arenas.erase(it);
    if (auto m = winner.lock()) m->acceptGesture(pointer);
  } else if (arena.members.empty()) {
    _arenas.erase(it);
  } else if (!arena.eagerWinner.expired()) {
    resolveInFavorOf(pointer, arena.eagerWinner);
  }
}

void GestureArenaManager::resolveInFavorOf(int pointer, const std::weak_ptr<GestureArenaMember>& winner) {
  auto it = _arenas.find(pointer);
  if (it == _arenas.end()) return;
  auto members = std::move(it->second.members);
  _arenas.erase(it);
  for (auto& weak : members) {
    if (same(weak, winner)) continue;
    if (auto m = weak.lock()) m->rejectGesture(pointer);
  }
  if (auto w = winner.lock()) w->acceptGesture(pointer);
}

}  // namespace ui
