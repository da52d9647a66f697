#include "KeepLoaded.h"

#include <dlfcn.h>

namespace harvix::filters {

void KeepLoaded(const void* Symbol) {
    Dl_info Info{};
    if (dladdr(Symbol, &Info) == 0 || Info.dli_fname == nullptr)
        return;
    // RTLD_NOLOAD takes one more reference on the library already mapped, and RTLD_NODELETE
    // makes every later dlclose leave it in place. The reference is never given back.
    dlopen(Info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace harvix::filters
