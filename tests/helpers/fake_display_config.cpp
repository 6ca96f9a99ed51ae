// A stand-in for GNOME's display configuration service on the session bus,
// answering with whatever state a test chooses, so that the GNOME backend can
// be tried against a peer that sends odd or hostile answers:
//
//   fake_display_config --state FILE --log FILE [--get HOW] [--apply HOW]
//
// FILE holds GetCurrentState's reply in GVariant's text form. --get is how
// GetCurrentState is answered: "state" (the default), "error" (an error reply),
// "wrong-type" (a reply of another type), "silent" (never), or "late:MS" (the
// state, MS milliseconds late). --apply is how ApplyMonitorsConfig is: "accept"
// (the default, when the serial is the state's, else "access denied", as the
// real service does), "stale" (always "access denied") or "refuse" (invalid
// arguments). Each call is logged as a line of its own: "get", or "apply"
// followed by the arguments. Prints "ready" once it owns the service's name.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kService[] = "org.gnome.Mutter.DisplayConfig";
constexpr char kObject[] = "/org/gnome/Mutter/DisplayConfig";

constexpr char kInterfaceXml[] = "<node><interface name='org.gnome.Mutter.DisplayConfig'>"
                                 "<method name='GetCurrentState'>"
                                 "<arg name='serial' direction='out' type='u'/>"
                                 "<arg name='monitors' direction='out' type='a((ssss)a(siiddada{sv})a{sv})'/>"
                                 "<arg name='logical_monitors' direction='out' type='a(iiduba(ssss)a{sv})'/>"
                                 "<arg name='properties' direction='out' type='a{sv}'/>"
                                 "</method>"
                                 "<method name='ApplyMonitorsConfig'>"
                                 "<arg name='serial' direction='in' type='u'/>"
                                 "<arg name='method' direction='in' type='u'/>"
                                 "<arg name='logical_monitors' direction='in' type='a(iiduba(ssa{sv}))'/>"
                                 "<arg name='properties' direction='in' type='a{sv}'/>"
                                 "</method>"
                                 "</interface></node>";

struct Options {
    std::string get = "state";
    std::string apply = "accept";
    GVariant* state = nullptr;
    FILE* log = nullptr;
};

Options options;

void logLine(const std::string& line)
{
    std::fprintf(options.log, "%s\n", line.c_str());
    std::fflush(options.log);
}

// Sends the reply by hand, so that a reply of any type goes out as it is.
void reply(GDBusMethodInvocation* invocation, GVariant* body)
{
    GDBusMessage* message = g_dbus_message_new_method_reply(g_dbus_method_invocation_get_message(invocation));
    g_dbus_message_set_body(message, body);
    g_dbus_connection_send_message(g_dbus_method_invocation_get_connection(invocation), message,
                                   G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(message);
    g_object_unref(invocation);
}

void answerGet(GDBusMethodInvocation* invocation)
{
    logLine("get");
    if (options.get == "error") {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "no state here");
    } else if (options.get == "wrong-type") {
        reply(invocation, g_variant_new("(s)", "not a state"));
    } else if (options.get == "silent") {
        // Never answered: the invocation is kept, so that the caller waits.
    } else if (options.get.rfind("late:", 0) == 0) {
        const auto delay = static_cast<guint>(std::strtoul(options.get.c_str() + 5, nullptr, 10));
        g_timeout_add(
            delay,
            [](gpointer data) {
                reply(static_cast<GDBusMethodInvocation*>(data), options.state);
                return G_SOURCE_REMOVE;
            },
            invocation);
    } else {
        reply(invocation, options.state);
    }
}

void answerApply(GDBusMethodInvocation* invocation, GVariant* parameters)
{
    gchar* printed = g_variant_print(parameters, FALSE);
    logLine(std::string("apply ") + printed);
    g_free(printed);
    guint32 serial = 0;
    g_variant_get_child(parameters, 0, "u", &serial);
    guint32 stateSerial = 0;
    g_variant_get_child(options.state, 0, "u", &stateSerial);
    if (options.apply == "refuse")
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "refused");
    else if (options.apply == "stale" || serial != stateSerial)
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED, "stale");
    else
        g_dbus_method_invocation_return_value(invocation, nullptr);
}

void methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
                GDBusMethodInvocation* invocation, gpointer)
{
    if (std::strcmp(method, "GetCurrentState") == 0)
        answerGet(invocation);
    else
        answerApply(invocation, parameters);
}

GVariant* readState(const char* path)
{
    gchar* text = nullptr;
    GError* error = nullptr;
    if (!g_file_get_contents(path, &text, nullptr, &error)) {
        std::fprintf(stderr, "fake_display_config: %s\n", error->message);
        std::exit(2);
    }
    GVariant* state = g_variant_parse(nullptr, text, nullptr, nullptr, &error);
    g_free(text);
    if (state == nullptr) {
        std::fprintf(stderr, "fake_display_config: the state does not parse: %s\n", error->message);
        std::exit(2);
    }
    return g_variant_ref_sink(state);
}

} // namespace

int main(int argc, char** argv)
{
    const char* statePath = nullptr;
    const char* logPath = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--state")
            statePath = argv[i + 1];
        else if (name == "--log")
            logPath = argv[i + 1];
        else if (name == "--get")
            options.get = argv[i + 1];
        else if (name == "--apply")
            options.apply = argv[i + 1];
    }
    if (statePath == nullptr || logPath == nullptr) {
        std::fprintf(stderr, "usage: fake_display_config --state FILE --log FILE [--get HOW] [--apply HOW]\n");
        return 2;
    }
    options.state = readState(statePath);
    options.log = std::fopen(logPath, "a");
    if (options.log == nullptr)
        return 2;

    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        std::fprintf(stderr, "fake_display_config: %s\n", error->message);
        return 2;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
    const GDBusInterfaceVTable vtable{methodCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus, kObject, node->interfaces[0], &vtable, nullptr, nullptr, nullptr);
    g_bus_own_name_on_connection(
        bus, kService, G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer) {
            std::printf("ready\n");
            std::fflush(stdout);
        },
        [](GDBusConnection*, const gchar*, gpointer) { std::exit(3); }, nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}
