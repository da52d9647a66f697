// Stands in for read-only registry access (open a key, read its default value, close): an
// access object over the hive in <system folder>/registry/ (format in RegistryHive.h). The
// hive is read when the object is made, so each object sees the files as they are then.
#pragma once

#include "RegistryHive.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace harvix::platform {

enum class TRootKey : std::uint32_t {
    ClassesRoot = 0x80000000,
    CurrentUser = 0x80000001,
    LocalMachine = 0x80000002,
    Users = 0x80000003,
};
inline constexpr std::uint32_t KEY_READ = 0x20019;

// A value read as a string that holds another type.
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegistry {
public:
    // The hive of the application's registry/ folder.
    TRegistry();
    // The hive of *.reg files in Folder (none when the folder is missing).
    explicit TRegistry(const std::string& Folder);

    TRootKey RootKey = TRootKey::LocalMachine;

    // Opens Path under RootKey for reading; never creates. Closes any key open before.
    bool OpenKeyReadOnly(std::string_view Path);
    // The default (unnamed) value of the open key with Name empty, else the named value.
    // Absent: "". REG_SZ / REG_EXPAND_SZ: the text, not expanded. Other types: ERegistryError.
    std::string ReadString(std::string_view Name) const;
    void CloseKey() { FCurrentKey.clear(); }
    bool HasOpenKey() const { return !FCurrentKey.empty(); }

private:
    THive FHive;
    std::string FCurrentKey;
};

} // namespace harvix::platform
