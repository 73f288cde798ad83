// Captions and error texts shared by the split and the join.
#pragma once

namespace split {

inline constexpr const char* kSplitCaption = "Split message";
inline constexpr const char* kUnsplitErrorCaption = "UnSplit message";

inline constexpr const char* kReadErrorText = "Read error on :%s \n\n probably a disk failure";
inline constexpr const char* kWriteErrorText =
    "Write error on :%s \n\n probably a disk Full or protected";
inline constexpr const char* kCreateErrorText =
    "can' t create %s \n\n probably a disk Full or protected";

}  // namespace split
