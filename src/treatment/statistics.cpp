// The statistics lines of the log list: per file and for the whole run.
#include <array>
#include <cstdio>
#include <string_view>

#include "treatment/treatment.h"

namespace treatment {
namespace {

// Above this many bytes, PercentSaved divides the larger count by 100 before dividing, instead of
// multiplying the smaller by 100. For example, 1,000,000 in and 300,000 out gives 300000 / 10000 =
// 30, so 70.
constexpr std::uint64_t kPercentSplit = 200000;
constexpr const char* kSummaryRule =
    "______________________________________________________________";
static_assert(std::string_view(kSummaryRule).size() == 62);
constexpr const char* kFreed = " freed ";
constexpr const char* kRestored = " restored ";

using Count = unsigned long long;

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // snprintf cuts anything beyond 159 characters, so a longer line is returned truncated.
  std::array<char, 160> line{};
  std::snprintf(line.data(), line.size(), format, args...);
  return line.data();
}

}  // namespace

// Order does not matter, since the larger count is always the divisor. Integer division truncates
// the share kept, so the saving rounds up: 1000 and 250 give 100 - 25000 / 1000 = 75.
unsigned PercentSaved(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t larger = a > b ? a : b;
  const std::uint64_t smaller = a > b ? b : a;
  if (larger == 0) return 0;
  if (larger > kPercentSplit) return static_cast<unsigned>(100 - smaller / (larger / 100));
  return static_cast<unsigned>(100 - (smaller * 100) / larger);
}

std::string StatisticsLine(std::uint64_t in, std::uint64_t out) {
  const unsigned percent = in != 0 ? PercentSaved(in, out) : 0;
  return Format("from%8llu to%8llu bytes %3u%%", static_cast<Count>(in), static_cast<Count>(out),
                percent);
}

std::vector<std::string> SummaryLines(std::uint64_t files, std::uint64_t in, std::uint64_t out) {
  std::vector<std::string> lines = {
      kSummaryRule, Format("total%5llu files,from%8llu to%8llu bytes", static_cast<Count>(files),
                           static_cast<Count>(in), static_cast<Count>(out))};
  // With nothing in, only the rule and the totals line are written.
  if (in == 0) return lines;
  // Equal sizes count as freed, with a difference of 0.
  const bool freed = in >= out;
  const std::uint64_t difference = freed ? in - out : out - in;
  lines.push_back(
      Format(" %3u%% %8llu bytes", PercentSaved(in, out), static_cast<Count>(difference)) +
      (freed ? kFreed : kRestored) + Format("=%6llu Kb", static_cast<Count>(difference / 1024)));
  return lines;
}

}  // namespace treatment
