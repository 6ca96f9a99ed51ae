#pragma once
// An OutputClient over a hand-built state, for WaylandDisplay's unit tests and
// benchmark: it answers every refresh with that state and records the sets
// asked of it.

#include "platform/display/wayland/OutputClient.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace wayland_tests {

class FakeOutputClient final : public display::wayland::OutputClient {
public:
    struct Set {
        std::size_t output;
        std::size_t mode;
        bool testOnly;
        bool operator==(const Set&) const = default;
    };

    explicit FakeOutputClient(display::wayland::WaylandOutputState state)
        : state_(std::move(state))
    {
    }

    const char* name() const override { return "fake"; }
    bool refresh() override
    {
        ++refreshes;
        read_ = true;
        return true;
    }
    bool hasState() const override { return read_; }
    const display::wayland::WaylandOutputState& state() const override { return state_; }
    Answer set(std::size_t output, std::size_t mode, bool testOnly) override
    {
        sets.push_back({output, mode, testOnly});
        if (duringSet)
            duringSet();
        return Answer::Succeeded;
    }
    display::ServiceFailure failure() const override { return display::ServiceFailure::None; }

    int refreshes = 0;
    std::vector<Set> sets;
    // Runs in each set, as what happens while the compositor applies it.
    std::function<void()> duringSet;

private:
    display::wayland::WaylandOutputState state_;
    bool read_ = false;
};

} // namespace wayland_tests
