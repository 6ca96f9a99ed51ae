#pragma once
// What the preloaded KWin helpers (kwin_virtual_modes for 5.27.5,
// kwin6_virtual_modes for 6.3.6) share: the mode lists of their environment
// and what a set of a listed mode does. It needs no KWin type and builds
// against Qt 5 and Qt 6 alike; kwin6_virtual_modes is built inside the Debian
// 13 root, where only this folder is bound, so it is included from beside
// them.
#include <QtCore/QSize>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kwin_listed_modes {

struct ListedMode {
    int width;
    int height;
    uint32_t milliHz;
};

// The modes of variable ("WIDTHxHEIGHT@MILLIHZ" joined by ":"), none when it
// is unset; a malformed one ends the compositor, naming helper.
inline std::vector<ListedMode> parseModes(const char* helper, const char* variable)
{
    std::vector<ListedMode> modes;
    const char* text = std::getenv(variable);
    if (text == nullptr)
        return modes;
    std::string all = text;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        ListedMode mode{};
        if (std::sscanf(all.substr(start, end - start).c_str(), "%dx%d@%u", &mode.width, &mode.height, &mode.milliHz) !=
            3) {
            std::fprintf(stderr, "%s: %s: not WIDTHxHEIGHT@MILLIHZ\n", helper, variable);
            std::_Exit(1);
        }
        modes.push_back(mode);
        start = end + 1;
    }
    return modes;
}

inline bool listedIn(const QSize& size, uint32_t milliHz, const std::vector<ListedMode>& modes)
{
    for (const ListedMode& listed : modes)
        if (size.width() == listed.width && size.height() == listed.height && milliHz == listed.milliHz)
            return true;
    return false;
}

// The modes of TEST_KWIN_REFUSED, TEST_KWIN_STOP_ON and TEST_KWIN_DIE_ON,
// read once.
class SetHooks {
public:
    explicit SetHooks(const char* helper)
        : refused_(parseModes(helper, "TEST_KWIN_REFUSED"))
        , stopOn_(parseModes(helper, "TEST_KWIN_STOP_ON"))
        , dieOn_(parseModes(helper, "TEST_KWIN_DIE_ON"))
    {
    }

    // What a set of this mode does, in the middle of the request: it ends the
    // compositor (SIGKILL) or stops it (SIGSTOP) where a test asks; false
    // when the mode is one the compositor refuses.
    bool admits(const QSize& size, uint32_t milliHz) const
    {
        if (listedIn(size, milliHz, dieOn_))
            kill(getpid(), SIGKILL);
        if (listedIn(size, milliHz, stopOn_))
            kill(getpid(), SIGSTOP);
        return !listedIn(size, milliHz, refused_);
    }

private:
    std::vector<ListedMode> refused_;
    std::vector<ListedMode> stopOn_;
    std::vector<ListedMode> dieOn_;
};

// KWin's own definition of symbol, which the helper's one stands in front of.
template <typename Function>
Function original(const char* helper, const char* symbol)
{
    void* found = dlsym(RTLD_NEXT, symbol);
    if (found == nullptr) {
        std::fprintf(stderr, "%s: KWin has no %s\n", helper, symbol);
        std::_Exit(1);
    }
    Function function;
    std::memcpy(&function, &found, sizeof function);
    return function;
}

} // namespace kwin_listed_modes
