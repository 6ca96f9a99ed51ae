#pragma once

namespace display::wayland {

// The output protocol a compositor offers, of those the Wayland backends speak.
enum class OutputProtocol {
    None,    // neither: no compositor these backends serve
    Kwin,    // kde_output_management_v2, KWin's own
    Wlroots, // zwlr_output_manager_v1, and none of KWin's, whose own protocols set its outputs
};

} // namespace display::wayland
