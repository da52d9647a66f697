// The extraction engine: one object per Extract action. The constructor finds every address,
// lower-cases it and blanks repeats; the object then answers the count and the two result texts.
#pragma once

#include "AddressArena.h"
#include "AddressRules.h"
#include "Lines.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harvix::engine {

struct TEmailEntry {
    // The accepted address in lower case (held by the engine's arena), or empty once blanked
    // as a repeat.
    std::string_view Address;
};

class THarvix {
public:
    // An empty IsTopLevel keeps the built-in top-level rule.
    explicit THarvix(const TLines& Lines, TTopLevelDomainTest IsTopLevel = {});
    THarvix(const THarvix&) = delete;
    THarvix& operator=(const THarvix&) = delete;
    ~THarvix() = default;

    std::int32_t Count() const { return FUniqueCount; }
    // Unique addresses in order of first occurrence, separated by CR LF, no final break.
    std::u16string GetListText();
    // The same addresses separated by "; ", nothing after the last.
    std::u16string GetOutlookText() const;
    // The unique addresses themselves, in order of first occurrence.
    std::vector<std::string_view> Addresses() const;

private:
    class TScanner;
    friend class TScanner;

    void ScanLines(const TLines& Lines);
    void RemoveDuplicates();
    void BuildList();
    std::u16string BuildOutlookText() const;

    TTopLevelDomainTest FIsTopLevel;
    TAddressArena FArena;
    std::vector<TEmailEntry> FEntries;
    std::vector<std::string_view> FDisplayList;
    std::int32_t FUniqueCount = 0;
};

// Receives the addresses found in a text, in order, with their letters as they stand (views
// into the text).
class TAddressSink {
public:
    virtual void Found(std::string_view Address) = 0;

protected:
    ~TAddressSink() = default;
};

// Every address of one logical line; a line that names a message id gives none.
void FindAddressesInLine(std::string_view Line, TAddressSink& Sink,
                         const TTopLevelDomainTest* IsTopLevel = nullptr);
// The addresses of a piece of a line, without the message-id test, which needs the whole line:
// for lines too long to hold, read in pieces cut where no address can span the cut.
void FindAddressCandidates(std::string_view Text, TAddressSink& Sink,
                           const TTopLevelDomainTest* IsTopLevel = nullptr);
// True when Line holds "message-id" in any mix of letter case.
bool HasMessageIdMarker(std::string_view Line);

// The address found around the "@" at AtPos (0-based) of Line, with its letters as they stand
// (a view into Line), or empty when the candidate there is rejected.
std::string_view ExtractAddressAt(std::string_view Line, std::size_t AtPos,
                                  const TTopLevelDomainTest* IsTopLevel = nullptr);

} // namespace harvix::engine
