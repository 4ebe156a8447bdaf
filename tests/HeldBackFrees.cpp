// Linked into a test, this makes a use of freed memory show at once: every block
// the process frees through operator delete (Qt's libraries allocate their objects
// through the operator new and delete below too) is overwritten and held back a
// while before it is really freed. A read of a freed object then finds garbage,
// and a pointer read from it leads nowhere: the test crashes where the fault is,
// instead of the heap failing later somewhere unrelated, or never.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

// Enough for every free between an object's end and a late use of it within one
// change of state.
constexpr size_t kHeldBack = size_t(1) << 16;
constexpr int kFreedByte = 0x5a;  // as a pointer, an address that does not exist
std::atomic<void*> heldBack[kHeldBack];
std::atomic<size_t> nextHeld{0};

void holdBack(void* p) noexcept {
  if (!p) return;
  std::memset(p, kFreedByte, malloc_usable_size(p));
  std::free(heldBack[nextHeld.fetch_add(1, std::memory_order_relaxed) % kHeldBack].exchange(p));
}

}  // namespace

void* operator new(size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { holdBack(p); }
void operator delete(void* p, size_t) noexcept { holdBack(p); }
