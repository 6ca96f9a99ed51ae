#pragma once

#include "platform/display/BackendChoice.h"

#include <vector>

namespace display {

// This platform's display backends, in the order they are tried. Each
// platform's folder defines it.
std::vector<BackendCandidate> PlatformDisplayBackends();

// Of those, the ones whose committed mode is kept in the autostart store, in
// the same order: the ones that can have written its entry. Defined where
// there is such a store.
std::vector<BackendCandidate> AutostartStoreBackends();

// Has the process's own backend, when it is first chosen, chosen from
// candidates() instead of PlatformDisplayBackends(): restore sets the stored
// mode again through the kind of backend that stored it. A
// ScopedDisplayBackend still stands in front of it.
void ChooseProcessBackendFrom(std::vector<BackendCandidate> (*candidates)());

} // namespace display
