// Stands in for the version resource calls GetFileVersionInfoSizeA, GetFileVersionInfoA and
// VerQueryValueA. The version block lives in the ELF section ".harvix_version" of an
// executable (the build adds it with objcopy); the calls read it back from the file on disk.
//
// Block layout (all numbers little-endian):
//   header: the 8 bytes "HVXVER1\0", uint32 total size of the block, uint32 entry count
//   entry:  uint16 key size, uint16 0, uint32 value size, the key (ASCII), the value
// Keys name values as the version resource does, without a leading backslash:
//   "VarFileInfo\Translation"           a list of uint16 language, uint16 code page pairs
//   "StringFileInfo\<lang><cp>\<Name>"  a zero-terminated text, <lang><cp> as 8 hex digits
// Queries may start with a backslash and match regardless of letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvix::platform {

inline constexpr const char* VersionSectionName = ".harvix_version";

// The block's size in bytes, or 0 when the file has no well-formed block. Handle is set to 0.
std::uint32_t GetFileVersionInfoSize(const std::string& Path, std::uint32_t& Handle);

// Copies the block into Data (Size bytes, as GetFileVersionInfoSize gave). False when the file
// holds no well-formed block of that size.
bool GetFileVersionInfo(const std::string& Path, std::uint32_t Handle, std::uint32_t Size,
                        void* Data);

// The value of SubBlock in a block filled by GetFileVersionInfo: a pointer into the block and
// its size in bytes. False when there is no such value.
bool VerQueryValue(const void* Block, std::string_view SubBlock, const void** Value,
                   std::uint32_t* Size);

// The same over a block of known size; checks the block's own sizes against it.
std::optional<std::span<const std::uint8_t>> FindVersionValue(std::span<const std::uint8_t> Block,
                                                              std::string_view SubBlock);
bool IsWellFormedVersionBlock(std::span<const std::uint8_t> Block);

// The version section of an ELF image held in memory (offset and size), or nothing.
std::optional<std::pair<std::uint64_t, std::uint64_t>>
FindVersionSection(std::span<const std::uint8_t> Image);

// Builds a block from (key, value) pairs, values as they are stored.
std::vector<std::uint8_t>
BuildVersionBlock(const std::vector<std::pair<std::string, std::string>>& Entries);
// A value of "VarFileInfo\Translation" from (language, code page) pairs.
std::string TranslationValue(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Pairs);

} // namespace harvix::platform
