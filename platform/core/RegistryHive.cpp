/*
 * Parses registry export text into a hive held in memory: a map from normalized key path to a map
 * from lower-cased value name to typed value. AddText decodes the file bytes to UTF-8, then
 * ParseLines walks the lines, tracking the current key section, creating and deleting keys and
 * values, and handing each value's text to ParseData for its type and raw bytes. HasKey and Value
 * normalize their arguments the way keys were stored, so lookups ignore ASCII case and doubled
 * separators. StringOfValue turns a string value back into text.
 */
#include "RegistryHive.h"

#include "AsciiCase.h"
#include "HexDigit.h"
#include "Utf16.h"

#include <algorithm>
#include <array>
#include <vector>

namespace harvix::platform {
namespace {

std::string_view Trim(std::string_view Text) {
    const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    while (!Text.empty() && Blank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && Blank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

// The file's text as UTF-8 whatever encoding regedit chose for it.
std::string DecodeFile(std::string_view Bytes) {
    // A UTF-16LE byte-order mark means the rest is converted to UTF-8; otherwise the bytes are
    // already UTF-8.
    if (Bytes.starts_with("\xFF\xFE")) {
        std::string Text;
        base::AppendUtf16BytesAsUtf8(Bytes.substr(2), base::TByteOrder::LittleEndian, Text);
        return Text;
    }
    if (Bytes.size() >= 3 && Bytes.substr(0, 3) == "\xEF\xBB\xBF")
        Bytes.remove_prefix(3);
    return std::string(Bytes);
}

// A quoted string at the start of Text (after the opening quote has been checked). Returns the
// unescaped content and moves Text past the closing quote; nothing when it never closes.
std::optional<std::string> TakeQuoted(std::string_view& Text) {
    std::string Out;
    for (std::size_t I = 1; I < Text.size(); ++I) {
        const char C = Text[I];
        // A backslash takes the next character literally, so \" does not close the string; a
        // backslash as the last character leaves the string unclosed.
        if (C == '\\' && I + 1 < Text.size()) {
            Out.push_back(Text[++I]);
        } else if (C == '"') {
            Text.remove_prefix(I + 1);
            return Out;
        } else {
            Out.push_back(C);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ParseHexBytes(std::string_view Text) {
    std::string Out;
    std::size_t I = 0;
    while (I < Text.size()) {
        while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t' || Text[I] == ','))
            ++I;
        if (I >= Text.size())
            break;
        int Value = 0, Digits = 0;
        // At most two digits per byte: "abc" reads 0xab, then "c" is not a separator and the whole
        // data fails.
        while (I < Text.size() && base::HexDigitValue(Text[I]) >= 0 && Digits < 2) {
            Value = Value * 16 + base::HexDigitValue(Text[I++]);
            ++Digits;
        }
        if (Digits == 0 || (I < Text.size() && Text[I] != ',' && Text[I] != ' ' && Text[I] != '\t'))
            return std::nullopt;
        Out.push_back(static_cast<char>(Value));
    }
    return Out;
}

// Up to eight hexadecimal digits, as dword: values and hex(TYPE) carry them.
std::optional<std::uint32_t> ParseHexNumber(std::string_view Digits) {
    std::uint32_t Number = 0;
    for (const char C : Digits) {
        const int Digit = base::HexDigitValue(C);
        if (Digit < 0)
            return std::nullopt;
        // Callers pass at most eight digits, so the number fits in 32 bits.
        Number = Number * 16 + static_cast<std::uint32_t>(Digit);
    }
    return Number;
}

std::optional<TRegValue> ParseData(std::string_view Data, bool WideStrings) {
    TRegValue Value;
    if (!Data.empty() && Data.front() == '"') {
        auto Text = TakeQuoted(Data);
        // Anything but blanks after the closing quote rejects the value.
        if (!Text || !Trim(Data).empty())
            return std::nullopt;
        Value.Type = REG_SZ;
        Value.Data = std::move(*Text);
        Value.Quoted = true;
        return Value;
    }
    if (base::StartsWithIgnoringAsciiCase(Data, "dword:")) {
        const std::string_view Digits = Trim(Data.substr(6));
        if (Digits.empty() || Digits.size() > 8)
            return std::nullopt;
        const std::optional<std::uint32_t> Number = ParseHexNumber(Digits);
        if (!Number)
            return std::nullopt;
        Value.Type = REG_DWORD;
        // Stored little-endian: dword:0000001f gives bytes 1f 00 00 00.
        for (int Shift = 0; Shift < 32; Shift += 8)
            Value.Data.push_back(static_cast<char>((*Number >> Shift) & 0xFF));
        return Value;
    }
    if (base::StartsWithIgnoringAsciiCase(Data, "hex:")) {
        Value.Type = REG_BINARY;
        Data.remove_prefix(4);
    } else if (base::StartsWithIgnoringAsciiCase(Data, "hex(")) {
        const std::size_t Close = Data.find("):");
        // Close == 4 means empty parentheses and Close > 12 means more than eight digits; e.g.
        // "hex(2):" gives Close 5 and type 2.
        if (Close == std::string_view::npos || Close == 4 || Close > 12)
            return std::nullopt;
        const std::optional<std::uint32_t> Type = ParseHexNumber(Data.substr(4, Close - 4));
        if (!Type)
            return std::nullopt;
        Value.Type = *Type;
        Data.remove_prefix(Close + 2);
    } else {
        return std::nullopt;
    }
    auto Bytes = ParseHexBytes(Data);
    if (!Bytes)
        return std::nullopt;
    Value.Data = std::move(*Bytes);
    // REGEDIT4 kept expandable strings as 8-bit text: widen them to the version 5 form.
    if (!WideStrings && (Value.Type == REG_EXPAND_SZ || Value.Type == REG_MULTI_SZ)) {
        std::string Wide;
        for (const char C : Value.Data) {
            Wide.push_back(C);
            Wide.push_back('\0');
        }
        Value.Data = std::move(Wide);
    }
    return Value;
}

// Lower-case root spellings and abbreviations mapped to the full lower-case root name that keys
// are stored under.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> Roots = {{
    {"hkey_local_machine", "hkey_local_machine"},
    {"hklm", "hkey_local_machine"},
    {"hkey_current_user", "hkey_current_user"},
    {"hkcu", "hkey_current_user"},
    {"hkey_classes_root", "hkey_classes_root"},
    {"hkcr", "hkey_classes_root"},
    {"hkey_users", "hkey_users"},
    {"hku", "hkey_users"},
}};

} // namespace

std::string THive::NormalizeKeyPath(std::string_view Path) {
    std::vector<std::string_view> Parts;
    // Empty parts are dropped, so leading, trailing and doubled backslashes vanish:
    // "HKLM\\Software\\\\Classes\\" becomes "hkey_local_machine\\software\\classes".
    while (!Path.empty()) {
        const std::size_t Slash = Path.find('\\');
        const std::string_view Part = Path.substr(0, Slash);
        if (!Part.empty())
            Parts.push_back(Part);
        if (Slash == std::string_view::npos)
            break;
        Path.remove_prefix(Slash + 1);
    }
    if (Parts.empty())
        return {};
    const std::string Root = base::AsciiLowered(Parts.front());
    const auto Known = std::find_if(Roots.begin(), Roots.end(),
                                    [&](const auto& Entry) { return Entry.first == Root; });
    if (Known == Roots.end())
        return {};
    std::string Out(Known->second);
    for (std::size_t I = 1; I < Parts.size(); ++I) {
        Out.push_back('\\');
        Out += base::AsciiLowered(Parts[I]);
    }
    return Out;
}

void THive::CreateKey(const std::string& Key) {
    // A key implies all its parents, as in the registry.
    for (std::size_t Slash = Key.find('\\'); Slash != std::string::npos;
         Slash = Key.find('\\', Slash + 1))
        FKeys[Key.substr(0, Slash)];
    // operator[] adds an empty value map only when the key is new; existing values stay.
    FKeys[Key];
}

void THive::DeleteKey(const std::string& Key) {
    FKeys.erase(Key);
    // The trailing backslash keeps a sibling like "a\\bc" when "a\\b" is deleted; in the sorted
    // map every subkey follows lower_bound contiguously.
    const std::string Prefix = Key + '\\';
    for (auto It = FKeys.lower_bound(Prefix);
         It != FKeys.end() && It->first.compare(0, Prefix.size(), Prefix) == 0;)
        It = FKeys.erase(It);
}

void THive::AddText(std::string_view FileBytes) {
    ParseLines(DecodeFile(FileBytes));
}

void THive::ParseLines(std::string_view Text) {
    std::string CurrentKey; // empty: no usable key section yet
    std::size_t Pos = 0;
    const auto NextLine = [&]() -> std::optional<std::string_view> {
        if (Pos >= Text.size())
            return std::nullopt;
        std::size_t End = Text.find('\n', Pos);
        if (End == std::string_view::npos)
            End = Text.size();
        const std::string_view Line = Text.substr(Pos, End - Pos);
        // Pos may pass the end by one after the last line; the next call's size check stops there.
        Pos = End + 1;
        return Trim(Line);
    };
    // Reset for each file so one REGEDIT4 file does not make later files narrow.
    FWideStrings = true;
    while (auto Read = NextLine()) {
        std::string_view Line = *Read;
        if (Line.empty() || Line.front() == ';')
            continue;
        if (Line == "REGEDIT4") {
            FWideStrings = false;
            continue;
        }
        if (Line.front() == '[') {
            // rfind lets a key name itself contain a "]".
            const std::size_t Close = Line.rfind(']');
            // Cleared first so values after a bad or removing header are ignored until the next
            // usable key.
            CurrentKey.clear();
            if (Close == std::string_view::npos)
                continue;
            std::string_view Name = Line.substr(1, Close - 1);
            const bool Remove = !Name.empty() && Name.front() == '-';
            if (Remove)
                Name.remove_prefix(1);
            const std::string Key = NormalizeKeyPath(Name);
            if (Key.empty())
                continue;
            if (Remove) {
                DeleteKey(Key);
            } else {
                CreateKey(Key);
                CurrentKey = Key;
            }
            continue;
        }
        if (CurrentKey.empty())
            continue;

        std::string Name;
        // "@" leaves Name empty, the default value's name.
        if (Line.front() == '@') {
            Line.remove_prefix(1);
        } else if (Line.front() == '"') {
            auto Quoted = TakeQuoted(Line);
            if (!Quoted)
                continue;
            // Value names are stored lower-cased; Value lowercases its query to match.
            Name = base::AsciiLowered(*Quoted);
        } else {
            continue;
        }
        Line = Trim(Line);
        if (Line.empty() || Line.front() != '=')
            continue;
        std::string Data(Trim(Line.substr(1)));
        // Hex data continues over lines ending in a backslash.
        while (!Data.empty() && Data.back() == '\\' &&
               base::StartsWithIgnoringAsciiCase(Data, "hex")) {
            Data.pop_back();
            auto More = NextLine();
            if (!More)
                break;
            Data += *More;
        }
        // The key already exists from CreateKey, so this only fetches its value map.
        auto& Values = FKeys[CurrentKey];
        if (Data == "-") {
            Values.erase(Name);
            continue;
        }
        // Data ParseData rejects is skipped and leaves any earlier value in place.
        if (auto Value = ParseData(Data, FWideStrings))
            Values[Name] = std::move(*Value);
    }
}

bool THive::HasKey(std::string_view Path) const {
    const std::string Key = NormalizeKeyPath(Path);
    // An empty normalized path means the root was unknown, and no key is stored under "".
    return !Key.empty() && FKeys.contains(Key);
}

std::optional<TRegValue> THive::Value(std::string_view KeyPath, std::string_view Name) const {
    const auto Key = FKeys.find(NormalizeKeyPath(KeyPath));
    if (Key == FKeys.end())
        return std::nullopt;
    const auto Found = Key->second.find(base::AsciiLowered(Name));
    if (Found == Key->second.end())
        return std::nullopt;
    return Found->second;
}

std::optional<std::string> StringOfValue(const TRegValue& Value) {
    if (Value.Type != REG_SZ && Value.Type != REG_EXPAND_SZ)
        return std::nullopt;
    // Quoted data is already UTF-8 text, so it ends at the first NUL byte.
    if (Value.Quoted) {
        const std::size_t Nul = Value.Data.find('\0');
        return Value.Data.substr(0, Nul);
    }
    // The string ends at its first NUL unit.
    std::string_view Units(Value.Data);
    // Only whole 16-bit units at even offsets count: 41 00 00 00 stops at offset 2 and gives "A".
    for (std::size_t I = 0; I + 1 < Units.size(); I += 2) {
        if (Units[I] == '\0' && Units[I + 1] == '\0') {
            Units = Units.substr(0, I);
            break;
        }
    }
    std::string Text;
    base::AppendUtf16BytesAsUtf8(Units, base::TByteOrder::LittleEndian, Text);
    return Text;
}

} // namespace harvix::platform
