// The gesture arena: the recognizers that saw a pointer go down compete for it; one wins, the others are told
// they lost. A member may claim or give up at any time; when the pointer goes up, the arena is swept and the
// first member still in (the innermost target's) wins. The drag, scale and double-tap recognizers of the next
// layer plug into the same protocol.
#pragma once

#include <map>
#include <memory>
#include <vector>

namespace ui {

enum class GestureDisposition { accepted, rejected };

class GestureArenaMember {
 public:
  virtual ~GestureArenaMember() = default;
  virtual void acceptGesture(int pointer) = 0;
  virtual void rejectGesture(int pointer) = 0;
};

class GestureArenaManager;

// A member's ticket in one pointer's arena.
class GestureArenaEntry {
 public:
  GestureArenaEntry() = default;
  void resolve(GestureDisposition disposition);

 private:
  friend class GestureArenaManager;
  GestureArenaEntry(GestureArenaManager* arena, int pointer, std::weak_ptr<GestureArenaMember> member)
      : _arena(arena), _pointer(pointer), _member(std::move(member)) {}
  GestureArenaManager* _arena = nullptr;
  int _pointer = 0;
  std::weak_ptr<GestureArenaMember> _member;
};

class GestureArenaManager {
 public:
  GestureArenaEntry add(int pointer, std::weak_ptr<GestureArenaMember> member);
  // No new members after the down event was dispatched; a lone member wins at once.
  void close(int pointer);
  // At pointer up: the first remaining member wins, the rest lose (unless the arena is held).
  void sweep(int pointer);
  // Keeps an arena open past the sweep (a double-tap waiting for its second tap); release sweeps it then.
  void hold(int pointer);
  void release(int pointer);
  void resolve(int pointer, const std::weak_ptr<GestureArenaMember>& member, GestureDisposition disposition);
  bool hasArena(int pointer) const { return _arenas.count(pointer) > 0; }

 private:
  struct Arena {
    std::vector<std::weak_ptr<GestureArenaMember>> members;
    bool isOpen = true;
    bool isHeld = false;
    bool hasPendingSweep = false;
    std::weak_ptr<GestureArenaMember> eagerWinner;
  };
  void tryToResolve(int pointer);
  void resolveInFavorOf(int pointer, const std::weak_ptr<GestureArenaMember>& winner);
  std::map<int, Arena> _arenas;
};

}  // namespace ui
