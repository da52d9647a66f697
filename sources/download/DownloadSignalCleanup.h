// Removes the download folder when the process is ended by SIGINT, SIGTERM or SIGHUP, which
// skip the static destructor that removes it on a normal exit.
#pragma once

#include <string>

namespace harvix::sources {

// From now on each of those signals first removes Folder and whatever it holds (two levels of
// subfolders deep), then does what it did before: the default action ends the process as by
// that signal; a handler installed earlier is called. A signal that was ignored stays ignored
// (a program started under nohup keeps running on SIGHUP). Call once, with the folder made.
void RemoveOnTerminationSignals(const std::string& Folder);

} // namespace harvix::sources
