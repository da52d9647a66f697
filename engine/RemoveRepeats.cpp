#include "RemoveRepeats.h"

#include <absl/container/flat_hash_set.h>

namespace harvix {

std::int32_t BlankRepeatedAddresses(std::vector<TEmailEntry>& Entries) {
    absl::flat_hash_set<std::string_view> Seen;
    std::int32_t Left = 0;
    for (TEmailEntry& Entry : Entries) {
        if (Entry.Address.empty())
            continue;
        if (Seen.insert(Entry.Address).second)
            ++Left;
        else
            Entry.Address = {};
    }
    return Left;
}

} // namespace harvix
