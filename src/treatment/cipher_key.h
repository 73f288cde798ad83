// The key of a run that enciphers. Unless the user chose to encipher with the key already
// set (the setup's "Always ask for the key" unticked, or the console's --key), the key is
// asked before the run's first compressed file, so that nothing is enciphered with a key
// the user never chose.
#pragma once

namespace treatment {

enum class RunKey { kUnasked, kGiven, kRefused };

// True when the current file may be compressed: the cipher is off, the key is not to be
// asked, or it was given for this run (and is now the engine's). False when none was given
// (cancelled, or refused after a box): the file is to be left as it is.
bool SettleCipherKey();

}  // namespace treatment
