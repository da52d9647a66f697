#include "PublicSuffixTld.h"

#include "AsciiCase.h"

#include <libpsl.h>
#include <memory>

namespace harvix::cli {

namespace {

struct TPslFree {
    void operator()(psl_ctx_t* Context) const { psl_free(Context); }
};

// Labels come as found; the list is lower case. A label is at most 63 characters, so
// anything longer is no domain at all.
constexpr std::size_t MaxLabelLength = 63;

} // namespace

engine::TTopLevelDomainTest LoadPublicSuffixTest(std::string& Error) {
    std::shared_ptr<psl_ctx_t> List(psl_latest(nullptr), TPslFree{});
    if (!List) {
        Error = std::string("the Public Suffix List cannot be loaded (") +
                (psl_dist_filename()[0] ? psl_dist_filename() : "no list installed") + ")";
        return {};
    }
    return [List](std::string_view Label) {
        // The list also names suffixes of several labels ("co.uk"); only one label is asked.
        if (Label.empty() || Label.size() > MaxLabelLength ||
            Label.find('.') != std::string_view::npos)
            return false;
        char Lowered[MaxLabelLength + 1];
        for (std::size_t I = 0; I < Label.size(); ++I)
            Lowered[I] = base::AsciiLower(Label[I]);
        Lowered[Label.size()] = '\0';
        // Without the implicit "*" rule every unknown label would count as a suffix.
        return psl_is_public_suffix2(List.get(), Lowered, PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE) !=
               0;
    };
}

} // namespace harvix::cli
