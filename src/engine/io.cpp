#include "engine/io.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/cipher.h"
#include "engine/crc32.h"
#include "platform/files.h"
#include "platform/host.h"
#include "shell/progress.h"
#include "treatment/abandon.h"
#include "treatment/state.h"

namespace engine {

Io io;

namespace {

using treatment::state;

constexpr const char* kDiskFullCaption = "Brivana Error disk full";
constexpr const char* kChangeDiskCaption = "Brivana error IV - Disk full";
constexpr const char* kErrorCaption = "Brivana error";
constexpr const char* kReadErrorText = "\n\nRead error on this file, abort !";

// Closes and deletes the output of the current treatment, if it is still open.
void DropOutput() {
  if (io.output_fd >= 0) {
    files::Close(io.output_fd);
    io.output_fd = -1;
  }
  files::Remove(state.output_name.str());
}

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Drive letters when both paths have one; otherwise (relative or POSIX paths, whose first
// characters say nothing) the devices of the input and of the output's directory.
bool SameDrive(const std::string& input, const std::string& output) {
  if (HasDriveLetter(input) && HasDriveLetter(output))
    return std::tolower(static_cast<unsigned char>(input[0])) ==
           std::tolower(static_cast<unsigned char>(output[0]));
  std::size_t cut = output.size();
  while (cut > 0 && !host::IsPathSeparator(output[cut - 1])) --cut;
  const std::string directory = cut == 0 ? "." : output.substr(0, cut);
  files::FileStatus in;
  files::FileStatus out;
  if (!files::Stat(input, in) || !files::Stat(directory, out)) return true;
  return in.device == out.device;
}

}  // namespace

void ResetIo() { io = Io{}; }

void ResetCounters() {
  io.output_count = 0;
  io.input_position = 0;
  io.input_count = 0;
  io.bytes_read = 0;
  io.bytes_written = 0;
}

int FillInput(bool accept_end) {
  if (io.allowance_reset) io.read_allowance = kDefaultReadAllowance;
  io.input_count = 0;
  io.input_position = 0;
  bool read_error = false;
  while (io.input_count < kInputBufferSize && io.read_allowance > 0) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(kInputBufferSize - io.input_count, io.read_allowance));
    const long n = io.input_fd >= 0 ? files::Read(io.input_fd, &io.input[io.input_count], want)
                                    : 0;
    if (n < 0) read_error = true;
    if (n <= 0) break;
    io.input_count += static_cast<std::size_t>(n);
    io.read_allowance -= static_cast<std::uint64_t>(n);
  }
  if (read_error) {
    ReadErrorReport();
    io.input_count = 0;
    return -1;
  }
  if (state.encrypted_input && io.input_count > 0) DecipherBuffer(io.input.data(), io.input_count);
  if (io.input_count == 0) {
    if (accept_end || io.end_of_input_accepted) return -1;
    treatment::AbandonOutput();
    treatment::SetAbortState(treatment::kAbortError);
    return 1;
  }
  io.bytes_read += io.input_count;
  io.input_position = 1;
  const int percent = shell::ProgressPercent(io.bytes_read, io.input_size);
  if (percent >= 0) shell::DrawProgress(percent);
  return io.input[0];
}

void ReadErrorReport() {
  // Never taken as the end of the file: a short copy must not pass for a whole one.
  if (state.abort_state != treatment::kAbortError) ErrorReport(kReadErrorText);
  treatment::SetAbortState(treatment::kAbortError);
}

void FlushOutput() {
  if (io.output_count == 0) return;
  if (state.abort_state == treatment::kAbortError) {
    io.output_count = 0;  // the output is abandoned; keep later puts inside the buffer
    return;
  }
  if (EncipherSwitchOn()) EncipherBuffer(io.output.data(), io.output_count);
  WriteBuffer(io.output_fd, io.output.data(), io.output_count);
  io.bytes_written += io.output_count;
  io.output_count = 0;
}

void FlushWindow(std::size_t count) { FlushWindowRange(0, count); }

void FlushWindowRange(std::size_t start, std::size_t count) {
  if (state.abort_state == treatment::kAbortError || count == 0) return;
  UpdateCrc(&io.window[start], count);
  WriteBuffer(io.output_fd, &io.window[start], count);
  io.bytes_written += count;
}

void WriteBuffer(int fd, const std::uint8_t* bytes, std::size_t count) {
  if (state.abort_state == treatment::kAbortError) return;
  while (count > 0) {
    const long n = files::Write(fd, bytes, count);
    if (n < 0) break;
    if (n == 0) break;  // no progress: the disk is full
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  if (count == 0) return;

  DropOutput();
  const std::string input = state.input_name.str();
  const std::string output = state.output_name.str();
  if (SameDrive(input, output)) {
    host::ShowBox(host::Owner::kMainWindow, kDiskFullCaption,
                     input + " ===> " + output + "\n\nThere is no more place on this disk \n" +
                         "choose another destination for this file \n\n",
                     host::kBoxOk | host::kBoxIconWarning);
  } else {
    ChangeDiskReport();
  }
  io.disk_full = true;
  treatment::SetAbortState(treatment::kAbortError);
  state.remove_output = false;
  state.run_failed = true;
}

std::uint32_t UpdateCrc(const std::uint8_t* bytes, std::size_t count) {
  if (bytes == nullptr) {
    io.crc_register = 0xFFFFFFFFu;
    return 0;
  }
  io.crc_register = ~Crc32(~io.crc_register, bytes, count);
  return ~io.crc_register;
}

void ErrorReport(std::string_view text) {
  host::ShowBox(host::Owner::kMainWindow, kErrorCaption,
                   state.input_name.str() + std::string(text), host::kBoxOk);
  treatment::AbandonOutput();
}

void ChangeDiskReport() {
  if (state.abort_state == treatment::kAbortError) return;
  const std::string input = state.input_name.str();
  const std::string output = state.output_name.str();
  host::ShowBox(host::Owner::kMainWindow, kChangeDiskCaption,
                   output + "\n :There is no more place on \nthe destination drive =>   " +
                       "\n\n change the disk and click on <OK>\n     You will have to add the "
                       "file : \n" +
                       input + "\n On this new disk \n",
                   host::kBoxOk);
  DropOutput();
  state.remove_output = false;
  state.run_failed = true;
}

}  // namespace engine
