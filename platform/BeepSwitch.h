// Stands in for SystemParametersInfoA(SPI_GETBEEP / SPI_SETBEEP, ..., 0): switches the system
// beep (on X11 the keyboard bell, through XKB) for the session, neither stored nor broadcast.
// Where there is no X11 display it is a no-op. Tests observe the calls instead.
#pragma once

#include <functional>

namespace harvix {

// The current setting; true where it cannot be read.
bool SystemBeep();
void SetSystemBeep(bool On);

// Replaces both calls (tests): Get answers SystemBeep, Set receives SetSystemBeep. Empty
// functions restore the system.
struct TBeepSwitchSeam {
    std::function<bool()> Get;
    std::function<void(bool)> Set;
};
void SetBeepSwitchSeam(TBeepSwitchSeam Seam);

} // namespace harvix
