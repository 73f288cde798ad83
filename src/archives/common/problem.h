// What went wrong while a reader worked on an archive: a code naming the problem and its
// arguments. The reader never words it; the application turns each code into its text.
#pragma once

#include <string>

#include "archives/common/safe_name.h"

namespace archives {

enum class ProblemCode {
  // A TAR archive's own faults.
  kTarNoMemory,              // no memory for a long name or a sparse map
  kTarLongNameCut,           // the archive ends inside a long name
  kTarAddToInvalid,          // an add found no valid archive to append to
  kTarCannotWriteMember,     // member: a target that cannot take its data
  kTarMemberCut,             // the archive ends inside a member's data
  kTarSparseMemberCut,       // the archive ends inside a sparse member's data
  kTarUnknownSparseForm,     // member: a sparse form this program does not read
  kTarDamagedSparseMap,      // member
  kTarCannotCloseMember,     // a target's close failed
  kTarCannotSetAttributes,   // a target's permissions could not be set
  kTarUnsafeName,            // member (or the name its link points to), refusal
  kTarScanNotValid,          // the scan found no valid header to start from
  kTarListNotValid,          // path: the listing found no valid archive
  // Faults of the file system and the runtime while handling a TAR archive.
  kTarCannotReadAdded,       // path: a file being added could not be read
  kTarAddedFileShrank,       // path: a file gave less than its size while being added
  kTarCannotListFolder,      // path: a folder being added could not be read
  kTarCannotAdd,             // path: a file that cannot be opened or examined
  kTarUnknownFileType,       // path: neither file nor folder
  kTarArchiveReadError,      // path
  kTarArchiveNotValid,       // path: a record the archive cannot hold
  kTarCannotWriteArchive,    // path
  kTarArchiveShortWrite,     // path
  kTarCannotStepBack,        // the archive cannot be repositioned for an add
  kTarNoRecordBuffer,        // no memory for the record buffer
  kTarArchiveReadOnly,       // path
  kTarCannotCreateArchive,   // path
  kTarArchiveMissing,        // path
  kTarCannotCloseArchive,    // path
  // ARJ.
  kArjCannotOpenArchive,     // path
  kArjReadError,             // path: a read failed or the archive ended early
  kArjNotArj,                // path
  kArjBadHeader,             // path
  kArjHeaderCrc,             // path
  kArjCannotWrite,           // member: its target cannot take its data
  kArjCannotCreate,          // member: its target cannot be created
  kArjBeginsInPreviousVolume,  // member
  kArjNameTooLong,           // member
  kArjUnsafeName,            // member, refusal
  kArjRestNotFound,          // member, path: the volume its rest was looked for in
  kArjCrcMismatch,           // member
  kArjEncryptedMember,       // member
  // ZIP.
  kZipCannotOpen,            // path
  kZipReadError,             // path
  kZipSignatureReadError,    // path
  kZipInvalidHeader,         // path
  kZipInvalidExe,            // path: a self-extractor holding no archive
  kZipNameCut,               // member: its name was longer than a name may be
  kZipEnciphered,            // member
  kZipUnsafeName,            // member, refusal
  kZipUnsupportedKept,       // member: a method not read; the existing file stays
  kZipUnsupportedMethod,     // member: a method not read; the file is left empty
  kZipCrcError,              // member
  // Changing a ZIP archive (adding, deleting): each leaves the archive as it was.
  kZipChangeCannotOpen,      // path
  kZipChangeSelfExtractor,   // path
  kZipChangeNotSound,        // path: no sound central directory
  kZipChangeReadFailed,      // path
  kZipChangeCannotCreate,    // path: no new archive beside it
  kZipChangeWriteFailed,     // path
  kZipChangeTooLarge,        // path: a member that cannot move where it must
  kZipChangeReplaceFailed,   // path
  // A file or folder given to add to a ZIP archive, named in `member`: it is not added.
  kZipAddCannotRead,
  kZipAddReadError,
  kZipAddFolderUnreadable,
  kZipAddNotAFile,
  kZipAddNameRefused,
  kZipAddTooDeep,
};

struct Problem {
  ProblemCode code;
  std::string member;  // the member's name as stored, when the problem is a member's
  std::string path;    // the archive, volume or added file the problem is about
  safe_name::Refusal refusal = safe_name::Refusal::kNone;  // why a name was refused

  bool operator==(const Problem&) const = default;
};

}  // namespace archives
