"""On plain X11 with a session bus, the real programs pay nothing for the
desktops they are not on: seen with strace, neither maps GLib's GIO, the
GNOME backend's module, libwayland-client nor the Wayland backends' module, changeres never connects to the session bus, and the
window connects to it no more often than a plain Qt window does (the toolkit's
accessibility bridge asks there whether a screen reader is on). The test runs
on a session bus of its own."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import display_modes
from display_modes import label, xrandr_modes
from programs import program_path, run, wait_until
from window import Window

STRACE = shutil.which("strace")
# What a desktop session names itself: none, as on the test display, and a
# desktop other than GNOME.
DESKTOPS = [None, "XFCE"]
LOADED = re.compile(r'open(?:at)?\(.*"([^"]+)".*\) = \d+$')
CONNECTED = re.compile(r'connect\(\d+, \{sa_family=AF_UNIX, sun_path=@?"([^"]+)"')


def bus_socket():
    """The socket of the session bus, as DBUS_SESSION_BUS_ADDRESS names it."""
    match = re.search(r"unix:(?:path|abstract)=([^,;]+)", os.environ["DBUS_SESSION_BUS_ADDRESS"])
    return match.group(1)


class Trace:
    """What a program opened and connected to, from strace -f."""

    def __init__(self, path):
        with open(path) as lines:
            text = lines.read()
        self.files = [m.group(1) for m in map(LOADED.search, text.splitlines()) if m]
        self.sockets = CONNECTED.findall(text)

    def bus_connections(self):
        return self.sockets.count(bus_socket())

    def loaded(self, fragment):
        return [path for path in self.files if fragment in path]


class ThePlainX11Session(unittest.TestCase):

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="no-other-desktop-e2e.")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def environment(self, desktop):
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.scratch, "config"))
        # A sanitizer build's leak check traces the process itself, which it
        # cannot do under strace.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        env.pop("XDG_CURRENT_DESKTOP", None)
        env.pop("WAYLAND_DISPLAY", None)
        if desktop is not None:
            env["XDG_CURRENT_DESKTOP"] = desktop
        return env

    def traced(self, name, command, env, window_title=None):
        """Runs command under strace (and, for a window, closes it once it is
        mapped); what it opened and connected to."""
        path = os.path.join(self.scratch, f"{name}.trace")
        process = subprocess.Popen([STRACE, "-f", "-qq", "-o", path, "-e", "trace=connect,open,openat",
                                    "-e", "signal=none", *command], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            if window_title is not None:
                title = f"^{re.escape(window_title)}$"
                found = wait_until(lambda: run("xdotool", "search", "--onlyvisible", "--name", title,
                                               check=False).split(), timeout=30, what=window_title)
                Window(found[0]).close()
            out, err = process.communicate(timeout=60)
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate()
        self.assertEqual(process.returncode, 0, err)
        return Trace(path)

    def test_changeres_neither_loads_gio_or_wayland_nor_connects_to_the_bus(self):
        other = next(m for m in xrandr_modes() if not m["current"])
        commands = [("list", ["list"]), ("set", ["set", label(other)]), ("current", ["current"])]
        for desktop in DESKTOPS:
            for what, args in commands:
                with self.subTest(desktop=desktop, command=what):
                    display_modes.set_mode(xrandr_modes()[0]["id"])
                    trace = self.traced(f"changeres-{what}", [program_path("changeres"), *args],
                                        self.environment(desktop))
                    self.assertEqual(trace.loaded("libgio"), [])
                    self.assertEqual(trace.loaded("display-gnome"), [])
                    self.assertEqual(trace.loaded("libwayland-client"), [])
                    self.assertEqual(trace.loaded("display-wayland"), [])
                    self.assertEqual(trace.bus_connections(), 0, trace.sockets)

    def test_the_window_loads_no_gio_or_wayland_and_connects_to_the_bus_as_a_plain_qt_window_does(self):
        plain = self.traced("plain", [program_path("bench-plain-qt-window")], self.environment(None),
                            window_title="Plain Qt Window")
        self.assertEqual(plain.loaded("libgio"), [], "the toolkit alone loads GIO: the test shows nothing")
        self.assertEqual(plain.loaded("libwayland-client"), [],
                         "the toolkit alone loads libwayland-client: the test shows nothing")
        self.assertGreaterEqual(plain.bus_connections(), 1, "the plain window is meant to reach the bus")
        for desktop in DESKTOPS:
            with self.subTest(desktop=desktop):
                trace = self.traced("window", [program_path("change-resolution")], self.environment(desktop),
                                    window_title="Change Resolution")
                self.assertEqual(trace.loaded("libgio"), [])
                self.assertEqual(trace.loaded("display-gnome"), [])
                self.assertEqual(trace.loaded("libwayland-client"), [])
                self.assertEqual(trace.loaded("display-wayland"), [])
                self.assertLessEqual(trace.bus_connections(), plain.bus_connections(), trace.sockets)


if __name__ == "__main__":
    # A session bus of the test's own, ended with it.
    if "NO_OTHER_DESKTOP_TEST_BUS" not in os.environ and shutil.which("dbus-run-session"):
        os.environ["NO_OTHER_DESKTOP_TEST_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])
    unittest.main(verbosity=2)
