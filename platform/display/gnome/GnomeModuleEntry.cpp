#include "platform/display/gnome/GnomeModule.h"
#include "platform/display/gnome/MutterDisplay.h"

#include <type_traits>
#include <utility>

// The only symbol the module exports; its type is checked against the one its
// loader casts to.
extern "C" [[gnu::visibility("default")]] display::DisplayBackend*
change_resolution_connect_gnome(std::function<void()> afterStoredChange, display::ServiceFailure* why)
{
    return display::gnome::MutterDisplay::connect(std::move(afterStoredChange), why).release();
}

static_assert(std::is_same_v<decltype(&change_resolution_connect_gnome), display::gnome::ConnectEntry>);
