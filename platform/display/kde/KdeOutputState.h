#pragma once
// What KWin tells of its outputs through its output device protocol, as plain
// values: outputs, each with its modes in the compositor's order and the one in
// force.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace display::kde {

struct KdeMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t milliHz = 0;
    bool preferred = false;
};

struct KdeOutput {
    std::string name;
    bool enabled = false;
    std::vector<KdeMode> modes;
    // The place in modes of the mode in force; empty for a disabled output, or
    // one whose mode the compositor did not tell.
    std::optional<std::size_t> currentMode;
};

struct KdeOutputState {
    std::vector<KdeOutput> outputs;
    // The output KWin names primary, the first of its output order, where it
    // tells one; empty otherwise.
    std::optional<std::string> primary;
};

} // namespace display::kde
