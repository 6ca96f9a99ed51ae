"""The test session's GNOME display configuration as tools we did not write
report it: gdbus calling the service, wayland-info asking the compositor, and
the monitors.xml GNOME stores in the session's XDG_CONFIG_HOME. The tests run
under tools/test-gnome-session, whose monitors offer, in the service's order,
1280x720@75, 800x600@60, 1024x768@59.94 and 1024x768@60, the last in force.
"""

import os
import re
import subprocess
import time

SERVICE = "org.gnome.Mutter.DisplayConfig"
GDBUS = ["gdbus", "call", "--session", "--timeout", "5", "--dest", SERVICE,
         "--object-path", "/org/gnome/Mutter/DisplayConfig", "--method"]
DEFAULT, OTHER = "LVDS1", "LVDS2"
START_MODE = "1024x768@60.000"

_MODE = re.compile(r"\('([^']+)', (\d+), (\d+), ([0-9.]+), [0-9.]+, \[[^\]]*\], (?:@a\{sv\} )?\{([^}]*)\}\)")
_LOGICAL = re.compile(r"\((-?\d+), (-?\d+), ([0-9.]+), (?:uint32 )?(\d+), (true|false), \[\('([^']+)'")


def gdbus(method, *args):
    result = subprocess.run([*GDBUS, f"{SERVICE}.{method}", *args], capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        raise RuntimeError(f"gdbus {method} failed: {result.stderr.strip()}")
    return result.stdout


def current_state():
    """{"text", "serial", "monitors": {connector: [mode...]}, "logical": [...]};
    a mode is {"id", "width", "height", "hz", "milli_hz", "current"}, in the
    service's order."""
    text = gdbus("GetCurrentState")
    split = text.find("], [(")
    monitors_text, logical_text = text[:split], text[split:]
    monitors = {}
    starts = [(m.start(), m.group(1)) for m in re.finditer(r"\(\('([^']+)',", monitors_text)]
    for i, (start, connector) in enumerate(starts):
        end = starts[i + 1][0] if i + 1 < len(starts) else len(monitors_text)
        monitors[connector] = [
            {"id": m.group(1), "width": int(m.group(2)), "height": int(m.group(3)), "hz": int(float(m.group(4)) + 0.5),
             "milli_hz": int(float(m.group(4)) * 1000 + 0.5), "current": "'is-current': <true>" in m.group(5)}
            for m in _MODE.finditer(monitors_text, start, end)]
    logical = [{"x": int(m.group(1)), "y": int(m.group(2)), "scale": float(m.group(3)), "transform": int(m.group(4)),
                "primary": m.group(5) == "true", "connector": m.group(6)} for m in _LOGICAL.finditer(logical_text)]
    return {"text": text, "serial": int(re.match(r"\(uint32 (\d+)", text).group(1)), "monitors": monitors,
            "logical": logical}


def primary_connector(state):
    return next(l["connector"] for l in state["logical"] if l["primary"])


def current_mode(connector=DEFAULT, state=None):
    state = state or current_state()
    return next((m for m in state["monitors"][connector] if m["current"]), None)


def logical_of(connector, state):
    return next(l for l in state["logical"] if l["connector"] == connector)


def label(mode):
    return "%dx%d, 32 Bits, %d Hz" % (mode["width"], mode["height"], mode["hz"])


def set_modes(default_mode, other_mode=START_MODE):
    """Sets both monitors side by side for the session only, through gdbus."""
    width = int(default_mode.split("x")[0])
    serial = current_state()["serial"]
    gdbus("ApplyMonitorsConfig", str(serial), "1",
          f"[(0, 0, 1.0, 0, true, [('{DEFAULT}', '{default_mode}', @a{{sv}} {{}})]), "
          f"({width}, 0, 1.0, 0, false, [('{OTHER}', '{other_mode}', @a{{sv}} {{}})])]", "@a{sv} {}")


def await_mode(mode_id, connector=DEFAULT, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        mode = current_mode(connector)
        if mode and mode["id"] == mode_id:
            return
        if time.monotonic() > deadline:
            raise AssertionError(f"{connector} shows {mode and mode['id']}, not {mode_id}")
        time.sleep(0.05)


def wayland_outputs():
    """[(x, y, width, height, hz)] of each wl_output's current mode, as wayland-info prints them."""
    text = subprocess.run(["wayland-info"], capture_output=True, text=True, timeout=30, check=True).stdout
    outputs = []
    for block in text.split("interface: ")[1:]:
        if not block.startswith("'wl_output'"):
            continue
        place = re.search(r"x: (-?\d+), y: (-?\d+),", block)
        mode = re.search(r"width: (\d+) px, height: (\d+) px, refresh: ([0-9.]+) Hz,\s*flags:[^\n]*current", block)
        outputs.append((int(place.group(1)), int(place.group(2)), int(mode.group(1)), int(mode.group(2)),
                        float(mode.group(3))))
    return outputs


def monitors_xml():
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "monitors.xml")


def stored_mode(connector=DEFAULT):
    """The mode monitors.xml stores for the connector, as "WIDTHxHEIGHT@RATE"; None without one."""
    try:
        with open(monitors_xml()) as file:
            text = file.read()
    except FileNotFoundError:
        return None
    match = re.search(rf"<connector>{connector}</connector>.*?<mode>\s*<width>(\d+)</width>\s*"
                      r"<height>(\d+)</height>\s*<rate>([0-9.]+)</rate>", text, re.S)
    return match and "%sx%s@%s" % match.groups()


def await_stored(mode_id, connector=DEFAULT, timeout=5.0):
    """GNOME writes monitors.xml after it has answered the call."""
    deadline = time.monotonic() + timeout
    while stored_mode(connector) != mode_id and time.monotonic() < deadline:
        time.sleep(0.05)
    return stored_mode(connector)


def autostart_entry():
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "change-resolution.desktop")


def plant_autostart_entry():
    """An entry as the RandR backend would have left it."""
    os.makedirs(os.path.dirname(autostart_entry()), exist_ok=True)
    with open(autostart_entry(), "w") as file:
        file.write("[Desktop Entry]\nType=Application\nName=Change Resolution\nExec=changeres restore\n")
