/*
 * Replaces the global allocation operators with malloc and free, and fails the allocations picked
 * by a rule that FailingAllocations keeps in shared atomics. The constructor writes the rule and
 * arms it last. Each operator new then asks ShouldFail, which checks the size range, the thread
 * and the spared count before it counts a failure. The destructor disarms.
 */
#include "failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace failing_allocation {
namespace {

// Read by every allocation, on any thread.
std::atomic<bool> armed{false};
std::atomic<std::size_t> fail_from{0};
std::atomic<std::size_t> fail_to{0};
std::atomic<bool> others_only{false};
std::atomic<std::size_t> spared_left{0};
std::atomic<std::size_t> failed{0};
std::atomic<long long> stall_milliseconds{0};
thread_local bool arming_thread = false;

// Both bounds are inclusive. Example: with from 100, to 200 and spared 2, a 50-byte request never
// fails; of the requests from 100 to 200 bytes, the first two succeed and the third throws.
bool ShouldFail(std::size_t size) {
  if (!armed.load() || size < fail_from.load() || size > fail_to.load()) return false;
  if (others_only.load() && arming_thread) return false;
  std::size_t spared = spared_left.load();
  // When compare_exchange_weak loses a race it reloads spared, so two threads cannot take the same
  // spare and the count cannot go below zero.
  while (spared > 0) {
    if (spared_left.compare_exchange_weak(spared, spared - 1)) return false;
  }
  failed.fetch_add(1);
  return true;
}

void* Allocate(std::size_t size) {
  if (ShouldFail(size)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(stall_milliseconds.load()));
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like a failure; asking for one byte keeps each
  // zero-size new non-null.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateNoThrow(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

FailingAllocations::FailingAllocations(const Rule& rule) {
  fail_from.store(rule.from);
  fail_to.store(rule.to);
  others_only.store(rule.threads == Threads::kOthers);
  spared_left.store(rule.spared);
  stall_milliseconds.store(rule.stall.count());
  failed.store(0);
  arming_thread = true;
  // Arming comes after every field is stored, so an allocation that sees armed reads the whole new
  // rule.
  armed.store(true);
}

FailingAllocations::~FailingAllocations() {
  armed.store(false);
  arming_thread = false;
}

std::size_t FailingAllocations::failures() const {
  return failed.load();
}

}  // namespace failing_allocation

// Every form of the plain operators, so that what one of them allocates the matching one
// frees (the aligned forms stay the runtime's, in pairs of their own).
void* operator new(std::size_t size) { return failing_allocation::Allocate(size); }
void* operator new[](std::size_t size) { return failing_allocation::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return failing_allocation::AllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return failing_allocation::AllocateNoThrow(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
