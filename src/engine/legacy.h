// The decoders of the older single-file formats, installed by the container reader after
// the two signature bytes: LZW (".Z", 1F 9D), pack (1F 1E) and LZH (1F A0). Each reads the
// rest of the member through the engine's input buffer and returns 0 or 1.
#pragma once

namespace engine {

int RestoreLzw(int input_fd, int output_fd);
int RestorePack(int input_fd, int output_fd);
int RestoreLzh(int input_fd, int output_fd);

}  // namespace engine
