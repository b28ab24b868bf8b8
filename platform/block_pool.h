// Memory for the scene's objects and components. A scene load makes
// thousands of them and a scene change frees them all; the general allocator
// spends more on each of those blocks than building the object costs, so
// blocks of a size are kept on a free list and handed out again. The game
// makes and frees scene objects on its one game thread only.
#pragma once

#include <cstddef>

namespace bride::block_pool {

// A block of at least `size` bytes, aligned for any object.
void* allocate(std::size_t size);
// Gives back a block that allocate(size) handed out.
void release(void* block, std::size_t size) noexcept;

}  // namespace bride::block_pool

namespace bride {

// A standard allocator over the block pool, for the small lists every scene
// object holds (its children, its components).
template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(block_pool::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { block_pool::release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace bride
