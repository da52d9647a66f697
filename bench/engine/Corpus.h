// Generated text for measuring the engine: prose, mail headers and mark-up with addresses at a
// realistic density, or prose with a rare "@".
#pragma once

#include <cstddef>
#include <string>

namespace harvix::bench {

enum class TCorpusKind { Mixed, SparseAt };

std::string MakeCorpus(TCorpusKind Kind, std::size_t Bytes, unsigned Seed = 1);

} // namespace harvix::bench
