// Keeps a shared library in the process after the plugin that brought it in is unloaded.
// Some libraries leave state behind that outlives them: GObject types registered with GLib
// point into the library's code; global state set up once is never freed. Unloading them with
// the plugin would leave dangling types or leak on every load.
#pragma once

namespace harvix::filters {

// Pins the library that defines Symbol; harmless when called again.
void KeepLoaded(const void* Symbol);

} // namespace harvix::filters
