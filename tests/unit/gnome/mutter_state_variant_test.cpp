// The service's messages: a GetCurrentState reply as the test compositor sends
// it, read into a state, and ApplyMonitorsConfig's arguments as they go out.
#include "MutterStates.h"

#include "platform/display/gnome/MutterModeSetPlan.h"
#include "platform/display/gnome/MutterStateVariant.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gnome_states;

namespace {

// The reply of mutter 43, nested with two dummy monitors, shortened to three
// modes each, with a property it does not send and one of a type it does not use.
constexpr char kReply[] =
    "(uint32 3, [(('LVDS1', 'MetaProducts Inc.', 'MetaMonitor', '0xC0FFEE-1'), "
    "[('1280x720@75.000', 1280, 720, 75.0, 1.0, [1.0], @a{sv} {}), "
    "('1024x768@59.940', 1024, 768, 59.939998626708984, 1.0, [1.0, 2.0], {'is-interlaced': <true>}), "
    "('1024x768@60.000', 1024, 768, 60.0, 1.0, [1.0], {'is-current': <true>, 'is-preferred': <true>})], "
    "{'is-builtin': <true>, 'display-name': <'Built-in display'>}), "
    "(('LVDS2', 'MetaProducts Inc.', 'MetaMonitor', '0xC0FFEE-2'), "
    "[('800x600@60.000', 800, 600, 60.0, 1.0, [1.0], {'is-current': <'yes'>, 'future': <42>})], {})], "
    "[(0, 0, 1.0, uint32 0, true, [('LVDS1', 'MetaProducts Inc.', 'MetaMonitor', '0xC0FFEE-1')], @a{sv} {}), "
    "(1024, 0, 2.0, 3, false, [('LVDS2', 'MetaProducts Inc.', 'MetaMonitor', '0xC0FFEE-2')], {})], "
    "{'layout-mode': <uint32 1>, 'supports-changing-layout-mode': <true>, 'legacy-ui-scaling-factor': <1>})";

// Lets a unique_ptr drop the one reference it owns through g_variant_unref. A null pointer is
// never passed to it, because unique_ptr does not call its deleter then.
struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// g_variant_parse returns a reference the caller owns, or null if the text does not fit the type.
// No error is asked for, so callers have to check the result before using it.
Variant Parsed(const char* text, const char* type = kCurrentStateType)
{
    return Variant(g_variant_parse(G_VARIANT_TYPE(type), text, nullptr, nullptr, nullptr));
}

// Follows the sample reply through ReadMutterState, with values chosen to differ from the
// defaults. The sample's second mode is interlaced and not current, and the third is current, so a
// flag read from the wrong mode would show.
TEST(MutterStateVariant, AReplyIsReadWhole)
{
    const Variant reply = Parsed(kReply);
    ASSERT_TRUE(reply);
    const std::optional<MutterState> state = ReadMutterState(reply.get());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->serial, 3u);
    ASSERT_EQ(state->monitors.size(), 2u);
    const MutterMonitor& first = state->monitors[0];
    EXPECT_EQ(first.identity.connector, "LVDS1");
    ASSERT_EQ(first.modes.size(), 3u);
    // This mode and the next share a size and nearly a rate; the id and the unrounded rate tell
    // them apart.
    const MutterMode& odd = first.modes[1];
    EXPECT_EQ(odd.id, "1024x768@59.940");
    EXPECT_EQ(odd.width, 1024);
    EXPECT_EQ(odd.height, 768);
    EXPECT_DOUBLE_EQ(odd.refreshHz, 59.939998626708984);
    EXPECT_EQ(odd.supportedScales, (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(odd.interlaced);
    EXPECT_FALSE(odd.current);
    EXPECT_TRUE(first.modes[2].current);
    EXPECT_FALSE(state->monitors[1].modes[0].current) << "a property of another type is not taken";

    ASSERT_EQ(state->logicalMonitors.size(), 2u);
    const MutterLogicalMonitor& second = state->logicalMonitors[1];
    EXPECT_EQ(second.x, 1024);
    EXPECT_DOUBLE_EQ(second.scale, 2.0);
    // Within an array the text form needs the uint32 mark only on the first element, so the plain
    // 3 in the sample is unsigned as well.
    EXPECT_EQ(second.transform, 3u);
    EXPECT_FALSE(second.primary);
    EXPECT_TRUE(state->logicalMonitors[0].primary);
    ASSERT_EQ(second.monitors.size(), 1u);
    EXPECT_EQ(second.monitors[0].connector, "LVDS2");
    // The reply's layout-mode of 1 stands for Logical; the arguments test further down sends 2 for
    // Physical.
    EXPECT_EQ(state->layoutMode, LayoutMode::Logical);
    EXPECT_TRUE(state->supportsChangingLayoutMode);
}

// An empty property dictionary is a valid reply. The missing layout-mode is read as Physical and
// the missing permission as false, so a plan made from this state sends no layout.
TEST(MutterStateVariant, WithoutLayoutPropertiesTheLayoutCountsModePixels)
{
    const Variant reply = Parsed("(uint32 1, @a((ssss)a(siiddada{sv})a{sv}) [], @a(iiduba(ssss)a{sv}) [], @a{sv} {})");
    const std::optional<MutterState> state = ReadMutterState(reply.get());
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->monitors.empty());
    EXPECT_EQ(state->layoutMode, LayoutMode::Physical);
    EXPECT_FALSE(state->supportsChangingLayoutMode);
}

TEST(MutterStateVariant, AReplyOfAnotherTypeIsNotRead)
{
    // The text is valid for its own type, so it is the reader's type check that turns it down.
    // Null is answered the same way and does not crash.
    const Variant other = Parsed("(uint32 1, 'state')", "(us)");
    ASSERT_TRUE(other);
    EXPECT_EQ(ReadMutterState(other.get()), std::nullopt);
    EXPECT_EQ(ReadMutterState(nullptr), std::nullopt);
}

// Compares the finished arguments as text, which covers types, order and values at once. The
// serial 9 comes first, then the method, 0 for Verify and 2 for Persistent, then the logical
// monitors and the properties. Without a layout mode the property dictionary is empty, not filled
// with a default.
TEST(MutterStateVariant, ApplyArgumentsCarryTheWholeConfiguration)
{
    MonitorsConfig config;
    config.logicalMonitors = {
        {0, 0, 1.0, 0, true, {{"LVDS1", "800x600@60.000"}}},
        {800, 0, 2.0, 3, false, {{"LVDS2", "1024x768@60.000"}}},
    };
    struct Case {
        const char* what;
        ApplyMethod method;
        std::optional<LayoutMode> layout;
        const char* expected;
    };
    const Case cases[] = {
        {"verify", ApplyMethod::Verify, std::nullopt,
         "(uint32 9, uint32 0, [(0, 0, 1.0, uint32 0, true, [('LVDS1', '800x600@60.000', @a{sv} {})]), "
         "(800, 0, 2.0, 3, false, [('LVDS2', '1024x768@60.000', {})])], @a{sv} {})"},
        {"persistent, with the layout", ApplyMethod::Persistent, LayoutMode::Physical,
         "(uint32 9, uint32 2, [(0, 0, 1.0, uint32 0, true, [('LVDS1', '800x600@60.000', @a{sv} {})]), "
         "(800, 0, 2.0, 3, false, [('LVDS2', '1024x768@60.000', {})])], {'layout-mode': <uint32 2>})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // config is shared by the cases, so the layout is assigned on each turn; the empty value
        // clears what an earlier case set.
        config.layoutMode = c.layout;
        // g_variant_ref_sink turns a floating reference into an owned one, which the deleter's
        // single unref then balances.
        const Variant arguments(g_variant_ref_sink(ApplyArguments(9, c.method, config)));
        EXPECT_STREQ(g_variant_get_type_string(arguments.get()), "(uua(iiduba(ssa{sv}))a{sv})");
        // TRUE asks for type marks, so a number sent with the wrong type changes the text. The
        // string is newly allocated, and as EXPECT_STREQ goes on after a mismatch, g_free is still
        // reached.
        gchar* text = g_variant_print(arguments.get(), TRUE);
        EXPECT_STREQ(text, c.expected);
        g_free(text);
    }
}

} // namespace
