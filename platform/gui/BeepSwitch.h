// Stands in for SystemParametersInfoA(SPI_GETBEEP / SPI_SETBEEP, ..., 0): switches the system
// beep (on X11 the keyboard bell, through XKB) for the session, neither stored nor broadcast.
// Where there is no X11 display it is a no-op. Tests observe the calls instead
// (PlatformTestHooks.h).
#pragma once

namespace harvix::platform {

// The current setting; true where it cannot be read.
bool SystemBeep();
void SetSystemBeep(bool On);

} // namespace harvix::platform
