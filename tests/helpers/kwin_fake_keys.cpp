// Types keys into the window that has the keyboard's focus on KWin, through
// its fake input protocol, as a keyboard would: each key pressed and let go,
// in turn. KWin offers that protocol to a client it trusts; a test compositor
// offers it to any (tools/test-kde-session starts it so).
//
//   kwin_fake_keys KEY...      KEY: Home, End, Up, Down, Tab, Return, space
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Key {
    const char* name;
    std::uint32_t code;
};

constexpr Key kKeys[] = {{"Home", KEY_HOME}, {"End", KEY_END},      {"Up", KEY_UP},      {"Down", KEY_DOWN},
                         {"Tab", KEY_TAB},   {"Return", KEY_ENTER}, {"space", KEY_SPACE}};
// Keyboard keys came with version 4.
constexpr std::uint32_t kFakeInputVersion = 4;
// A compositor that does not answer in this time fails the helper, not the test's wait.
constexpr unsigned kSecondsAllowed = 10;
constexpr std::uint32_t kReleased = 0;
constexpr std::uint32_t kPressed = 1;

struct Globals {
    org_kde_kwin_fake_input* fakeInput = nullptr;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kFakeInputVersion)
        globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kFakeInputVersion));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::uint32_t> codes;
    for (int i = 1; i < argc; ++i) {
        const Key* found = nullptr;
        for (const Key& key : kKeys)
            if (std::strcmp(key.name, argv[i]) == 0)
                found = &key;
        if (found == nullptr) {
            std::fprintf(stderr, "kwin_fake_keys: no key named %s\n", argv[i]);
            return 2;
        }
        codes.push_back(found->code);
    }
    if (codes.empty()) {
        std::fprintf(stderr, "usage: kwin_fake_keys KEY...\n");
        return 2;
    }
    alarm(kSecondsAllowed);
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kwin_fake_keys: cannot reach the compositor\n");
        return 1;
    }
    Globals globals;
    static const wl_registry_listener listener = {global, globalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (globals.fakeInput == nullptr) {
        std::fprintf(stderr, "kwin_fake_keys: the compositor offers no fake keyboard (org_kde_kwin_fake_input 4)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "Change Resolution tests", "types keys into the window");
    for (const std::uint32_t code : codes) {
        org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code, kPressed);
        org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code, kReleased);
        wl_display_roundtrip(display);
    }
    const bool ok = wl_display_roundtrip(display) >= 0;
    org_kde_kwin_fake_input_destroy(globals.fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
