// The message boxes of the TAR subsystem: two warning boxes that join three text parts, and
// the question asked when an archive ends inside a member.
#pragma once

#include <string_view>

namespace tar {

// Texts shown by more than one operation.
inline constexpr std::string_view kNoMemoryText = "I can't allocate memory ! ";
inline constexpr std::string_view kNotValidTarText = " It 's not a valid TAR archive";

// "Brivana_TAR error": the archive's own faults.
void TarErrorBox(std::string_view first, std::string_view second, std::string_view third);
// "Brivana_TAR c error": faults of the file system and the runtime.
void TarCErrorBox(std::string_view first, std::string_view second, std::string_view third);
// The recovery question. Yes clears `archive_invalid`, No sets it. True when Yes.
bool TarAskRecovery();

}  // namespace tar
