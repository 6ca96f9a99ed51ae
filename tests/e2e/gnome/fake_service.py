"""A private session bus with a stand-in for GNOME's display configuration
service on it (tests/helpers/fake_display_config), answering with the state a
test chooses; and that state, built from plain values."""

import os
import shutil
import subprocess
import tempfile

BIN_DIR = os.environ["CHANGE_RESOLUTION_BIN_DIR"]
CHANGERES = os.path.join(BIN_DIR, "changeres")
FAKE = os.path.join(BIN_DIR, "fake_display_config")
STATE_TYPE = "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})"


def text(value):
    """value as a GVariant string, with every character that is not plain
    ASCII written as an escape."""
    out = "'"
    for char in value:
        if char in "'\\":
            out += "\\" + char
        elif " " <= char <= "~":
            out += char
        else:
            out += "\\u%04x" % ord(char) if ord(char) < 0x10000 else "\\U%08x" % ord(char)
    return out + "'"


def mode(width, height, hz, current=False):
    properties = "{'is-current': <true>}" if current else "@a{sv} {}"
    return "(%s, %d, %d, %r, 1.0, [1.0], %s)" % (text("%dx%d@%r" % (width, height, hz)), width, height, float(hz),
                                                  properties)


def identity(connector):
    return "(%s, 'Vendor', 'Product', '0001')" % text(connector)


def monitor(connector, modes):
    return "(%s, [%s], @a{sv} {})" % (identity(connector), ", ".join(modes))


def logical(x, y, connector, primary=False):
    return "(%d, %d, 1.0, uint32 0, %s, [%s], @a{sv} {})" % (x, y, "true" if primary else "false",
                                                           identity(connector))


def state(monitors, logicals, serial=1):
    return "@%s (uint32 %d, [%s], [%s], {'layout-mode': <uint32 2>})" % (STATE_TYPE, serial, ", ".join(monitors),
                                                                         ", ".join(logicals))


def one_monitor(connector="DP-1", modes=None):
    """One lit monitor, the default display, in 1024x768 at 60 Hz."""
    modes = modes or [mode(1280, 720, 60), mode(1024, 768, 60, current=True)]
    return state([monitor(connector, modes)], [logical(0, 0, connector, primary=True)])


class FakeService:
    """The bus and the service, for one state; stop() ends both."""

    def __init__(self, state_text, get="state", apply="accept"):
        self.folder = tempfile.mkdtemp(prefix="fake-display-config.")
        self.log_path = os.path.join(self.folder, "calls")
        state_path = os.path.join(self.folder, "state")
        with open(state_path, "w") as out:
            out.write(state_text)
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address",
                                     "--address=unix:path=" + os.path.join(self.folder, "bus")],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = self.bus.stdout.readline().strip()
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
        # A GNOME session, as the programs tell one before they look on the bus.
        self.env.update(DBUS_SESSION_BUS_ADDRESS=address, XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                        XDG_CURRENT_DESKTOP="GNOME")
        self.service = subprocess.Popen([FAKE, "--state", state_path, "--log", self.log_path, "--get", get,
                                         "--apply", apply], stdout=subprocess.PIPE, text=True, env=self.env)
        if self.service.stdout.readline().strip() != "ready":
            self.stop()
            raise RuntimeError("the stand-in service did not start")

    def calls(self):
        """The calls the service was made, one a line: "get", "apply ..."."""
        try:
            with open(self.log_path) as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def applies(self):
        return [call for call in self.calls() if call.startswith("apply")]

    def changeres(self, *args, timeout=60):
        return subprocess.run([CHANGERES, *args], capture_output=True, timeout=timeout, env=self.env)

    def stop(self):
        for process in (self.service, self.bus):
            process.kill()
            process.wait()
            process.stdout.close()
        shutil.rmtree(self.folder, True)
