// Size-class free lists over slabs that are kept for the life of the process.
// Under the address sanitizer every block comes from the general allocator,
// so a use after destruction is still caught.
#include "platform/block_pool.h"

#include <new>

namespace bride::block_pool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;        // size classes step by this
constexpr std::size_t kLargest = 512;     // larger blocks go to the general allocator
constexpr std::size_t kSlab = 64 * 1024;  // bytes carved into blocks at a time
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
  FreeBlock* next;
};

// Each slab starts with the link to the class's next slab; blocks follow.
constexpr std::size_t kHeader = kGrain;

struct SizeClass {
  FreeBlock* free = nullptr;
  char* firstSlab = nullptr;
  char* slab = nullptr;   // the slab being carved
  char* carve = nullptr;  // the unused rest of it
  std::size_t left = 0;
  std::size_t live = 0;  // blocks handed out and not given back
};

SizeClass gClasses[kClasses];  // zero-initialised before any code runs

SizeClass& classFor(std::size_t size) {
  return gClasses[(size - 1) / kGrain];
}

char*& nextSlab(char* slab) {
  return *reinterpret_cast<char**>(slab);
}

void startSlab(SizeClass& c, char* slab) {
  c.slab = slab;
  c.carve = slab + kHeader;
  c.left = kSlab - kHeader;
}

}  // namespace

void* allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  SizeClass& c = classFor(size);
  ++c.live;
  if (FreeBlock* b = c.free) {
    c.free = b->next;
    // Freed blocks lie wherever the last scene left them: fetch the next one
    // while this one is being filled.
    if (c.free) __builtin_prefetch(c.free, 1);
    return b;
  }
  const std::size_t block = ((size - 1) / kGrain + 1) * kGrain;
  if (c.left < block) {
    // Slabs are never given back: the blocks they hold are reused for as
    // long as the game runs.
    char* next = c.slab ? nextSlab(c.slab) : c.firstSlab;
    if (!next) {
      next = static_cast<char*>(::operator new(kSlab));
      nextSlab(next) = nullptr;
      (c.slab ? nextSlab(c.slab) : c.firstSlab) = next;
    }
    startSlab(c, next);
  }
  void* b = c.carve;
  c.carve += block;
  c.left -= block;
  return b;
}

void release(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kPooled || size == 0 || size > kLargest) return ::operator delete(block);
  SizeClass& c = classFor(size);
  if (--c.live == 0) {
    // Every block of the class is back (a scene torn down whole): the next
    // scene is carved from the first slab again, its objects side by side in
    // the order they are made rather than scattered along the free list.
    c.free = nullptr;
    startSlab(c, c.firstSlab);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = c.free;
  c.free = b;
}

}  // namespace bride::block_pool
