/*
 * Translates between GLib values and the plain structs, in both directions. ReadMutterState checks
 * the whole reply against one type string first, and the read helpers rely on that: they fetch
 * children by fixed position and format without checking again. Optional facts sit in property
 * dictionaries and are looked up by key and type. Strings and numbers are copied into the structs,
 * so the state outlives the reply. ApplyArguments goes the other way, closing its inner builders
 * into the outer ones.
 */
#include "platform/display/gnome/MutterStateVariant.h"

#include "platform/display/gnome/OwnedVariant.h"

namespace display::gnome {

namespace {

using Variant = OwnedVariant;

// GLib returns a new reference here, which the wrapper takes over. A caller that uses get() on the
// temporary may use the pointer only within that same full expression.
Variant child(GVariant* tuple, gsize index)
{
    return Variant(g_variant_get_child_value(tuple, index));
}

// The iterator hands over a reference to each item, and it is given up when the turn ends, so
// visit must copy whatever it wants to keep.
template <typename Visit>
void forEachChild(GVariant* array, Visit visit)
{
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    while (GVariant* item = g_variant_iter_next_value(&iter)) {
        const Variant owned(item);
        visit(item);
    }
}

// A property of the type given, or nothing when it is missing or of another
// type: the service may add properties and a client must not trip over them.
Variant property(GVariant* properties, const char* key, const GVariantType* type)
{
    return Variant(g_variant_lookup_value(properties, key, type));
}

bool boolProperty(GVariant* properties, const char* key)
{
    const Variant value = property(properties, key, G_VARIANT_TYPE_BOOLEAN);
    return value && g_variant_get_boolean(value.get());
}

MonitorIdentity readIdentity(GVariant* identity)
{
    const char* connector = nullptr;
    // The & borrows the string from the variant instead of copying it; the std::string built on
    // return is the copy, so the variant has to live only until then.
    g_variant_get_child(identity, 0, "&s", &connector);
    return {connector};
}

MutterMode readMode(GVariant* value)
{
    MutterMode mode;
    const char* id = nullptr;
    GVariant* scales = nullptr;
    GVariant* properties = nullptr;
    // The & borrows the id, while each @ hands out a new reference that the two wrappers below
    // give up. The arguments are variadic, so their types must match the format exactly.
    g_variant_get(value, "(&siidd@ad@a{sv})", &id, &mode.width, &mode.height, &mode.refreshHz, &mode.preferredScale,
                  &scales, &properties);
    const Variant ownedScales(scales);
    const Variant ownedProperties(properties);
    mode.id = id;
    gsize count = 0;
    // The doubles are read in place from the variant's memory and then copied. count is in
    // elements, not bytes, and is 0 for an empty array.
    const auto* supported = static_cast<const double*>(g_variant_get_fixed_array(scales, &count, sizeof(double)));
    mode.supportedScales.assign(supported, supported + count);
    mode.current = boolProperty(properties, "is-current");
    mode.interlaced = boolProperty(properties, "is-interlaced");
    return mode;
}

MutterMonitor readMonitor(GVariant* value)
{
    MutterMonitor monitor;
    monitor.identity = readIdentity(child(value, 0).get());
    forEachChild(child(value, 1).get(), [&monitor](GVariant* mode) { monitor.modes.push_back(readMode(mode)); });
    return monitor;
}

MutterLogicalMonitor readLogicalMonitor(GVariant* value)
{
    MutterLogicalMonitor logical;
    // GLib writes a gboolean, which is as wide as an int, so it cannot be pointed at the bool
    // field directly.
    gboolean primary = FALSE;
    g_variant_get_child(value, 0, "i", &logical.x);
    g_variant_get_child(value, 1, "i", &logical.y);
    g_variant_get_child(value, 2, "d", &logical.scale);
    g_variant_get_child(value, 3, "u", &logical.transform);
    g_variant_get_child(value, 4, "b", &primary);
    logical.primary = primary;
    forEachChild(child(value, 5).get(),
                 [&logical](GVariant* identity) { logical.monitors.push_back(readIdentity(identity)); });
    return logical;
}

} // namespace

std::optional<MutterState> ReadMutterState(GVariant* reply)
{
    if (reply == nullptr || !g_variant_is_of_type(reply, G_VARIANT_TYPE(kCurrentStateType)))
        return std::nullopt;
    MutterState state;
    g_variant_get_child(reply, 0, "u", &state.serial);
    forEachChild(child(reply, 1).get(),
                 [&state](GVariant* monitor) { state.monitors.push_back(readMonitor(monitor)); });
    forEachChild(child(reply, 2).get(),
                 [&state](GVariant* logical) { state.logicalMonitors.push_back(readLogicalMonitor(logical)); });
    const Variant properties = child(reply, 3);
    // A value other than 1 reads as Physical, which keeps unknown numbers out of the enum; a
    // missing property leaves the struct's default, also Physical.
    if (const Variant layout = property(properties.get(), "layout-mode", G_VARIANT_TYPE_UINT32))
        state.layoutMode = g_variant_get_uint32(layout.get()) == static_cast<std::uint32_t>(LayoutMode::Logical)
                               ? LayoutMode::Logical
                               : LayoutMode::Physical;
    state.supportsChangingLayoutMode = boolProperty(properties.get(), "supports-changing-layout-mode");
    return state;
}

// The serial must be that of the state the configuration was planned from: the service refuses one
// that is out of date.
GVariant* ApplyArguments(std::uint32_t serial, ApplyMethod method, const MonitorsConfig& config)
{
    GVariantBuilder logicals;
    g_variant_builder_init(&logicals, G_VARIANT_TYPE("a(iiduba(ssa{sv}))"));
    for (const LogicalMonitorConfig& logical : config.logicalMonitors) {
        GVariantBuilder monitors;
        g_variant_builder_init(&monitors, G_VARIANT_TYPE("a(ssa{sv})"));
        // The signature wants a property dictionary for each monitor. None is set, and an array
        // with no children needs its element type spelled out.
        for (const MonitorModeChoice& monitor : logical.monitors)
            g_variant_builder_add(&monitors, "(ss@a{sv})", monitor.connector.c_str(), monitor.modeId.c_str(),
                                  g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
        // Ending a builder yields a floating reference that the enclosing value takes over, so
        // nothing here is unreferenced by hand.
        g_variant_builder_add(&logicals, "(iidub@a(ssa{sv}))", logical.x, logical.y, logical.scale, logical.transform,
                              static_cast<gboolean>(logical.primary), g_variant_builder_end(&monitors));
    }
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    if (config.layoutMode)
        g_variant_builder_add(&properties, "{sv}", "layout-mode",
                              g_variant_new_uint32(static_cast<std::uint32_t>(*config.layoutMode)));
    return g_variant_new("(uu@a(iiduba(ssa{sv}))@a{sv})", serial, static_cast<std::uint32_t>(method),
                         g_variant_builder_end(&logicals), g_variant_builder_end(&properties));
}

} // namespace display::gnome
