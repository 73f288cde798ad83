// The split-piece join: the input is cut into up to three piece files (the first byte says
// where), and the join starts from the first. With nobody to answer, only pieces found
// beside the first one by their expected names are joined. The joined file must stay in the
// scratch folder whatever name the piece headers carry.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scratch.h"
#include "platform/temporary.h"
#include "split/piece_header.h"
#include "split/split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_scratch::BeginRun();

  // Pieces are named as the join looks for them: "<stored name><n>.spt" beside the first.
  // The stored name of the first header is used when it is a plain name, so that the join
  // can find its followers; anything else still starts the join.
  std::string stem = "piece";
  if (size >= split::kHeaderSize + 1) {
    split::HeaderBytes header{};
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = data[1 + i];
    split::PieceHeader parsed;
    if (split::ParseHeader(header, parsed) && !parsed.name.empty() && parsed.name.size() < 40 &&
        parsed.name.find_first_of("/\\:") == std::string::npos && parsed.name != "." &&
        parsed.name != "..")
      stem = parsed.name;
  }

  const std::size_t pieces = size == 0 ? 1 : 1 + data[0] % 3;
  const std::uint8_t* rest = size == 0 ? data : data + 1;
  std::size_t left = size == 0 ? 0 : size - 1;
  const std::size_t share = (left + pieces - 1) / pieces;
  std::string first;
  for (std::size_t n = 1; n <= pieces; ++n) {
    const std::size_t take = n == pieces ? left : std::min(share, left);
    const std::string path =
        fuzz_scratch::WriteInput(split::PieceName(stem, static_cast<unsigned>(n)), rest, take);
    if (n == 1) first = path;
    rest += take;
    left -= take;
  }

  split::UnsplitFile(first, temporary::TemporaryDirectory(), /*look_beside_first_piece=*/true);
  fuzz_scratch::EndRun();
  return 0;
}
