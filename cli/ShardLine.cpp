/*
 * Turns an address row into one line of JSON text and reads such a line back, refusing any line
 * that is not exactly an object of those three fields and giving the reason in Why.
 */
#include "ShardLine.h"

#include "FieldEncoding.h"

#include <nlohmann/json.hpp>

namespace harvix::cli {

// Both texts pass through ValidUtf8 first, because AppendJsonString copies bytes of 0x80 and up
// unchanged and the line must be UTF-8.
void AppendJsonLine(std::string& Out, const TAddressRow& Row) {
    Out += "{\"address\":";
    AppendJsonString(Out, ValidUtf8(Row.Address));
    Out += ",\"occurrences\":";
    Out += std::to_string(Row.Occurrences);
    Out += ",\"first_seen_in\":";
    AppendJsonString(Out, ValidUtf8(Row.FirstSeenIn));
    Out += "}\n";
}

bool ParseShardLine(std::string_view Line, TAddressRow& Row, std::string& Why) {
    const nlohmann::json Value = nlohmann::json::parse(Line, nullptr, false);
    if (Value.is_discarded()) {
        Why = "not JSON";
        return false;
    }
    // Exactly three members, together with the three finds below, mean that no other key can be
    // present.
    if (!Value.is_object() || Value.size() != 3) {
        Why = "not an object of address, occurrences and first_seen_in";
        return false;
    }
    const auto Address = Value.find("address");
    const auto Occurrences = Value.find("occurrences");
    const auto FirstSeenIn = Value.find("first_seen_in");
    if (Address == Value.end() || Occurrences == Value.end() || FirstSeenIn == Value.end()) {
        Why = "not an object of address, occurrences and first_seen_in";
        return false;
    }
    if (!Address->is_string() ||
        Address->get_ref<const std::string&>().find('@') == std::string::npos) {
        Why = "address is not an address";
        return false;
    }
    // Negative integers are not stored as unsigned, so -3 fails here, as do 0 and 2.5.
    if (!Occurrences->is_number_unsigned() || Occurrences->get<std::uint64_t>() == 0) {
        Why = "occurrences is not a count";
        return false;
    }
    if (!FirstSeenIn->is_string()) {
        Why = "first_seen_in is not a text";
        return false;
    }
    // Row is written only after every check passes, so a refused line leaves it as it was.
    Row.Address = Address->get<std::string>();
    Row.Occurrences = Occurrences->get<std::uint64_t>();
    Row.FirstSeenIn = FirstSeenIn->get<std::string>();
    return true;
}

} // namespace harvix::cli
