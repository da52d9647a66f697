// Walks a folder tree the way a batch reads it: depth first, the entries of each folder in
// byte order of their names, hidden entries included. Symbolic links met inside the tree are
// not followed (no loops, nothing outside the tree); FIFOs, sockets and devices are not read.
#pragma once

#include <functional>
#include <string>

namespace harvix::sources {

enum class TFolderEntryKind {
    File,       // a regular file, to be read
    Skipped,    // a link, FIFO, socket or device inside the tree
    Unreadable, // a folder that cannot be listed or an entry that cannot be examined
};

struct TFolderEntry {
    // The folder's path as given, "/" and the path inside it.
    std::string Path;
    TFolderEntryKind Kind = TFolderEntryKind::File;
    int Error = 0; // errno for Unreadable
};

// Visit is called for every entry but folders, in walking order. A folder that cannot be
// listed is one Unreadable entry (the Root too).
void WalkFolder(const std::string& Root, const std::function<void(const TFolderEntry&)>& Visit);

} // namespace harvix::sources
