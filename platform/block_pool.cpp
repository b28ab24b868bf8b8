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

struct SizeClass {
  FreeBlock* free = nullptr;
  char* carve = nullptr;  // the unused rest of this class's current slab
  std::size_t left = 0;
};

SizeClass gClasses[kClasses];  // zero-initialised before any code runs

SizeClass& classFor(std::size_t size) {
  return gClasses[(size - 1) / kGrain];
}

}  // namespace

void* allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  SizeClass& c = classFor(size);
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
    c.carve = static_cast<char*>(::operator new(kSlab));
    c.left = kSlab;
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
  auto* b = static_cast<FreeBlock*>(block);
  b->next = c.free;
  c.free = b;
}

}  // namespace bride::block_pool
