#include "ServerCounts.h"

#include <atomic>

namespace harvix::filters {
namespace {
std::atomic<long> LiveObjects{0};
std::atomic<long> Locks{0};
} // namespace

void ObjectCreated() {
    LiveObjects.fetch_add(1);
}
void ObjectDestroyed() {
    LiveObjects.fetch_sub(1);
}
void ServerLocked() {
    Locks.fetch_add(1);
}

void ServerUnlocked() {
    // An unbalanced unlock must not make the count negative and the server look idle early.
    long Current = Locks.load();
    while (Current > 0 && !Locks.compare_exchange_weak(Current, Current - 1)) {
    }
}

bool ServerIsIdle() {
    return LiveObjects.load() == 0 && Locks.load() == 0;
}

} // namespace harvix::filters
