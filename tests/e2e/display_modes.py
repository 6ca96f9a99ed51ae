"""The display's modes as xrandr reports them, and the autostart entry that
stores a committed mode, read by the Desktop Entry rules. Shared by the
end-to-end tests of the window and of changeres."""

import re
import shutil
import subprocess
import time

OUTPUT = "DUMMY0"
ENTRY_NAME = "change-resolution.desktop"


def xrandr_modes(output=OUTPUT):
    """An output's modes (DUMMY0's unless told) in the output's own order, from `xrandr --verbose`:
    dicts with id, width, height, milli_hz (exact, from the timing), hz
    (rounded) and current."""
    text = subprocess.run(["xrandr", "--verbose"], check=True, capture_output=True, text=True).stdout
    block = re.search(r"^%s connected.*?(?=^\S)" % re.escape(output), text + "\nEND", re.S | re.M).group(0)
    modes = []
    pattern = re.compile(
        r"^  (\S+) \((0x[0-9a-f]+)\)\s+([\d.]+)MHz([^\n]*)\n"
        r"\s+h: width\s+(\d+) start\s+\d+ end\s+\d+ total\s+(\d+)[^\n]*\n"
        r"\s+v: height\s+(\d+) start\s+\d+ end\s+\d+ total\s+(\d+)",
        re.M,
    )
    for name, mode_id, mhz, flags, width, htotal, height, vtotal in pattern.findall(block):
        # The dot clock is printed in MHz with three decimals: exact to the kHz.
        numerator = round(float(mhz) * 1000) * 1000 * (2 if "Interlace" in flags else 1)
        denominator = int(htotal) * int(vtotal) * (2 if "DoubleScan" in flags else 1)
        modes.append({
            "name": name,
            "id": mode_id,
            "width": int(width),
            "height": int(height),
            "milli_hz": (2 * numerator * 1000 + denominator) // (2 * denominator),
            "hz": (2 * numerator + denominator) // (2 * denominator),
            "current": "*current" in flags,
        })
    assert modes, "xrandr shows no modes for " + output
    return modes


def current_mode():
    [mode] = [m for m in xrandr_modes() if m["current"]]
    return mode


def label(mode):
    return "%dx%d, 32 Bits, %d Hz" % (mode["width"], mode["height"], mode["hz"])


def size_and_hertz(text):
    """(width, height, hertz) of a mode's label at 32 bits per pixel; None at any other depth."""
    width, height, bits, hertz = map(int, re.fullmatch(r"(\d+)x(\d+), (\d+) Bits, (\d+) Hz", text).groups())
    return (width, height, hertz) if bits == 32 else None


def refresh_text(mode):
    return "%d.%03d" % divmod(mode["milli_hz"], 1000)


def xrandr_state():
    """All that `xrandr --verbose` tells: the screen's size, every output's
    mode and position, and the times of the last change."""
    return subprocess.run(["xrandr", "--verbose"], check=True, capture_output=True, text=True).stdout


def decode_string(value):
    """A string value read back by the Desktop Entry rules."""
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    assert re.fullmatch(r"(?:[^\\]|\\[sntr\\])*", value), "a bad escape in " + value
    return re.sub(r"\\(.)", lambda m: escapes[m.group(1)], value)


def decode_exec(value):
    """An Exec key's value read back by the Desktop Entry rules: the string
    value's escapes, then the field codes, then the quoting."""
    value = decode_string(value)
    assert "%" not in value.replace("%%", ""), "a field code in " + value
    value = value.replace("%%", "%")
    argument = r'"((?:[^"\\`$]|\\["`$\\])*)"'
    assert re.fullmatch(r"(\s*%s)+\s*" % argument, value), "not every argument is quoted: " + value
    return [re.sub(r'\\(["`$\\])', r"\1", a) for a in re.findall(argument, value)]


def exec_of(entry_text):
    [value] = re.findall(r"^Exec=(.*)$", entry_text, re.M)
    return decode_exec(value)


def try_exec_of(entry_text):
    [value] = re.findall(r"^TryExec=(.*)$", entry_text, re.M)
    return decode_string(value)


def set_mode(mode_id_or_name):
    """Switches the output with xrandr, as another program would."""
    subprocess.run(["xrandr", "--output", OUTPUT, "--mode", mode_id_or_name], check=True)


def await_mode(mode_id, timeout=10.0):
    """The current mode once its id is mode_id; raises when it does not come."""
    deadline = time.monotonic() + timeout
    while current_mode()["id"] != mode_id:
        if time.monotonic() > deadline:
            raise AssertionError("the mode in force is %s, not %s" % (current_mode()["id"], mode_id))
        time.sleep(0.05)
    return current_mode()


def entry_path(config_home):
    return "%s/autostart/%s" % (config_home, ENTRY_NAME)


def stored_argv(config_home):
    """The command line that the stored entry runs."""
    with open(entry_path(config_home), encoding="utf-8") as entry:
        return exec_of(entry.read())


def stored_try_exec(config_home):
    """The program that the stored entry's TryExec names."""
    with open(entry_path(config_home), encoding="utf-8") as entry:
        return try_exec_of(entry.read())


def launch_entry(config_home, env, launcher="gio"):
    """Runs the stored entry as a desktop session does: with GLib's gio (the
    default) or with dex, where the launcher is installed, else by its Exec key.
    Returns (status, stderr); status is None when a launcher ran it, as neither
    reports the program's status."""
    found = shutil.which(launcher)
    if found is None:
        run = subprocess.run(stored_argv(config_home), capture_output=True, text=True, env=env, timeout=60)
        return run.returncode, run.stderr
    if launcher == "dex":
        # As at login: every entry of the autostart folder, each waited for.
        command = [found, "--autostart", "--wait", "--search-paths", "%s/autostart" % config_home]
    else:
        # gio launch returns once the program has started, but the program
        # inherits gio's output, so reading that to its end waits for the
        # program as well.
        command = [found, "launch", entry_path(config_home)]
    run = subprocess.run(command, capture_output=True, text=True, env=env, timeout=60)
    if run.returncode != 0:
        raise AssertionError("%s failed: %s" % (launcher, run.stderr))
    return None, run.stderr
