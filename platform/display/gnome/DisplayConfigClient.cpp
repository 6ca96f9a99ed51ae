#include "platform/display/gnome/DisplayConfigClient.h"

#include "platform/display/gnome/MutterStateVariant.h"
#include "platform/display/gnome/OwnedVariant.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace display::gnome {

namespace {

constexpr char kService[] = "org.gnome.Mutter.DisplayConfig";
constexpr char kObject[] = "/org/gnome/Mutter/DisplayConfig";
constexpr char kInterface[] = "org.gnome.Mutter.DisplayConfig";
constexpr char kShell[] = "org.gnome.Shell";

// The session bus's address: the one the session gives, else the user's bus in
// the runtime folder. GLib's own lookup would fall back to starting a bus for
// an X display (dbus-launch), and so would an "autolaunch:" address; a process
// that finds no bus has no GNOME desktop to talk to.
std::optional<std::string> sessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0') {
        if (std::string_view(address).find("autolaunch:") != std::string_view::npos)
            return std::nullopt;
        return address;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
        return std::nullopt;
    const std::string path = std::string(runtime) + "/bus";
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return std::nullopt;
    gchar* escaped = g_dbus_address_escape_value(path.c_str());
    std::string address = std::string("unix:path=") + escaped;
    g_free(escaped);
    return address;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

using Reply = OwnedVariant;

// A connection to the bus at address, or null when none is made within
// ServerAnswerLimit(): a bus that takes the connection and then says nothing
// would hold up the opening for ever; then stalled is set. A bus that has
// stopped while clients went on connecting, its queue of connections full,
// refuses a new one at once, so it is asked again until the limit. The
// opening runs on a main context of this call's own, so that no other loop
// of the process is run meanwhile.
GDBusConnection* openBus(const std::string& address, bool& stalled)
{
    constexpr guint kAgainAfterMs = 50;
    struct Opening {
        GDBusConnection* connection = nullptr;
        bool done = false;
        bool queueFull = false;
        GCancellable* cancellable = nullptr;
        bool limitReached = false;
    } opening;
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    opening.cancellable = g_cancellable_new();
    const auto begin = [&address, &opening] {
        opening.done = false;
        g_dbus_connection_new_for_address(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, opening.cancellable,
            [](GObject*, GAsyncResult* result, gpointer data) {
                auto* opened = static_cast<Opening*>(data);
                GError* error = nullptr;
                opened->connection = g_dbus_connection_new_for_address_finish(result, &error);
                opened->queueFull = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
                g_clear_error(&error);
                opened->done = true;
            },
            &opening);
    };
    GSource* limit = g_timeout_source_new(static_cast<guint>(ReplyTimeoutMs()));
    g_source_set_callback(
        limit,
        [](gpointer data) {
            auto* opened = static_cast<Opening*>(data);
            opened->limitReached = true;
            g_cancellable_cancel(opened->cancellable);
            return G_SOURCE_REMOVE;
        },
        &opening, nullptr);
    g_source_attach(limit, context);
    const gint64 deadline = g_get_monotonic_time() + gint64{ReplyTimeoutMs()} * 1000;
    begin();
    for (;;) {
        while (!opening.done)
            g_main_context_iteration(context, TRUE);
        if (!opening.queueFull || opening.limitReached)
            break;
        const gint64 left = deadline - g_get_monotonic_time();
        if (left <= 0) {
            opening.limitReached = true;
            break;
        }
        // Nothing else runs on this context meanwhile: the opening is over.
        g_usleep(static_cast<gulong>(std::min<gint64>(left, gint64{kAgainAfterMs} * 1000)));
        begin();
    }
    g_source_destroy(limit);
    g_source_unref(limit);
    g_object_unref(opening.cancellable);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    stalled = opening.connection == nullptr && (opening.limitReached || opening.queueFull);
    return opening.connection;
}

// What an error of a call says of the service's answer.
ServiceFailure failureOf(const GError* error)
{
    if (error == nullptr)
        return ServiceFailure::None;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT))
        return ServiceFailure::TimedOut;
    // The bus answers NoReply for a service that left while the call waited:
    // its own limit on replies is far longer than ours.
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_DISCONNECTED) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT))
        return ServiceFailure::ServerGone;
    return ServiceFailure::None;
}

} // namespace

