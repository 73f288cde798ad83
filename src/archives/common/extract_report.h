// What one extraction request did, handed back to its caller: the reports have already told
// the user about each problem; the report lets the caller judge the request as a whole (the
// console's exit status, a summary) without asking the engine's state.
#pragma once

namespace archives {

struct ExtractReport {
  // Members left unwritten: an unsafe or unusable name, enciphered, a method or type this
  // program does not extract, a target that cannot be created.
  int refused = 0;
  // Members written but not whole or not right: a CRC that does not match, data cut short
  // by the archive's end, a failed read or write, a header too damaged to be read.
  int damaged = 0;
  // The archive itself could not be read through (not opened, invalid, a full disk).
  bool archive_failed = false;

  // Nothing could be extracted from the archive.
  static ExtractReport ArchiveFailed() {
    ExtractReport report;
    report.archive_failed = true;
    return report;
  }

  bool Failed() const { return refused > 0 || damaged > 0 || archive_failed; }

  ExtractReport& operator+=(const ExtractReport& other) {
    refused += other.refused;
    damaged += other.damaged;
    archive_failed = archive_failed || other.archive_failed;
    return *this;
  }
};

}  // namespace archives
