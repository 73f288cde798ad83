#include "explorer/extraction_reports.h"

#include "common/progress.h"
#include "common/same_drive.h"
#include "platform/host.h"
#include "platform/interrupt.h"

namespace explorer {
namespace {

constexpr const char* kErrorCaption = "Brivana error";
constexpr const char* kReadErrorText = "\n\nRead error on this file, abort !";
constexpr const char* kDiskFullCaption = "Brivana Error disk full";
constexpr const char* kChangeDiskCaption = "Brivana error IV - Disk full";

}  // namespace

void ExtractionReports::Connect(engine::IoContext& io) {
  io.events = this;
  io.abort_state = &abort_state_;
  io.options.progress = [this](std::uint64_t done, std::uint64_t total, engine::ProgressKind kind) {
    DrawProgress(done, total, kind);
  };
  io.options.yield = nullptr;
}

void ExtractionReports::TakeInInterrupt() {
  if (interrupt::Received() != 0) Fail();
}

void ExtractionReports::DrawProgress(std::uint64_t done, std::uint64_t total,
                                     engine::ProgressKind kind) {
  // At each step the engine reports, a request to stop stops the extraction.
  TakeInInterrupt();
  const int percent = common::ProgressPercent(done, total,
                                              kind == engine::ProgressKind::kCompressing
                                                  ? common::kCompressProgressThreshold
                                                  : common::kDecodeProgressThreshold);
  if (percent >= 0) dialogue_.ShowProgress(percent);
}

void ExtractionReports::Report(engine::IoContext&, engine::Status status) {
  switch (status) {
    case engine::Status::kReadFailed:
      // Not damage: the reader tells what it makes of the member cut short.
      dialogue_.ShowBox(host::Owner::kMainWindow, kErrorCaption, archive_ + kReadErrorText,
                        host::kBoxOk);
      Fail();
      break;
    case engine::Status::kWriteFailed:
      WriteFailed();
      break;
    case engine::Status::kTruncated:
      Fail();
      break;
    default:
      // The readers' own decoders tell damage through the reader, not through the engine.
      break;
  }
}

// A full disk: another destination on the archive's drive, else another disk (once, while
// nothing else has stopped the extraction).
void ExtractionReports::WriteFailed() {
  if (common::SameDrive(archive_, target_)) {
    dialogue_.ShowBox(host::Owner::kMainWindow, kDiskFullCaption,
                      archive_ + " ===> " + target_ + "\n\nThere is no more place on this disk \n" +
                          "choose another destination for this file \n\n",
                      host::kBoxOk | host::kBoxIconWarning);
  } else if (abort_state_.load(std::memory_order_relaxed) != engine::IoContext::kStopState) {
    dialogue_.ShowBox(host::Owner::kMainWindow, kChangeDiskCaption,
                      target_ + "\n :There is no more place on \nthe destination drive =>   " +
                          "\n\n change the disk and click on <OK>\n     You will have to add "
                          "the file : \n" +
                          archive_ + "\n On this new disk \n",
                      host::kBoxOk);
  }
  Fail();
}

}  // namespace explorer
