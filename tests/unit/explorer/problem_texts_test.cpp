// Every problem a reader reports, worded as the user has always seen it: caption, text (byte
// for byte) and the box's buttons and icon.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "archives/common/problem.h"
#include "explorer/problem_texts.h"
#include "platform/host.h"

namespace {

using archives::Problem;
using archives::ProblemCode;
using safe_name::Refusal;

// Style of every TAR and ZIP box: the OK button with the warning icon. ARJ boxes use host::kBoxOk
// alone, except the encrypted-member box, which also takes this style.
constexpr unsigned kWarning = host::kBoxOk | host::kBoxIconWarning;
// Captions are compared byte for byte, so spacing counts: kArj carries a trailing space and the
// other three do not.
constexpr const char* kTar = "Brivana_TAR error";
// Second TAR caption, expected from kTarCannotReadAdded through kTarCannotCloseArchive, the
// problems about added files, folders and the archive file itself.
constexpr const char* kTarSystem = "Brivana_TAR c error";
constexpr const char* kArj = "Brivana_ARJ error ";
constexpr const char* kZip = "Brivana_ZIP error";

// One expected box: the problem handed to ProblemBoxOf and the caption, text and style it must
// yield. text is a std::string so a case can build it by concatenation, as the encrypted-member
// cases do.
struct Case {
  Problem problem;
  const char* caption;
  std::string text;
  unsigned style;
};

// Builders for the three shapes of Problem the readers report: a bare code, a code with a member
// name (and optionally why that name was refused), and a code with a file path. Fields not named
// in a designated initializer keep their default member values.
Problem Code(ProblemCode code) { return {.code = code}; }
Problem Member(ProblemCode code, const char* member, Refusal refusal = Refusal::kNone) {
  return {.code = code, .member = member, .refusal = refusal};
}
Problem Path(ProblemCode code, const char* path) { return {.code = code, .path = path}; }

// Shared tail of the encrypted-ARJ box; the expected text is the member name, a newline, then this
// block.
const std::string kArjEncrypted =
    "Encrypted ARJ file \n Brivana cannot decrypt \n   the ARJ type file \n        if you "
    "don't know the ARJ key \nof this file use BreakARJ \n\nTip :\nCrypt your files with "
    "Brivana \nit's more secure !!\n";
// Same arrangement for the enciphered-ZIP box: the member name and a newline come first.
const std::string kZipEnciphered =
    "Encrypted ZIP file \n Brivana cannot decrypt \n  the ZIP type file \n if you don't know "
    "the ZIP key \n of this file use ZIPcrack \n\n Tip :\nCrypt your files with Brivana \nit's "
    "more secure !!\n";

// Checks every code's box in one table, so a change to any wording, caption or style fails the
// case named by its code.
TEST(ProblemTexts, EveryCodeKeepsItsBox) {
  using C = ProblemCode;
  // The place of the member or path differs by reader: TAR texts put it on its own line after a
  // lead-in, ARJ texts end with it, ZIP path texts end with the path and ZIP member texts start
  // with the member. The three unsafe-name cases also show where the RefusalText phrase goes: TAR
  // after the name, ARJ after the lead-in with the name last, ZIP at the very end.
  // kArjRestNotFound is the one case that fills both member and path: the volume path sits inside
  // the sentence and the member name comes last.
  const Case cases[] = {
      {Code(C::kTarNoMemory), kTar, "I can't allocate memory !  \n \n \n", kWarning},
      {Code(C::kTarLongNameCut), kTar, " Bad EOF on TAR !  \n \n \n", kWarning},
      {Code(C::kTarAddToInvalid), kTar, " It 's not a valid TAR archive \n \n \n", kWarning},
      {Member(C::kTarCannotWriteMember, "m.txt"), kTar,
       "Impossible to write on file : \nm.txt \n \n", kWarning},
      {Code(C::kTarMemberCut), kTar, " BAD EOF on archive  \n \n \n", kWarning},
      {Code(C::kTarSparseMemberCut), kTar, " BAD EOF on archive TAR !  \n \n \n", kWarning},
      {Member(C::kTarUnknownSparseForm, "s"), kTar,
       "Sparse file stored in a form this program does not read, member not extracted : \ns \n \n",
       kWarning},
      {Member(C::kTarDamagedSparseMap, "s"), kTar,
       "Damaged sparse file map, member not extracted : \ns \n \n", kWarning},
      {Code(C::kTarCannotCloseMember), kTar, " Error \n? \n  \n", kWarning},
      {Code(C::kTarCannotSetAttributes), kTar, "Impossible to change file attributs : \n \n \n",
       kWarning},
      {Member(C::kTarUnsafeName, "../x", Refusal::kParentComponent), kTar,
       "Unsafe name in the archive, member not extracted : \n../x \n"
       "the name climbs out of the destination (\"..\") \n",
       kWarning},
      {Code(C::kTarScanNotValid), kTar, " Is not a valid TAR archive \n \n \n", kWarning},
      {Path(C::kTarListNotValid, "a.tar"), kTar, "a.tar \n It 's not a valid TAR archive \n \n",
       kWarning},
      {Path(C::kTarCannotReadAdded, "f"), kTarSystem, "Read Error \n \nf \n", kWarning},
      {Path(C::kTarAddedFileShrank, "f"), kTarSystem,
       "Impossible to open directory: error on TAR file : \nf \n  \n", kWarning},
      {Path(C::kTarCannotListFolder, "d"), kTarSystem,
       "Impossible to open directory: error on TAR file : \nd \n \n", kWarning},
      {Path(C::kTarCannotAdd, "f"), kTarSystem, "Impossible to add file : \nf \n \n", kWarning},
      {Path(C::kTarUnknownFileType, "p"), kTarSystem, "Unknow file type , ignore . \np \n \n",
       kWarning},
      {Path(C::kTarArchiveReadError, "a.tar"), kTarSystem, "error 215 on : \na.tar \n \n",
       kWarning},
      {Path(C::kTarArchiveNotValid, "a.tar"), kTarSystem, " \n archive not valid \na.tar \n",
       kWarning},
      {Path(C::kTarCannotWriteArchive, "a.tar"), kTarSystem, "I can't write on : \na.tar \n \n",
       kWarning},
      {Path(C::kTarArchiveShortWrite, "a.tar"), kTarSystem, "a.tar \n only wrote bytes  \n  \n",
       kWarning},
      {Code(C::kTarCannotStepBack), kTarSystem,
       " I can't add this file to the archive\n\nread only file \n \n \n", kWarning},
      {Code(C::kTarNoRecordBuffer), kTarSystem, " Error 216  \n  \n \n", kWarning},
      {Path(C::kTarArchiveReadOnly, "a.tar"), kTarSystem,
       "I can't open  : \na.tar \nfile : 'read only' \n", kWarning},
      {Path(C::kTarCannotCreateArchive, "a.tar"), kTarSystem,
       "I can't create : \na.tar \nERREUR  \n", kWarning},
      {Path(C::kTarArchiveMissing, "a.tar"), kTarSystem,
       "I can't open  : \na.tar \nfile does not exist \n", kWarning},
      {Path(C::kTarCannotCloseArchive, "a.tar"), kTarSystem, " I can't close  : \na.tar \n \n",
       kWarning},
      {Path(C::kArjCannotOpenArchive, "a.arj"), kArj, "Can't open : \na.arj", host::kBoxOk},
      {Path(C::kArjReadError, "a.arj"), kArj, "Can't read file or unexpected end of file \na.arj",
       host::kBoxOk},
      {Path(C::kArjNotArj, "a.arj"), kArj, "a.arj \nis Not an ARJ archive ", host::kBoxOk},
      {Path(C::kArjBadHeader, "a.arj"), kArj, "Bad header \na.arj", host::kBoxOk},
      {Path(C::kArjHeaderCrc, "a.arj"), kArj, "Header CRC error! \na.arj", host::kBoxOk},
      {Member(C::kArjCannotWrite, "m"), kArj, "Can't write file. Disk full? or protected? \nm",
       host::kBoxOk},
      {Member(C::kArjCannotCreate, "m"), kArj, "Can't open : \nm", host::kBoxOk},
      {Member(C::kArjBeginsInPreviousVolume, "m"), kArj,
       "This member begins in the previous volume: extract it from there \nm", host::kBoxOk},
      {Member(C::kArjNameTooLong, "m"), kArj, "Name too long, member not extracted \nm",
       host::kBoxOk},
      {Member(C::kArjUnsafeName, "/m", Refusal::kAbsolute), kArj,
       "Member not extracted: the name is an absolute path \n/m", host::kBoxOk},
      {{.code = C::kArjRestNotFound, .member = "m", .path = "a.a01"}, kArj,
       "The rest of this member is not in the volume a.a01, member not extracted \nm",
       host::kBoxOk},
      {Member(C::kArjCrcMismatch, "m"), kArj, "CRC error! The extracted file is damaged \nm",
       host::kBoxOk},
      {Member(C::kArjEncryptedMember, "m"), kArj, "m\n" + kArjEncrypted, kWarning},
      {Path(C::kZipCannotOpen, "a.zip"), kZip, "Can't open input file: \na.zip", kWarning},
      {Path(C::kZipReadError, "a.zip"), kZip, "Read ERROR on :\na.zip", kWarning},
      {Path(C::kZipSignatureReadError, "a.zip"), kZip, "readerror on :  \na.zip", kWarning},
      {Path(C::kZipInvalidHeader, "a.zip"), kZip, " Invalid Zipfile Header \na.zip", kWarning},
      {Path(C::kZipInvalidExe, "a.exe"), kZip, " Invalid EXE Zipfile or Arjfile Header \na.exe",
       kWarning},
      {Member(C::kZipNameCut, "m"), kZip,
       "m\nThis name is longer than 255 bytes: only its first 255 bytes are kept.", kWarning},
      {Member(C::kZipEnciphered, "m"), kZip, "m\n" + kZipEnciphered, kWarning},
      {Member(C::kZipUnsafeName, "C:x", Refusal::kDrivePrefix), kZip,
       "C:x\nThis name is refused, the file is not extracted: the name carries a drive letter",
       kWarning},
      {Member(C::kZipUnsupportedKept, "m"), kZip,
       "m\nThis compression method is not supported: the existing file is left as it was.",
       kWarning},
      {Member(C::kZipUnsupportedMethod, "m"), kZip,
       "m\nThis compression method is not supported: the file is left empty.", kWarning},
      {Member(C::kZipCrcError, "m"), kZip,
       "m\nCRC error: this file is damaged in the archive.\nWhat could be extracted has been "
       "kept.",
       kWarning},
  };
  // Collects each distinct code seen. The set ignores duplicates, and the size check after the
  // loop compares the count with kZipCrcError's value plus one, so with codes numbered from zero
  // any code left out of the table fails it.
  std::set<ProblemCode> covered;
  for (const Case& c : cases) {
    // Labels any failure below with the numeric code of the case.
    SCOPED_TRACE(static_cast<int>(c.problem.code));
    // ProblemBoxOf is the only call under test: one Problem in, one caption, text and style out.
    const explorer::ProblemBox box = explorer::ProblemBoxOf(c.problem);
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.style, c.style);
    covered.insert(c.problem.code);
  }
  // Every code from the first to the last has its case.
  EXPECT_EQ(covered.size(), static_cast<std::size_t>(C::kZipCrcError) + 1);
}

// RefusalText gives the reason phrase for each Refusal; the non-empty phrases are the ones the
// unsafe-name boxes in the table above embed.
TEST(ProblemTexts, EveryRefusalHasItsReason) {
  EXPECT_EQ(explorer::RefusalText(Refusal::kNone), "");
  EXPECT_EQ(explorer::RefusalText(Refusal::kEmpty), "the name is empty");
  EXPECT_EQ(explorer::RefusalText(Refusal::kParentComponent),
            "the name climbs out of the destination (\"..\")");
  EXPECT_EQ(explorer::RefusalText(Refusal::kAbsolute), "the name is an absolute path");
  EXPECT_EQ(explorer::RefusalText(Refusal::kDrivePrefix), "the name carries a drive letter");
}

}  // namespace
