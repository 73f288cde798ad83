/*
 * Runs each console operand as one stream, in order. The operand is opened as a named file or as
 * standard input, and the loop decides whether to restore it (test or decompress) or compress it.
 * Compressed data going to or coming from a terminal is refused unless -f is given. A new key is
 * asked once when enciphering needs one. An EngineStream then writes into a single DescriptorSink
 * on standard output or, for -t, into a CountingSink. The StreamSettings object is shared across
 * the loop, so a key asked for or learnt by a restore carries into the next operand. Tell reports
 * each result, and a closed output pipe ends the loop at once.
 */
#include "shell/console_streams.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "archives/classify.h"
#include "archives/common/safe_name.h"
#include "explorer/explorer_console.h"
#include "platform/files.h"
#include "shell/engine_stream.h"
#include "shell/tar_console.h"

namespace shell {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr const char* kStandardInputName = "stdin";

constexpr const char* kNotToTerminal =
    "brivana: compressed data not written to a terminal. Use -f to force compression.\n";
constexpr const char* kNotFromTerminal =
    "brivana: compressed data not read from a terminal. Use -f to force decompression.\n";
constexpr const char* kProblem = "brivana: %s: %s\n";
constexpr const char* kNoKey = "no key given: nothing compressed";
constexpr const char* kNotReadable =
    "not in a compressed format, nor an archive, that this program reads";

// One operand, open.
struct Input {
  std::string name;  // as the messages show it
  int fd = -1;
  // Standard input keeps 0 here unless FStat reports a positive size, so a stream whose size is 0
  // is read as one of unknown length.
  std::uint64_t size = 0;  // 0: unknown
  std::int64_t modify_time = 0;
  std::string stored_name;  // the member's name: none for standard input
  std::string_view kind;    // by content (archives/classify.h); none for standard input
  bool standard = false;
};

// Standard input's descriptor is only forgotten, never closed. A named file's descriptor is closed
// once, and since fd becomes -1 a second Close does nothing.
void Close(Input& in) {
  if (!in.standard && in.fd >= 0) files::Close(in.fd);
  in.fd = -1;
}

// Opens an operand; false after the line that says why.
bool OpenInput(const std::string& operand, Input& in) {
  if (operand == kStandardStreams) {
    in.name = kStandardInputName;
    in.fd = kStandardInput;
    in.standard = true;
    files::FileStatus status;
    if (files::FStat(kStandardInput, status) && status.size > 0)
      in.size = static_cast<std::uint64_t>(status.size);
    return true;
  }
  in.name = operand;
  files::FileStatus status;
  const char* why = nullptr;
  // The checks run in order (missing, directory, not openable), and only the first that applies is
  // printed, as in "brivana: x: is a directory: ignored".
  if (!files::Stat(operand, status)) {
    why = "no such file";
  } else if (status.is_directory) {
    why = "is a directory: ignored";
  } else if ((in.fd = files::OpenRead(operand)) < 0) {
    why = "cannot be opened";
  }
  if (why != nullptr) {
    std::fprintf(stderr, kProblem, operand.c_str(), why);
    return false;
  }
  in.size = static_cast<std::uint64_t>(status.size);
  in.modify_time = status.modify_time;
  in.stored_name = safe_name::LastComponent(operand, false);
  in.kind = archives::ClassifyByMagic(operand);
  return true;
}

// The kind a restore is told: standard input has no name to know an lzma stream by, whose
// signature is too weak alone; told to restore it, the reader takes one as its last guess.
std::string_view KindToRestore(const Input& in) {
  return in.standard ? archives::kKindLzma : in.kind;
}

// Says what became of one stream; true when it went through.
bool Tell(const Input& in, const StreamResult& result, bool compressed, bool test,
          int verbosity) {
  const char* name = in.name.c_str();
  // A failed status or a length mismatch makes the stream fail. Trailing garbage and unknown flags
  // only warn, are silenced by -q (verbosity below 0), and still count as through.
  if (!result.ok()) {
    std::fprintf(stderr, kProblem, name, StreamProblemText(result.status).c_str());
    return false;
  }
  if (result.length_differs) {
    std::fprintf(stderr, kProblem, name,
                 StreamProblemText(engine::Status::kLengthMismatch).c_str());
    return false;
  }
  if (verbosity >= 0 && result.trailing_garbage)
    std::fprintf(stderr, kProblem, name, "decompression OK, trailing garbage ignored");
  if (verbosity >= 0 && result.unknown_flags)
    std::fprintf(stderr, kProblem, name, "unknown flags, decoded all the same");
  if (verbosity > 0) {
    if (test) {
      std::fprintf(stderr, "%s:\t OK\n", name);
    } else {
      // The compressed size is passed first in both cases: bytes_out when compressing and bytes_in
      // when restoring, so the figure always compares the compressed side with the plain one.
      const double saving = compressed ? SavingPercent(result.bytes_out, result.bytes_in)
                                       : SavingPercent(result.bytes_in, result.bytes_out);
      std::fprintf(stderr, "%s:\t%5.1f%%\n", name, saving);
    }
  }
  return true;
}

// Case-insensitive suffix test, so the extension must be given in lower case. "SETUP.EXE" matches
// ".exe", but a name that is only ".exe" does not, because the name must be longer than the
// extension.
bool HasExtension(const std::string& name, std::string_view extension) {
  if (name.size() <= extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const char c = name[name.size() - extension.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != extension[i]) return false;
  }
  return true;
}

// -t on a file that is no compressed file: an archive's members (a self-extracting one
// too), or a refusal.
bool TestArchive(const Input& in, const common::Settings& settings, int verbosity) {
  // Zip and arj are known by content. A self-extracting archive is known only by its .exe name,
  // and tar by LooksLikeTar on the name.
  const bool archive = in.kind == ".zip" || in.kind == ".arj" || HasExtension(in.name, ".exe") ||
                       LooksLikeTar(in.name);
  if (!archive) {
    std::fprintf(stderr, kProblem, in.name.c_str(), kNotReadable);
    return false;
  }
  if (explorer::ConsoleTestArchive(settings, in.name) != 0) return false;
  if (verbosity > 0) std::fprintf(stderr, "%s:\t OK\n", in.name.c_str());
  return true;
}

}  // namespace

