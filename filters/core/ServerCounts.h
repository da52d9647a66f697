// Live objects and server locks of one plugin: DllCanUnloadNow answers from these counts.
#pragma once

namespace harvix::filters {

void ObjectCreated();
void ObjectDestroyed();
void ServerLocked();
void ServerUnlocked();
// True when no object of this plugin is alive and no client holds a lock on it.
bool ServerIsIdle();

} // namespace harvix::filters
