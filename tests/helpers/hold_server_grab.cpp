// Another client that holds the X server for a while: grabs it, says "held" on
// stdout once the grab is in force, keeps it for the seconds given, then lets
// go. While it holds the server, every other client's requests wait.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hold_server_grab SECONDS\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "hold_server_grab: cannot reach the display server\n");
        return 1;
    }
    xcb_grab_server(connection);
    // The answer to a later request tells that the grab has been carried out.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("held\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    xcb_disconnect(connection);
    return 0;
}
