/*
 * Turns each archive problem code and its path, member or refusal into the caption, text and
 * button style of a message box. Three builders shape the text, one per format family. TAR boxes
 * join three parts under one of two captions. ARJ boxes put a text over its argument and show no
 * icon. ZIP boxes put two lines under one caption with a warning icon. RefusalText words the
 * reason a name was refused and is used inside the unsafe-name boxes. A code value matching no
 * case gives an empty box.
 */
#include "explorer/problem_texts.h"

#include <array>

#include "platform/host.h"

namespace explorer {
namespace {

using archives::Problem;
using archives::ProblemCode;

// The first caption serves problems found in the archive's content (TarArchive). The second serves
// problems met while reading, writing or creating files (TarSystem).
constexpr std::string_view kTarErrorCaption = "Brivana_TAR error";
constexpr std::string_view kTarSystemCaption = "Brivana_TAR c error";
constexpr std::string_view kArjCaption = "Brivana_ARJ error ";
constexpr std::string_view kZipCaption = "Brivana_ZIP error";
// Host box flags, combined bitwise: an OK button and a warning icon.
constexpr unsigned kWarning = host::kBoxOk | host::kBoxIconWarning;

constexpr std::string_view kTarNoMemory = "I can't allocate memory ! ";
constexpr std::string_view kTarNotValid = " It 's not a valid TAR archive";
constexpr std::string_view kTarCannotWrite = "Impossible to write on file :";
constexpr std::string_view kTarUnknownSparseForm =
    "Sparse file stored in a form this program does not read, member not extracted :";
constexpr std::string_view kTarDamagedSparseMap =
    "Damaged sparse file map, member not extracted :";
constexpr std::string_view kTarUnsafeName = "Unsafe name in the archive, member not extracted :";
constexpr std::string_view kTarFolderError = "Impossible to open directory: error on TAR file :";
constexpr std::string_view kTarCannotAdd = "Impossible to add file :";
// This text is shared by the read-only and missing-archive boxes; their third part tells which
// case it is.
constexpr std::string_view kTarCannotOpen = "I can't open  :";

constexpr std::string_view kArjCannotOpen = "Can't open :";
constexpr std::string_view kArjEncrypted =
    "Encrypted ARJ file \n Brivana cannot decrypt \n   the ARJ type file \n        if you "
    "don't know the ARJ key \nof this file use BreakARJ \n\nTip :\nCrypt your files with "
    "Brivana \nit's more secure !!\n";

constexpr std::string_view kZipReadError = "Read ERROR on :";
constexpr std::string_view kZipEnciphered =
    "Encrypted ZIP file \n Brivana cannot decrypt \n  the ZIP type file \n if you don't know "
    "the ZIP key \n of this file use ZIPcrack \n\n Tip :\nCrypt your files with Brivana \nit's "
    "more secure !!\n";

// A TAR box: each of its three parts ends its own line.
ProblemBox Tar(std::string_view caption, std::string_view first, std::string_view second,
               std::string_view third) {
  // Each part gets " \n" even when it is empty. A one-part box therefore ends in two blank lines:
  // TarArchive(kTarNoMemory) gives the text followed by " \n \n \n".
  std::string text;
  for (const std::string_view part : {first, second, third}) {
    text += part;
    text += " \n";
  }
  return {caption, text, kWarning};
}

// The defaults let callers pass one, two or three parts.
ProblemBox TarArchive(std::string_view first, std::string_view second = {},
                      std::string_view third = {}) {
  return Tar(kTarErrorCaption, first, second, third);
}

ProblemBox TarSystem(std::string_view first, std::string_view second = {},
                     std::string_view third = {}) {
  return Tar(kTarSystemCaption, first, second, third);
}

// An ARJ box: the text, then its argument on the next line.
ProblemBox Arj(std::string_view text, std::string_view argument) {
  // Unlike the TAR and ZIP builders, this one uses the OK-only style with no warning icon.
  std::string whole(text);
  whole += " \n";
  whole += argument;
  return {kArjCaption, whole, host::kBoxOk};
}

// A ZIP box: two lines, the archive's faults with its path last, a member's with its name first.
ProblemBox Zip(std::string_view first, std::string_view second) {
  // Only a bare '\n' joins the two parts, and no newline is added at the end.
  std::string text(first);
  text += '\n';
  text += second;
  return {kZipCaption, text, kWarning};
}

}  // namespace

// The caption views one of the constant captions above, which last for the whole program, so the
// returned box does not depend on `p` for its caption.
ProblemBox ProblemBoxOf(const Problem& p) {
  switch (p.code) {
    case ProblemCode::kTarNoMemory: return TarArchive(kTarNoMemory);
    case ProblemCode::kTarLongNameCut: return TarArchive(" Bad EOF on TAR ! ");
    case ProblemCode::kTarAddToInvalid: return TarArchive(kTarNotValid);
    case ProblemCode::kTarCannotWriteMember: return TarArchive(kTarCannotWrite, p.member);
    case ProblemCode::kTarMemberCut: return TarArchive(" BAD EOF on archive ");
    case ProblemCode::kTarSparseMemberCut: return TarArchive(" BAD EOF on archive TAR ! ");
    case ProblemCode::kTarUnknownSparseForm: return TarArchive(kTarUnknownSparseForm, p.member);
    case ProblemCode::kTarDamagedSparseMap: return TarArchive(kTarDamagedSparseMap, p.member);
    // This box uses neither the path nor the member.
    case ProblemCode::kTarCannotCloseMember: return TarArchive(" Error", "?", " ");
    case ProblemCode::kTarCannotSetAttributes:
      return TarArchive("Impossible to change file attributs :");
    case ProblemCode::kTarUnsafeName:
      // The third line is the refusal reason, for example "the name is an absolute path".
      return TarArchive(kTarUnsafeName, p.member, RefusalText(p.refusal));
    case ProblemCode::kTarScanNotValid: return TarArchive(" Is not a valid TAR archive");
    // Here the path comes first, so the box reads as the path followed by the not-valid sentence.
    case ProblemCode::kTarListNotValid: return TarArchive(p.path, kTarNotValid);
    case ProblemCode::kTarCannotReadAdded: return TarSystem("Read Error", "", p.path);
    case ProblemCode::kTarAddedFileShrank: return TarSystem(kTarFolderError, p.path, " ");
    case ProblemCode::kTarCannotListFolder: return TarSystem(kTarFolderError, p.path);
    case ProblemCode::kTarCannotAdd: return TarSystem(kTarCannotAdd, p.path);
    case ProblemCode::kTarUnknownFileType: return TarSystem("Unknow file type , ignore .", p.path);
    case ProblemCode::kTarArchiveReadError: return TarSystem("error 215 on :", p.path);
    // The empty first part makes the box open with a blank line.
    case ProblemCode::kTarArchiveNotValid: return TarSystem("", " archive not valid", p.path);
    case ProblemCode::kTarCannotWriteArchive: return TarSystem("I can't write on :", p.path);
    // The archive path stands first, and the message follows on the next line.
    case ProblemCode::kTarArchiveShortWrite: return TarSystem(p.path, " only wrote bytes ", " ");
    case ProblemCode::kTarCannotStepBack:
      return TarSystem(" I can't add this file to the archive\n\nread only file");
    case ProblemCode::kTarNoRecordBuffer: return TarSystem(" Error 216 ", " ");
    case ProblemCode::kTarArchiveReadOnly:
      return TarSystem(kTarCannotOpen, p.path, "file : 'read only'");
    case ProblemCode::kTarCannotCreateArchive:
      return TarSystem("I can't create :", p.path, "ERREUR ");
    case ProblemCode::kTarArchiveMissing:
      return TarSystem(kTarCannotOpen, p.path, "file does not exist");
    case ProblemCode::kTarCannotCloseArchive: return TarSystem(" I can't close  :", p.path);
    case ProblemCode::kArjCannotOpenArchive: return Arj(kArjCannotOpen, p.path);
    case ProblemCode::kArjReadError:
      return Arj("Can't read file or unexpected end of file", p.path);
    // Reversed order: the path comes first and the sentence sits below it.
    case ProblemCode::kArjNotArj: return Arj(p.path, "is Not an ARJ archive ");
    case ProblemCode::kArjBadHeader: return Arj("Bad header", p.path);
    case ProblemCode::kArjHeaderCrc: return Arj("Header CRC error!", p.path);
    case ProblemCode::kArjCannotWrite:
      return Arj("Can't write file. Disk full? or protected?", p.member);
    case ProblemCode::kArjCannotCreate: return Arj(kArjCannotOpen, p.member);
    case ProblemCode::kArjBeginsInPreviousVolume:
      return Arj("This member begins in the previous volume: extract it from there", p.member);
    case ProblemCode::kArjNameTooLong: return Arj("Name too long, member not extracted", p.member);
    case ProblemCode::kArjUnsafeName:
      // The reason follows the colon on the first line, and the member's name goes on the line
      // below.
      return Arj("Member not extracted: " + std::string(RefusalText(p.refusal)), p.member);
    case ProblemCode::kArjRestNotFound:
      // The volume's path is built into the sentence, and the member's name goes on the next line.
      return Arj("The rest of this member is not in the volume " + p.path +
                     ", member not extracted",
                 p.member);
    case ProblemCode::kArjCrcMismatch:
      return Arj("CRC error! The extracted file is damaged", p.member);
    case ProblemCode::kArjEncryptedMember:
      // Built directly, not through Arj: the member's name comes first, then the multi-line text,
      // and this ARJ box alone gets the warning icon.
      return {kArjCaption, p.member + '\n' + std::string(kArjEncrypted), kWarning};
    case ProblemCode::kZipCannotOpen: return Zip("Can't open input file: ", p.path);
    case ProblemCode::kZipReadError: return Zip(kZipReadError, p.path);
    case ProblemCode::kZipSignatureReadError: return Zip("readerror on :  ", p.path);
    case ProblemCode::kZipInvalidHeader: return Zip(" Invalid Zipfile Header ", p.path);
    case ProblemCode::kZipInvalidExe:
      return Zip(" Invalid EXE Zipfile or Arjfile Header ", p.path);
    case ProblemCode::kZipNameCut:
      // ZIP problems about one member put its name first and the explanation on the second line.
      return Zip(p.member,
                 "This name is longer than 255 bytes: only its first 255 bytes are kept.");
    // The member's name stands above a text that carries its own line breaks.
    case ProblemCode::kZipEnciphered: return Zip(p.member, kZipEnciphered);
    case ProblemCode::kZipUnsafeName:
      return Zip(p.member, "This name is refused, the file is not extracted: " +
                               std::string(RefusalText(p.refusal)));
    case ProblemCode::kZipUnsupportedKept:
      return Zip(p.member,
                 "This compression method is not supported: the existing file is left as it "
                 "was.");
    case ProblemCode::kZipUnsupportedMethod:
      return Zip(p.member, "This compression method is not supported: the file is left empty.");
    case ProblemCode::kZipCrcError:
      return Zip(p.member,
                 "CRC error: this file is damaged in the archive.\nWhat could be extracted has "
                 "been kept.");
    // Problems about changing the archive as a whole name the text first and put the archive's
    // path last.
    case ProblemCode::kZipChangeCannotOpen:
      return Zip("This archive cannot be opened: it is left as it was.", p.path);
    case ProblemCode::kZipChangeSelfExtractor:
      return Zip("This archive is a self-extractor: brivana does not change it.", p.path);
    case ProblemCode::kZipChangeNotSound:
      return Zip("This ZIP archive has no sound central directory: brivana does not change it.", p.path);
    case ProblemCode::kZipChangeReadFailed:
      return Zip("This archive could not be read: it is left as it was.", p.path);
    case ProblemCode::kZipChangeCannotCreate:
      return Zip("No new archive can be made in this folder: the archive is left as it was.", p.path);
    case ProblemCode::kZipChangeWriteFailed:
      return Zip("The new archive could not be written (the disk may be full): the archive is left as it was.", p.path);
    case ProblemCode::kZipChangeTooLarge:
      return Zip("A member cannot be moved where the new archive needs it: the archive is left as it was.", p.path);
    // Problems about adding files put the file's name first, as member problems do.
    case ProblemCode::kZipAddCannotRead:
      return Zip(p.member, "This file cannot be read: it is not added.");
    case ProblemCode::kZipAddReadError:
      return Zip(p.member, "This file could not be read through: it is not added.");
    case ProblemCode::kZipAddFolderUnreadable:
      return Zip(p.member, "This folder cannot be read: what it holds is not added.");
    case ProblemCode::kZipAddNotAFile:
      return Zip(p.member, "This is neither a file nor a folder: it is not added.");
    case ProblemCode::kZipAddNameRefused:
      return Zip(p.member, "This name cannot be stored in a ZIP archive: it is not added.");
    case ProblemCode::kZipAddTooDeep:
      return Zip(p.member, "Folders inside one another go too deep here: what this one holds is not added.");
    case ProblemCode::kZipChangeReplaceFailed:
      return Zip("The new archive could not take the old one's place: the archive is left as it was.", p.path);
  }
  // Reached only by a value that matches no case: the box has an empty caption, empty text and
  // style 0.
  return {};
}

// kNone gives an empty reason. A value that matches no case also gives an empty reason.
std::string_view RefusalText(safe_name::Refusal refusal) {
  switch (refusal) {
    case safe_name::Refusal::kNone: return "";
    case safe_name::Refusal::kEmpty: return "the name is empty";
    case safe_name::Refusal::kParentComponent:
      return "the name climbs out of the destination (\"..\")";
    case safe_name::Refusal::kAbsolute: return "the name is an absolute path";
    case safe_name::Refusal::kDrivePrefix: return "the name carries a drive letter";
  }
  return "";
}

}  // namespace explorer
