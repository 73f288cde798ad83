/*
 * Decides for each target whether extraction may overwrite it, keeping an "all" or "none" answer
 * in the object for later members. It also gives a read-only target its owner's write bit back.
 */
#include "archives/common/replace_question.h"

#include "platform/files.h"

namespace archives {
namespace {

constexpr std::uint32_t kOwnerWrite = 0200;

bool ExistingFile(const std::string& target) {
  files::FileStatus status;
  return files::Stat(target, status) && !status.is_directory;
}

}  // namespace

bool ReplaceQuestion::MayWrite(Events& events, const std::string& archive,
                               const std::string& target, const std::string& shown_name) {
  // A target that is missing or is a folder skips the question, and so does an earlier "all",
  // which makes any later "none" impossible.
  if (replace_all_ || !ExistingFile(target)) return true;
  if (replace_none_) return false;
  switch (events.AskReplace(archive, shown_name)) {
    case ReplaceAnswer::kYes: return true;
    case ReplaceAnswer::kAll:
      replace_all_ = true;
      return true;
    case ReplaceAnswer::kNone:
      replace_none_ = true;
      return false;
    case ReplaceAnswer::kNo: return false;
  }
  return false;
}

void AllowReplacing(const std::string& target) {
  files::FileStatus status;
  // 0200 is the owner-write bit. Only regular files that lack it are changed, and all other mode
  // bits are kept.
  if (files::Stat(target, status) && status.is_regular && (status.mode & kOwnerWrite) == 0)
    files::SetMode(target, status.mode | kOwnerWrite);
}

}  // namespace archives
