// Stands in for the Windows registry: a hive held in memory, filled from text in the registry
// export format. The application keeps its hive as *.reg files in <system folder>/registry/;
// each file adds to (or removes from) the one hive, files taken in name order.
//
// Hive file format (the format regedit exports; UTF-8, or UTF-16LE with a byte-order mark):
//
//   Windows Registry Editor Version 5.00        header line, optional ("REGEDIT4" too)
//   ; comment                                   ignored, as are blank lines
//   [HKEY_LOCAL_MACHINE\Software\Classes\.pdf]  a key; its parents exist too. Root names:
//                                               HKEY_LOCAL_MACHINE (HKLM), HKEY_CURRENT_USER
//                                               (HKCU), HKEY_CLASSES_ROOT (HKCR), HKEY_USERS
//   [-HKEY_LOCAL_MACHINE\Software\Old]          removes the key with all its subkeys
//   @="{1F2E...}"                               the key's default value, REG_SZ
//   "Name"="C:\\path \"quoted\""                a named value; \\ and \" are the only escapes
//   @=hex(2):25,00,53,00,00,00                  REG_EXPAND_SZ as UTF-16LE bytes, NUL-terminated
//   "Count"=dword:0000001f                      REG_DWORD; hex: is REG_BINARY, hex(N): type N
//   "Gone"=-                                    removes the value
//
// Hex data may continue on the next line after a trailing backslash. Key and value names
// match regardless of ASCII letter case, as in the registry. Lines that fit none of these
// forms are skipped, so one bad line never hides the rest of a file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace harvix::platform {

enum TRegType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

struct TRegValue {
    std::uint32_t Type = REG_NONE;
    // A quoted string: its UTF-8 text. Hex data: the raw bytes (strings as UTF-16LE).
    std::string Data;
    bool Quoted = false;
};

class THive {
public:
    // Adds the content of one hive file (raw bytes as read from disk).
    void AddText(std::string_view FileBytes);

    // Full key path with its root, e.g. "HKEY_LOCAL_MACHINE\Software\Classes".
    bool HasKey(std::string_view Path) const;
    // Value name "" is the default value. Empty when the key or the value is absent.
    std::optional<TRegValue> Value(std::string_view KeyPath, std::string_view Name) const;
    std::size_t KeyCount() const { return FKeys.size(); }

    // The form keys are stored under: root spelled out, separators single, lower case.
    // Empty when the root is not one of the known ones.
    static std::string NormalizeKeyPath(std::string_view Path);

private:
    void ParseLines(std::string_view Text);
    void CreateKey(const std::string& Key);
    void DeleteKey(const std::string& Key);

    std::map<std::string, std::map<std::string, TRegValue>> FKeys;
    bool FWideStrings = true; // REGEDIT4 files hold hex(2) strings as 8-bit bytes
};

// The text of a string value (REG_SZ or REG_EXPAND_SZ, quoted or hex): up to its first NUL.
// Empty for other types.
std::optional<std::string> StringOfValue(const TRegValue& Value);

} // namespace harvix::platform
