/*
 * Writes an address row as one JSON line and reads one back through the parser's event interface.
 * TRowReader receives each event of the line, checks it against the expected shape and stores
 * accepted values straight into the row. It stops the parse at the first mismatch, leaving the
 * reason in Why. ParseShardLine accepts a line only when the parse succeeds and the closing brace
 * has found all three keys.
 */
#include "ShardLine.h"

#include "FieldEncoding.h"

#include <nlohmann/json.hpp>

namespace harvix::cli {

void AppendJsonLine(std::string& Out, const TAddressRow& Row) {
    Out += "{\"address\":";
    AppendJsonString(Out, ValidUtf8(Row.Address));
    Out += ",\"occurrences\":";
    Out += std::to_string(Row.Occurrences);
    Out += ",\"first_seen_in\":";
    AppendJsonString(Out, ValidUtf8(Row.FirstSeenIn));
    Out += "}\n";
}

namespace {

constexpr const char* NotARow = "not an object of address, occurrences and first_seen_in";

// Reads the line's parser events straight into the row: a merge reads millions of lines, and
// building a JSON value for each costs more than the parse.
class TRowReader {
public:
    using json = nlohmann::json;

    TRowReader(TAddressRow& Row, std::string& Why) : FRow(Row), FWhy(Why) {}

    bool Complete() const { return FFinished; }

    // Only the outer object is allowed; any nested object is refused as not a row.
    bool start_object(std::size_t) { return ++FDepth == 1 || Refuse(NotARow); }
    bool end_object() {
        // Example: an object with only address and occurrences leaves FSeen at 3, not AllKeys 7,
        // and is refused.
        FFinished = FSeen == AllKeys;
        return FFinished || Refuse(NotARow);
    }
    bool key(std::string& Name) {
        FKey = 0;
        if (Name == "address")
            FKey = Address;
        else if (Name == "occurrences")
            FKey = Occurrences;
        else if (Name == "first_seen_in")
            FKey = FirstSeenIn;
        // An unknown name leaves FKey at 0; a repeated key finds its bit already set in FSeen.
        if (FKey == 0 || (FSeen & FKey))
            return Refuse(NotARow);
        FSeen |= FKey;
        return true;
    }
    bool string(std::string& Text) {
        if (FKey == Address && Text.find('@') != std::string::npos) {
            FRow.Address = std::move(Text);
            return true;
        }
        if (FKey == FirstSeenIn) {
            FRow.FirstSeenIn = std::move(Text);
            return true;
        }
        return Mistyped();
    }
    // Negative numbers arrive through number_integer and fractions through number_float, and both
    // are refused as not a count when they sit under occurrences.
    bool number_unsigned(json::number_unsigned_t Count) {
        if (FKey != Occurrences || Count == 0)
            return Mistyped();
        FRow.Occurrences = Count;
        return true;
    }
    bool null() { return Mistyped(); }
    bool boolean(bool) { return Mistyped(); }
    bool number_integer(json::number_integer_t) { return Mistyped(); }
    bool number_float(json::number_float_t, const std::string&) { return Mistyped(); }
    bool binary(json::binary_t&) { return Mistyped(); }
    // A top-level array is not a row; an array as a value is refused as that key's wrong type.
    bool start_array(std::size_t) { return FDepth == 0 ? Refuse(NotARow) : Mistyped(); }
    bool end_array() { return Mistyped(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return Refuse("not JSON");
    }

private:
    enum : unsigned { Address = 1, Occurrences = 2, FirstSeenIn = 4, AllKeys = 7 };

    bool Mistyped() {
        return Refuse(FKey == Address       ? "address is not an address"
                      : FKey == Occurrences ? "occurrences is not a count"
                      : FKey == FirstSeenIn ? "first_seen_in is not a text"
                                            : NotARow);
    }
    // Only the first reason is kept, so a later callback cannot replace it.
    bool Refuse(const char* Reason) {
        if (FWhy.empty())
            FWhy = Reason;
        return false;
    }

    TAddressRow& FRow;
    std::string& FWhy;
    int FDepth = 0;
    unsigned FKey = 0;
    unsigned FSeen = 0;
    bool FFinished = false;
};

} // namespace

bool ParseShardLine(std::string_view Line, TAddressRow& Row, std::string& Why) {
    // Cleared first, because Refuse writes only into an empty Why; values from a refused line may
    // already be in Row.
    Why.clear();
    TRowReader Reader(Row, Why);
    const bool Parsed = nlohmann::json::sax_parse(Line, &Reader);
    if (Parsed && Reader.Complete())
        return true;
    // Every false return leaves a reason, falling back to the generic one.
    if (Why.empty())
        Why = NotARow;
    return false;
}

} // namespace harvix::cli
