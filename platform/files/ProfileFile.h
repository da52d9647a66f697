// Stands in for GetPrivateProfileStringA and WritePrivateProfileStringA: a profile (ini) file
// of "[section]" headers and "key=value" lines.
//
// Reading: section and key names match regardless of letter case (ASCII), the first match
// wins, blanks around a value are dropped, a value enclosed in matching quotes (" or ') loses
// them, and at most ProfileValueLimit bytes of a value are returned (never half a UTF-8
// character). A UTF-8 byte-order mark at the start is skipped; lines end at LF, CR LF or CR.
//
// Writing replaces the value of the key's first line in place, or adds the key at the end of
// the section, or adds the section at the end of the file; every other byte of the file stays
// as it was. New lines take the file's own line break. The new text goes to a new file that is
// renamed over the old one, so a write that fails leaves the old file whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace harvix::platform {

inline constexpr std::size_t ProfileValueLimit = 2047;

// The value of Key in Section of the profile text Content, or nothing when either is missing.
std::optional<std::string> FindProfileValue(std::string_view Content, std::string_view Section,
                                            std::string_view Key);

// Content with Key in Section set to Value. Value must hold no line break.
std::string SetProfileValue(std::string_view Content, std::string_view Section,
                            std::string_view Key, std::string_view Value);

// The value, or Default when the file, the section or the key is missing. Creates nothing.
std::string GetPrivateProfileString(std::string_view Section, std::string_view Key,
                                    std::string_view Default, const std::string& Path);

// Writes at once, creating the file and the section when missing. False when the file cannot
// be read or written, or when Value holds a line break (it would add lines to the file).
bool WritePrivateProfileString(std::string_view Section, std::string_view Key,
                               std::string_view Value, const std::string& Path);

} // namespace harvix::platform
