// The split settings and the "Go" rule shared by the split dialog and the console.
#include <cstdint>
#include <limits>

#include "platform/host.h"
#include "split/messages.h"
#include "split/split.h"

namespace split {
namespace {

constexpr const char* kBadSplitSizeText = "Bad split size";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A typed size is valid when it holds only decimal digits (blanks around them allowed) and
// fits an unsigned 32-bit number.
bool ParseTypedSize(std::string_view text, unsigned& value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  std::uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > std::numeric_limits<unsigned>::max()) return false;
  }
  value = static_cast<unsigned>(number);
  return true;
}

}  // namespace

unsigned GoPieceSize(bool other_size, unsigned preset_kb, std::string_view typed_text) {
  unsigned size = preset_kb;
  if (other_size && !ParseTypedSize(typed_text, size)) return 0;
  return size > kSmallestRefusedKb ? size : 0;
}

Split SplitGo(const Choice& choice, const std::string& path, std::string_view typed_text) {
  const unsigned size = GoPieceSize(choice.other_size, choice.piece_kb, typed_text);
  if (size == 0) {
    host::ShowBox(host::Owner::kDialog, kSplitCaption, kBadSplitSizeText,
                  host::kBoxOk | host::kBoxIconWarning);
    Split refused;
    refused.code = kSplitBadSize;
    return refused;
  }
  return SplitFile(path, size, choice.delete_input);
}

}  // namespace split
