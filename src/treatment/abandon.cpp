/*
 * Ends a failed engine run using the shared `state` and `engine_link`: when the run asks for its
 * output to be removed, the engine's output is closed first. A compression's output file is then
 * removed. A restore is handled once per file: an enciphered input gets a key-mismatch box, and
 * any other input gets a question on keeping the partly restored output, whose answer goes into
 * `state.recovered` and the log.
 */
#include "treatment/abandon.h"

#include <string>

#include "platform/files.h"
#include "platform/host.h"
#include "treatment/driver.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace treatment {
namespace {

constexpr const char* kDecryptionCaption = "Decryption error";
constexpr const char* kDecryptionText =
    " Brivana alert message :\n\nEncrypted file\nand the key you give me  \ndoes not "
    "correspond \n\nSorry , I can 't restore this file\n\n ";
constexpr const char* kRecoveryCaption = "decompression ERROR ";
constexpr const char* kThirsty = "thirsty compressed file ";
constexpr const char* kPartlyRecovered = "partly recovered ";
constexpr const char* kNotRecovered = " not recovered";

}  // namespace

void AbandonOutput() {
  if (!state.remove_output) return;
  engine_link.output.Close();
  if (!state.restoring) {
    AbandonOutputFile();
    return;
  }
  // abandon_handled keeps later calls during the same restore from showing a second box.
  if (state.abandon_handled) return;
  state.abandon_handled = true;
  // An enciphered input returns after its box, without the recovery question.
  if (state.encrypted_input) {
    host::ShowBox(host::Owner::kMainWindow, kDecryptionCaption, kDecryptionText,
                     host::kBoxOk | host::kBoxIconWarning);
    return;
  }
  const std::string question = " Error when decompressing the file : \n" +
                               state.input_name.str() +
                               "\n is corrupted .\n Do you want to try to recover it :\n" +
                               state.output_name.str() +
                               "\n\n ATTENTION !! This file is thirsty \n if it's an executable "
                               "it will be \n out of order ! \n";
  const int answer = host::ShowBox(host::Owner::kMainWindow, kRecoveryCaption, question,
                                      host::kBoxYesNo | host::kBoxIconWarning);
  // On Yes the output stays and the log says partly recovered; on No it is removed and the log
  // says not recovered.
  state.recovered = answer == host::kAnswerYes;
  if (!state.recovered) AbandonOutputFile();
  host::LogAdd(std::string(kThirsty) + (state.recovered ? kPartlyRecovered : kNotRecovered),
               host::LogKind::kProblem);
}

}  // namespace treatment
