// Times one start of a windowed program on the X server at $DISPLAY: from
// just before it is started until the server maps its first top-level window,
// and until the first drawing inside that window. The drawing is seen through
// a Damage object on the root window, which reports what is drawn into every
// window on the screen as it happens, so nothing is polled. It then asks the
// window to close, waits for the program to end, and prints one line:
//
//     MAPPED_MS PAINTED_MS PEAK_RSS_KIB EXIT_CODE
//
//     bench-first-paint [--cpu N] [--wayland] PROGRAM [ARGUMENTS...]
//
// With --cpu the program runs on that CPU alone. With --wayland the program
// is a Wayland client, with no X window of its own (the compositor's own
// drawing is no sign of it: a nested compositor draws all the time). Its
// window is shown, and drawn, when it first commits a surface it has attached
// a buffer to, as its Wayland library tells the moment it sends the request
// (WAYLAND_DEBUG=client, to a pipe of this program's); that is then both
// times. It is asked to close with SIGTERM, which its exit code then tells. Exits 1, printing why, when
// the program maps no window or paints none within ten seconds.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

double millisecondsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Starts the program, on that CPU when one is given, with its Wayland
// library's log on log when that is a descriptor; its process id.
pid_t start(char** argv, std::optional<int> cpu, int log)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (log >= 0) {
        dup2(log, STDERR_FILENO);
        setenv("WAYLAND_DEBUG", "client", 1);
    }
    if (cpu) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(*cpu, &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
            std::perror("bench-first-paint: sched_setaffinity");
            _exit(127);
        }
    }
    execvp(argv[0], argv);
    std::perror("bench-first-paint: exec");
    _exit(127);
}

struct Rectangle {
    int x = 0, y = 0, width = 0, height = 0;

    bool meets(const xcb_rectangle_t& other) const
    {
        return other.x < x + width && x < other.x + other.width && other.y < y + height && y < other.y + other.height;
    }
};

struct Watch {
    Watch(xcb_connection_t* connection, uint8_t damageEvent)
        : connection(connection)
        , damageEvent(damageEvent)
    {
    }

    xcb_connection_t* connection;
    uint8_t damageEvent;
    // Where each top-level window is, from the events that create and move
    // them: asking the server would hold up the reading of the events after.
    std::unordered_map<xcb_window_t, Rectangle> areas;
    xcb_window_t window = XCB_WINDOW_NONE; // the first top-level window mapped
    std::optional<Clock::time_point> mapped, painted;

    // Reads the events that are there; false when the connection broke.
    bool read()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const Clock::time_point now = Clock::now();
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event);
                areas[create->window] = {create->x, create->y, create->width, create->height};
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                areas[configure->window] = {configure->x, configure->y, configure->width, configure->height};
            } else if (type == XCB_MAP_NOTIFY && !mapped) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect) {
                    mapped = now;
                    window = map->window;
                    skipServerFill();
                }
            } else if (type == damageEvent + XCB_DAMAGE_NOTIFY && mapped && !painted) {
                const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (areas[window].meets(damage->area))
                    painted = now;
            }
            std::free(event);
        }
        return xcb_connection_has_error(connection) == 0;
    }

    // A window with a background is filled by the server itself as it maps
    // it, and the server sends that damage in the same write as the map's
    // notice: what came with the map is not the program's drawing.
    void skipServerFill()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                areas[configure->window] = {configure->x, configure->y, configure->width, configure->height};
            }
            std::free(event);
        }
    }
};

void askToClose(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Waits for the program to end, killing it when it does not within the
// patience; its exit code (128 + signal when a signal ended it).
int finish(pid_t pid, rusage& usage)
{
    const Clock::time_point deadline = Clock::now() + kPatience;
    int status = 0;
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The moment the Wayland client whose debug log comes through fd first
// commits a surface with a buffer attached; empty when it does not before the
// deadline or ends first.
std::optional<Clock::time_point> firstCommit(int fd, Clock::time_point deadline)
{
    std::string pending;
    std::set<std::string> attached;
    const std::regex attach(R"(-> (wl_surface@\d+)\.attach\(wl_buffer@)");
    const std::regex commit(R"(-> (wl_surface@\d+)\.commit\(\))");
    pollfd log{fd, POLLIN, 0};
    char buffer[65536];
    while (Clock::now() < deadline) {
        if (poll(&log, 1, 10) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        const Clock::time_point now = Clock::now();
        if (n <= 0)
            return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            std::smatch match;
            if (std::regex_search(line, match, attach))
                attached.insert(match[1]);
            else if (std::regex_search(line, match, commit) && attached.count(match[1]) != 0)
                return now;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<int> cpu;
    bool wayland = false;
    int first = 1;
    if (argc > first + 1 && std::strcmp(argv[first], "--cpu") == 0) {
        cpu = std::atoi(argv[first + 1]);
        first += 2;
    }
    if (argc > first && std::strcmp(argv[first], "--wayland") == 0) {
        wayland = true;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench-first-paint [--cpu N] [--wayland] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bench-first-paint: no X server at $DISPLAY\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fprintf(stderr, "bench-first-paint: the X server has no Damage extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_damage_create(connection, xcb_generate_id(connection), root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Everything above is in place before the program starts.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    Watch watch(connection, damage->first_event);
    int log[2] = {-1, -1};
    if (wayland && pipe2(log, O_CLOEXEC) != 0) {
        std::perror("bench-first-paint: pipe");
        return 1;
    }
    const Clock::time_point started = Clock::now();
    const pid_t pid = start(argv + first, cpu, log[1]);
    const Clock::time_point deadline = started + kPatience;
    if (wayland) {
        close(log[1]);
        watch.mapped = watch.painted = firstCommit(log[0], deadline);
    }
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!wayland && !watch.painted && Clock::now() < deadline) {
        if (!watch.read())
            break;
        if (!watch.painted)
            poll(&socket, 1, 10);
    }

    rusage usage{};
    if (wayland) {
        // The rest of its log is not read: it may end writing it.
        close(log[0]);
        kill(pid, SIGTERM);
    } else if (watch.mapped) {
        askToClose(connection, watch.window);
    }
    const int exitCode = finish(pid, usage);
    if (!watch.painted) {
        std::fprintf(stderr, "bench-first-paint: %s %s within %lld s\n", argv[first],
                     watch.mapped ? "painted nothing in its window" : "mapped no window",
                     static_cast<long long>(kPatience.count()));
        return 1;
    }
    std::printf("%.3f %.3f %ld %d\n", millisecondsSince(started, *watch.mapped),
                millisecondsSince(started, *watch.painted), usage.ru_maxrss, exitCode);
    xcb_disconnect(connection);
    return 0;
}