struct DisplayConfigClient::Bus {
    GDBusConnection* connection = nullptr;

    explicit Bus(GDBusConnection* c)
        : connection(c)
    {
    }
    // The close is not waited for: the bus's worker thread may still be
    // reading a late answer, however large, that no one waits for any more.
    ~Bus()
    {
        g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
        g_object_unref(connection);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // Calls method of the service and waits at most timeoutMs for its reply;
    // the service is never started for the call.
    Reply call(const char* method, GVariant* arguments, const GVariantType* replyType, int timeoutMs, Error& error)
    {
        GError* raw = nullptr;
        Reply reply(g_dbus_connection_call_sync(connection, kService, kObject, kInterface, method, arguments, replyType,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &raw));
        error.reset(raw);
        return reply;
    }

    // Whether name has an owner on the bus, asked within timeoutMs; why, if
    // given, tells why the bus did not answer.
    bool onBus(const char* name, int timeoutMs, ServiceFailure* why = nullptr)
    {
        GError* raw = nullptr;
        Reply reply(g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs,
                                                nullptr, &raw));
        const Error error(raw);
        if (why != nullptr)
            *why = failureOf(error.get());
        gboolean owned = FALSE;
        if (reply)
            g_variant_get(reply.get(), "(b)", &owned);
        return owned;
    }
};

std::unique_ptr<DisplayConfigClient> DisplayConfigClient::connect(ServiceFailure* why)
{
    if (why != nullptr)
        *why = ServiceFailure::NoServer;
    const std::optional<std::string> address = sessionBusAddress();
    if (!address)
        return nullptr;
    bool stalled = false;
    GDBusConnection* connection = openBus(*address, stalled);
    if (connection == nullptr) {
        if (stalled && why != nullptr)
            *why = ServiceFailure::TimedOut;
        return nullptr;
    }
    auto bus = std::make_unique<Bus>(connection);
    ServiceFailure busFailure = ServiceFailure::None;
    if (!bus->onBus(kService, ReplyTimeoutMs(), &busFailure)) {
        if (why != nullptr && busFailure != ServiceFailure::None)
            *why = busFailure;
        return nullptr;
    }
    return std::unique_ptr<DisplayConfigClient>(new DisplayConfigClient(std::move(bus)));
}

DisplayConfigClient::DisplayConfigClient(std::unique_ptr<Bus> bus)
    : bus_(std::move(bus))
{
}

DisplayConfigClient::~DisplayConfigClient() = default;

std::optional<MutterState> DisplayConfigClient::currentState()
{
    Error error;
    const Reply reply =
        bus_->call("GetCurrentState", nullptr, G_VARIANT_TYPE(kCurrentStateType), ReplyTimeoutMs(), error);
    failure_ = failureOf(error.get());
    std::optional<MutterState> state = reply ? ReadMutterState(reply.get()) : std::nullopt;
    if (!state && failure_ == ServiceFailure::None)
        failure_ = ServiceFailure::BadAnswer;
    return state;
}

ApplyOutcome DisplayConfigClient::apply(std::uint32_t serial, ApplyMethod method, const MonitorsConfig& config)
{
    Error error;
    const Reply reply = bus_->call("ApplyMonitorsConfig", ApplyArguments(serial, method, config), G_VARIANT_TYPE_UNIT,
                                   ReplyTimeoutMs(), error);
    failure_ = failureOf(error.get());
    if (reply)
        return ApplyOutcome::Applied;
    // The service tells a stale serial by denying access; it denies it too when
    // changes are not allowed at all, which a second try then finds again.
    if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED))
        return ApplyOutcome::Stale;
    if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS))
        return ApplyOutcome::Refused;
    return ApplyOutcome::Failed;
}

bool DisplayConfigClient::shellOnBus()
{
    return bus_->onBus(kShell, kShellProbeTimeoutMs);
}

} // namespace display::gnome
