#pragma once
// The GL driver that a device loads is unloaded again when the device closes its display. What
// the driver leaves allocated is then reported at exit from an unknown place, which no
// suppression of the system's own leaks can name: the tests keep every library loaded instead.

namespace irrlicht_testing {

// Keeps every shared library the process has loaded so far loaded until it ends.
void KeepLoadedLibrariesLoaded();

}  // namespace irrlicht_testing
