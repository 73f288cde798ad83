// Memory that runs out on purpose, for the test programs that link failing_allocation.cpp
// (it replaces the global operator new and delete, so it is linked into those programs only).
// While a FailingAllocations lives, the allocations it picks throw std::bad_alloc, as they
// would on a 32-bit system whose address space is used up; the others are served by malloc.
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>

namespace failing_allocation {

// Which threads' allocations fail.
enum class Threads {
  kAll,
  kOthers,  // every thread but the one that armed the failure: a worker's, not the caller's
};

struct Rule {
  std::size_t from = 1;                                     // the smallest size that fails
  std::size_t to = std::numeric_limits<std::size_t>::max();  // the largest
  Threads threads = Threads::kAll;
  std::size_t spared = 0;  // the first allocations the rule picks that still succeed
  // How long a failing allocation takes before it throws, as one can on a system short of
  // memory: time for the threads started before it to go ahead.
  std::chrono::milliseconds stall{0};
};

// Arms `rule` for its lifetime (one at a time).
class FailingAllocations {
 public:
  explicit FailingAllocations(const Rule& rule);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // The allocations that failed so far: a test shows with it that its case happened.
  std::size_t failures() const;
};

}  // namespace failing_allocation
