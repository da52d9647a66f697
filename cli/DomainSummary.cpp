/*
 * Counts addresses per domain. Each row's domain, the text after its last '@', gets a slot in the
 * order it is first seen; the rows are then sorted by how many distinct addresses they hold.
 */
#include "DomainSummary.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace harvix::cli {

std::vector<TDomainRow> SummarizeDomains(const std::vector<TAddressRow>& Addresses) {
    // Keys are views into the callers' address strings, so they stay valid only while Addresses is
    // alive, which covers this call.
    std::unordered_map<std::string_view, std::size_t> Index;
    std::vector<TDomainRow> Rows;
    for (const TAddressRow& Row : Addresses) {
        const std::string_view Address = Row.Address;
        const std::string_view Domain = Address.substr(Address.rfind('@') + 1);
        const auto [Where, New] = Index.try_emplace(Domain, Rows.size());
        if (New)
            Rows.push_back({std::string(Domain), 0, 0});
        TDomainRow& Summary = Rows[Where->second];
        ++Summary.Addresses;
        Summary.Occurrences += Row.Occurrences;
    }
    // std::sort is not stable, but each domain appears only once, so the domain tie-break fixes
    // the order completely.
    std::sort(Rows.begin(), Rows.end(), [](const TDomainRow& A, const TDomainRow& B) {
        if (A.Addresses != B.Addresses)
            return A.Addresses > B.Addresses;
        return A.Domain < B.Domain;
    });
    return Rows;
}

} // namespace harvix::cli