int RunStreamOperands(const std::vector<std::string>& operands, const ConsoleOptions& options,
                      const common::Settings& settings, common::Dialogue& dialogue,
                      const StandardStreams& streams) {
  const bool test = options.command == ConsoleCommand::kTest;
  StreamSettings stream_settings;
  stream_settings.level = settings.taux_compression;
  stream_settings.threads = common::CompressionThreads(settings.threads);
  stream_settings.key = settings.key_text;
  // Settled when nothing is enciphered or when the configured key may be used without asking.
  // Otherwise the first operand to be compressed asks, and its answer serves the rest.
  bool key_settled = !options.encrypt || !settings.always_ask_key;
  DescriptorSink standard_output(kStandardOutput);
  int status = 0;
  for (const std::string& operand : operands) {
    Input in;
    if (!OpenInput(operand, in)) {
      status = 1;
      continue;
    }
    // With neither -z nor -d, a named file whose content is a compressed kind is restored and
    // anything else is compressed. Standard input is compressed unless -d or -t is given. For
    // example, "a.gz" alone is restored, while "-" alone is compressed.
    const bool restore = test || options.method_choice == -1 ||
                         (!in.standard && options.method_choice == 0 &&
                          archives::IsCompressedKind(in.kind));
    // The file is closed before the archive tester reopens it by its name.
    if (test && !in.standard && !archives::IsCompressedKind(in.kind)) {
      Close(in);
      if (!TestArchive(in, settings, options.verbosity)) status = 1;
      continue;
    }
    // As gzip: compressed data is no text for a person to read, nor to type.
    const char* refusal = nullptr;
    // -t writes nothing, so neither refusal applies to it. A refusal returns 1 at once and leaves
    // the remaining operands undone.
    if (!test && !restore && streams.output_is_terminal) refusal = kNotToTerminal;
    if (!test && restore && in.standard && streams.input_is_terminal) refusal = kNotFromTerminal;
    if (refusal != nullptr && !options.force) {
      Close(in);
      std::fputs(refusal, stderr);
      return 1;
    }
    // The key is asked only on the way to compressing. A refusal stops the whole run, not just
    // this operand.
    if (!restore && !key_settled) {
      const auto key = dialogue.AskNewKey(in.name);
      if (!key) {
        Close(in);
        std::fprintf(stderr, kProblem, in.name.c_str(), kNoKey);
        return 1;
      }
      stream_settings.key = *key;
      key_settled = true;
    }
    // Only compression enciphers; a restore learns whether it needs a key from the stream itself.
    stream_settings.encipher = options.encrypt && !restore;
    EngineStream stream(in.name, dialogue, stream_settings);
    StreamResult result;
    if (test) {
      CountingSink nothing;
      result = stream.Restore(in.fd, in.size, KindToRestore(in), nothing);
    } else if (restore) {
      result = stream.Restore(in.fd, in.size, KindToRestore(in), standard_output);
    } else {
      engine::MemberSettings member;
      member.level = stream_settings.level;
      member.time_stamp = static_cast<std::uint32_t>(in.modify_time);
      member.stored_name = in.stored_name;
      result = stream.Compress(in.fd, in.size, member, standard_output);
    }
    // A key supplied during a restore becomes the starting key of the next operand.
    if (restore) stream_settings.key = stream.key();
    Close(in);
    // Checked before Tell, so the exit after a vanished reader prints nothing more.
    if (standard_output.pipe_closed()) return kExitPipeClosed;
    if (!Tell(in, result, !restore, test, options.verbosity)) status = 1;
  }
  return status;
}

}  // namespace shell
