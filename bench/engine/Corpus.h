// Generated text for measuring the engine: prose, mail headers and mark-up with addresses at a
// realistic density, prose with a rare "@", or prose in other scripts (German, Russian, Chinese)
// whose addresses stand beside non-ASCII letters and punctuation.
#pragma once

#include <cstddef>
#include <string>

namespace harvix::bench {

enum class TCorpusKind { Mixed, SparseAt, OtherScripts };

std::string MakeCorpus(TCorpusKind Kind, std::size_t Bytes, unsigned Seed = 1);

} // namespace harvix::bench
