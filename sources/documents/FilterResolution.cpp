/*
 * Finds the document filter for a file by following registry keys under HKEY_LOCAL_MACHINE, then
 * turns the registered module path into one that can be loaded. ReadDefault opens one key, reads
 * its default value and closes it again, so every step of the chain starts from a closed key.
 * ResolveFilter takes the extension to a persistent handler, then to the handler's IFilter add-in
 * class, then to that class's in-process server path, which ExpandFilterPath rewrites. Each step
 * runs only when the one before gave a non-empty value.
 */
#include "FilterResolution.h"

#include "AsciiCase.h"
#include "ComTypes.h"
#include "FileExtensions.h"
#include "LongPath.h"
#include "SystemFolder.h"

namespace harvix::sources {
namespace {

// The default value of Path, or empty when the key does not open. The key is closed again.
std::string ReadDefault(platform::TRegistry& Registry, const std::string& Path, bool& Opened) {
    // Opened lets a caller tell a key that is missing from a key whose default value is empty.
    Opened = Registry.OpenKeyReadOnly(Path);
    if (!Opened)
        return {};
    std::string Value = Registry.ReadString("");
    Registry.CloseKey();
    return Value;
}

std::string ReadDefault(platform::TRegistry& Registry, const std::string& Path) {
    bool Opened;
    return ReadDefault(Registry, Path, Opened);
}

} // namespace

std::string ExpandFilterPath(const std::string& Registered) {
    // Only the variable's name ignores case: Linux paths are case-sensitive.
    static constexpr std::string_view Variable = "%systemroot%";
    const std::string Folder = platform::SystemFolder();
    std::string Path;
    // Every occurrence is replaced, in any letter case: if SystemFolder() gives S,
    // "%SystemRoot%\a.dll" becomes S + "\a.dll" before LongPathName.
    for (std::size_t I = 0; I < Registered.size();) {
        if (base::StartsWithIgnoringAsciiCase(std::string_view(Registered).substr(I), Variable)) {
            Path += Folder;
            I += Variable.size();
        } else {
            Path.push_back(Registered[I++]);
        }
    }
    return platform::LongPathName(Path);
}

TFilterLocation ResolveFilter(const std::string& FileName, platform::TRegistry& Registry) {
    // The root key is set on the caller's registry object and stays set after the return.
    Registry.RootKey = platform::TRootKey::LocalMachine;
    const std::string Classes = "Software\\Classes\\";
    const std::string Extension = ExtractFileExt(FileName);

    TFilterLocation Location;
    // A name without an extension leaves both fields empty.
    if (Extension.empty())
        return Location;

    std::string Handler;
    bool Opened;
    Handler = ReadDefault(Registry, Classes + Extension + "\\PersistentHandler", Opened);
    // The ProgID route is tried only when the PersistentHandler key does not open; a key that
    // opens with an empty value ends the search with no handler.
    if (!Opened) {
        const std::string ProgId = ReadDefault(Registry, Classes + Extension, Opened);
        if (Opened && !ProgId.empty()) {
            const std::string ClassId = ReadDefault(Registry, Classes + ProgId + "\\CLSID");
            if (!ClassId.empty())
                Handler =
                    ReadDefault(Registry, Classes + "CLSID\\" + ClassId + "\\PersistentHandler");
        }
    }

    // A break anywhere later can leave FilterClassId set while DllPath stays empty.
    if (!Handler.empty())
        Location.FilterClassId =
            ReadDefault(Registry, Classes + "CLSID\\" + Handler + "\\PersistentAddinsRegistered\\" +
                                      platform::IID_IFilter_Text);
    if (!Location.FilterClassId.empty()) {
        const std::string Registered = ReadDefault(
            Registry, Classes + "CLSID\\" + Location.FilterClassId + "\\InprocServer32");
        if (!Registered.empty())
            Location.DllPath = ExpandFilterPath(Registered);
    }
    return Location;
}

} // namespace harvix::sources
