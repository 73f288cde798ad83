// Jobs run on threads of their own, all released at once so that they overlap: state shared
// between them shows as an outcome that differs from the job's own alone, or as a data race
// under ThreadSanitizer (the native-tsan preset).
#pragma once

#include <cstddef>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace concurrent {

template <typename Outcome>
struct Job {
  std::string what;
  std::function<Outcome()> run;
};

// Every job `rounds` times at once: the outcome of job i's r-th run is at r * jobs.size() + i.
template <typename Outcome>
std::vector<Outcome> RunTogether(const std::vector<Job<Outcome>>& jobs, std::size_t rounds) {
  std::vector<Outcome> together(jobs.size() * rounds);
  std::latch start(static_cast<std::ptrdiff_t>(together.size()));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < together.size(); ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      together[i] = jobs[i % jobs.size()].run();
    });
  }
  for (std::thread& thread : threads) thread.join();
  return together;
}

}  // namespace concurrent
