#pragma once
// A GLib value that this code holds a reference to, given up when it goes.
// Only the GNOME backend includes this header.

#include <glib.h>

#include <memory>

namespace display::gnome {

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using OwnedVariant = std::unique_ptr<GVariant, VariantUnref>;

} // namespace display::gnome
