#include <cstddef>
#include <new>
#include <vector>

#include "engine/tween/core.h"

namespace engine::tween::detail {
namespace {

// Slots of one size, handed out from chunks and reused newest-freed first. Tweens live
// on the main thread only. Larger requests go to the ordinary heap.
class Pool {
 public:
  static constexpr std::size_t kSlot = 320;
  static constexpr std::size_t kChunkSlots = 256;

  void* Take() {
    if (free_.empty()) Grow();
    void* p = free_.back();
    free_.pop_back();
    return p;
  }
  void Give(void* p) { free_.push_back(p); }

 private:
  void Grow() {
    auto* chunk = static_cast<std::byte*>(::operator new(kSlot* kChunkSlots, std::align_val_t(64)));
    chunks_.push_back(chunk);
    // Pushed back to front so that slots are handed out in address order.
    for (std::size_t i = kChunkSlots; i-- > 0;) free_.push_back(chunk + i * kSlot);
  }
  std::vector<std::byte*> chunks_;
  std::vector<void*> free_;
};

// Never destroyed: tweens may be released by other static objects at exit.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

void* PoolAllocate(std::size_t bytes) {
  if (bytes > Pool::kSlot) return ::operator new(bytes);
  return pool().Take();
}

void PoolFree(void* p, std::size_t bytes) {
  if (bytes > Pool::kSlot) {
    ::operator delete(p);
    return;
  }
  pool().Give(p);
}

}  // namespace engine::tween::detail
