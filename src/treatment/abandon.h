// What every engine error ends in: the output of a compression is removed; a damaged restore
// offers to keep what was restored (recovery), an enciphered one reports a key mismatch.
#pragma once

namespace treatment {

void AbandonOutput();

}  // namespace treatment
