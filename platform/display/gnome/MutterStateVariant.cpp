#include "platform/display/gnome/MutterStateVariant.h"

#include "platform/display/gnome/OwnedVariant.h"

namespace display::gnome {

namespace {

using Variant = OwnedVariant;

Variant Child(GVariant* tuple, gsize index)
{
    return Variant(g_variant_get_child_value(tuple, index));
}

template <typename Visit>
void ForEachChild(GVariant* array, Visit visit)
{
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    while (GVariant* child = g_variant_iter_next_value(&iter)) {
        const Variant owned(child);
        visit(child);
    }
}

// A property of the type given, or nothing when it is missing or of another
// type: the service may add properties and a client must not trip over them.
Variant Property(GVariant* properties, const char* key, const GVariantType* type)
{
    return Variant(g_variant_lookup_value(properties, key, type));
}

bool BoolProperty(GVariant* properties, const char* key)
{
    const Variant value = Property(properties, key, G_VARIANT_TYPE_BOOLEAN);
    return value && g_variant_get_boolean(value.get());
}

MonitorIdentity ReadIdentity(GVariant* identity)
{
    const char* connector = nullptr;
    const char* vendor = nullptr;
    const char* product = nullptr;
    const char* serial = nullptr;
    g_variant_get(identity, "(&s&s&s&s)", &connector, &vendor, &product, &serial);
    return {connector, vendor, product, serial};
}

MutterMode ReadMode(GVariant* value)
{
    MutterMode mode;
    const char* id = nullptr;
    GVariant* scales = nullptr;
    GVariant* properties = nullptr;
    g_variant_get(value, "(&siidd@ad@a{sv})", &id, &mode.width, &mode.height, &mode.refreshHz, &mode.preferredScale,
                  &scales, &properties);
    const Variant ownedScales(scales);
    const Variant ownedProperties(properties);
    mode.id = id;
    gsize count = 0;
    const auto* supported = static_cast<const double*>(g_variant_get_fixed_array(scales, &count, sizeof(double)));
    mode.supportedScales.assign(supported, supported + count);
    mode.current = BoolProperty(properties, "is-current");
    mode.preferred = BoolProperty(properties, "is-preferred");
    mode.interlaced = BoolProperty(properties, "is-interlaced");
    return mode;
}

MutterMonitor ReadMonitor(GVariant* value)
{
    MutterMonitor monitor;
    monitor.identity = ReadIdentity(Child(value, 0).get());
    ForEachChild(Child(value, 1).get(), [&monitor](GVariant* mode) { monitor.modes.push_back(ReadMode(mode)); });
    return monitor;
}

MutterLogicalMonitor ReadLogicalMonitor(GVariant* value)
{
    MutterLogicalMonitor logical;
    gboolean primary = FALSE;
    g_variant_get_child(value, 0, "i", &logical.x);
    g_variant_get_child(value, 1, "i", &logical.y);
    g_variant_get_child(value, 2, "d", &logical.scale);
    g_variant_get_child(value, 3, "u", &logical.transform);
    g_variant_get_child(value, 4, "b", &primary);
    logical.primary = primary;
    ForEachChild(Child(value, 5).get(),
                 [&logical](GVariant* identity) { logical.monitors.push_back(ReadIdentity(identity)); });
    return logical;
}

} // namespace

std::optional<MutterState> ReadMutterState(GVariant* reply)
{
    if (reply == nullptr || !g_variant_is_of_type(reply, G_VARIANT_TYPE(kCurrentStateType)))
        return std::nullopt;
    MutterState state;
    g_variant_get_child(reply, 0, "u", &state.serial);
    ForEachChild(Child(reply, 1).get(),
                 [&state](GVariant* monitor) { state.monitors.push_back(ReadMonitor(monitor)); });
    ForEachChild(Child(reply, 2).get(),
                 [&state](GVariant* logical) { state.logicalMonitors.push_back(ReadLogicalMonitor(logical)); });
    const Variant properties = Child(reply, 3);
    if (const Variant layout = Property(properties.get(), "layout-mode", G_VARIANT_TYPE_UINT32))
        state.layoutMode = g_variant_get_uint32(layout.get()) == static_cast<std::uint32_t>(LayoutMode::Logical)
                               ? LayoutMode::Logical
                               : LayoutMode::Physical;
    state.supportsChangingLayoutMode = BoolProperty(properties.get(), "supports-changing-layout-mode");
    return state;
}

GVariant* ApplyArguments(std::uint32_t serial, ApplyMethod method, const MonitorsConfig& config)
{
    GVariantBuilder logicals;
    g_variant_builder_init(&logicals, G_VARIANT_TYPE("a(iiduba(ssa{sv}))"));
    for (const LogicalMonitorConfig& logical : config.logicalMonitors) {
        GVariantBuilder monitors;
        g_variant_builder_init(&monitors, G_VARIANT_TYPE("a(ssa{sv})"));
        for (const MonitorModeChoice& monitor : logical.monitors)
            g_variant_builder_add(&monitors, "(ss@a{sv})", monitor.connector.c_str(), monitor.modeId.c_str(),
                                  g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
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
