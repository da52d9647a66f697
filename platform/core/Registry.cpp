/*
 * Builds a read-only registry view. The constructor loads each regular *.reg file of a folder into
 * one THive in sorted path order, so later files override or delete what earlier ones added.
 * OpenKeyReadOnly stores the key path only when the hive has it, and ReadString reads from that
 * stored key.
 */
#include "Registry.h"

#include "SystemFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace harvix::platform {
namespace {

std::string_view RootName(TRootKey Root) {
    switch (Root) {
    case TRootKey::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case TRootKey::CurrentUser:
        return "HKEY_CURRENT_USER";
    case TRootKey::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case TRootKey::Users:
        return "HKEY_USERS";
    }
    return {};
}

} // namespace

TRegistry::TRegistry() : TRegistry(SystemFolder() + "/registry") {}

TRegistry::TRegistry(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::error_code Error;
    std::vector<fs::path> Files;
    // An iterator error ends the scan quietly; a missing folder gives an empty hive.
    for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
        if (It->path().extension() == ".reg" && It->is_regular_file(Error))
            Files.push_back(It->path());
    std::sort(Files.begin(), Files.end());
    for (const auto& File : Files) {
        std::ifstream In(File, std::ios::binary);
        const std::string Bytes((std::istreambuf_iterator<char>(In)),
                                std::istreambuf_iterator<char>());
        FHive.AddText(Bytes);
    }
}

bool TRegistry::OpenKeyReadOnly(std::string_view Path) {
    CloseKey();
    // RootKey is read here, so changing it afterwards leaves the open key as it was.
    std::string Full(RootName(RootKey));
    Full.push_back('\\');
    Full += Path;
    if (!FHive.HasKey(Full))
        return false;
    FCurrentKey = std::move(Full);
    return true;
}

std::string TRegistry::ReadString(std::string_view Name) const {
    if (FCurrentKey.empty())
        return {};
    const auto Value = FHive.Value(FCurrentKey, Name);
    if (!Value)
        return {};
    auto Text = StringOfValue(*Value);
    // Only string types convert; a dword value throws rather than reading as "".
    if (!Text)
        throw ERegistryError("Invalid data type for '" + std::string(Name) + "'");
    return *Text;
}

} // namespace harvix::platform
