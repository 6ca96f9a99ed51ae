"""The real program's window as a Wayland client of headless KWin (5.27.5, or
6.3.6 in the Debian 13 root; tools/test-kde-session), read and pressed through
the accessibility bus as a screen reader would, with keys typed through KWin's
fake input protocol (kwin_fake_keys): it lists the modes kscreen-doctor lists
for the default output, with the mode in force picked, and "Change" sets the
line picked there and nothing else, as KWin's D-Bus and wl_output tell. The
test runs on a session bus of its own, on which the accessibility bus is
started on demand; KWin's own bus is named by KWIN_BUS."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from accessibility import do_action  # noqa: E402
from kde_changeres import SUPPORT_INFORMATION, kscreen_outputs, kwin_mode, label, screens_of  # noqa: E402
from programs import program_path, wait_until  # noqa: E402
from wayland_window import lines_of, main, start_window, window_combo  # noqa: E402


def default_output():
    return min((o for o in kscreen_outputs() if o["enabled"]), key=lambda o: o["priority"])


def kwin_screens():
    """KWin's own account of each output, asked on KWin's bus."""
    bus = os.environ.get("KWIN_BUS", os.environ["DBUS_SESSION_BUS_ADDRESS"])
    environment = {**os.environ, "DBUS_SESSION_BUS_ADDRESS": bus}
    return screens_of(subprocess.run(SUPPORT_INFORMATION, capture_output=True, text=True, timeout=30, check=True,
                                     env=environment).stdout)


def wl_output_modes():
    """The mode in force of each wl_output, by name, as wayland-info tells it:
    (width, height, hertz to three places)."""
    out = subprocess.run(["wayland-info"], capture_output=True, text=True, timeout=30, check=True).stdout
    modes = {}
    for block in out.split("interface: 'wl_output'")[1:]:
        name = re.search(r"\n\s*name: (\S+)", block).group(1)
        current = re.search(r"width: (\d+) px, height: (\d+) px, refresh: ([\d.]+) Hz,\s*flags: [^\n]*current", block)
        modes[name] = (int(current.group(1)), int(current.group(2)), current.group(3))
    return modes


class TheWindowOnKwin(unittest.TestCase):
    def setUp(self):
        self.program = start_window(self)

    def combo(self):
        return window_combo(self.program)

    def test_lists_the_modes_kscreen_doctor_lists_for_the_default_output_with_the_mode_in_force_picked(self):
        output = default_output()
        combo = self.combo()
        lines = lines_of(combo)
        self.assertEqual([line["name"] for line in lines], [label(mode) for mode in output["modes"]])
        self.assertEqual(combo["name"], label(output["current"]))

    def test_change_sets_the_line_picked_with_the_keyboard_and_leaves_the_other_output(self):
        output = default_output()
        # The fourth line: those after it are the ones the compositor refuses,
        # stops or ends on (TEST_REFUSED_MODES, TEST_STOP_ON_MODE, TEST_DIE_ON_MODE).
        wanted = (1280, 720, 75000)
        self.assertEqual(output["modes"][3:], [wanted, (640, 480, 60000), (1600, 900, 60000), (1152, 864, 75000)])
        before = kwin_screens()
        other = next(name for name in before if name != output["name"])
        self.combo()

        # As a person picks a line: the list has the keyboard's focus when the
        # window opens; End picks the last line and Up the one above. A key
        # typed before KWin has given the window the focus is lost, so End is
        # typed until the last line is seen picked; typing it again changes
        # nothing.
        def type_end_and_see_the_last_line():
            subprocess.run([program_path("kwin_fake_keys"), "End"], check=True, timeout=30)
            return self.combo()["name"] == label(output["modes"][-1])

        wait_until(type_end_and_see_the_last_line, interval=0.3, what="the last line picked")
        subprocess.run([program_path("kwin_fake_keys"), "Up", "Up", "Up"], check=True, timeout=30)
        wait_until(lambda: self.combo()["name"] == label(wanted), what="the fourth line picked")
        self.assertEqual(kwin_screens(), before, "picking a line changes nothing yet")

        do_action(self.program.process.pid, "push button", "Change", "Press")

        wait_until(lambda: kwin_mode(kwin_screens()[output["name"]]) == wanted, what="the picked mode in force")
        after = kwin_screens()
        self.assertEqual(after[other], before[other], "the other output keeps mode, place and scale")
        width, height, milli_hz = wanted
        self.assertEqual(wl_output_modes()[output["name"]], (width, height, f"{milli_hz / 1000:.3f}"))
        self.assertEqual(default_output()["current"], wanted)


if __name__ == "__main__":
    # KWin answers on the session's bus; the tests run on a bus of their own.
    os.environ.setdefault("KWIN_BUS", os.environ["DBUS_SESSION_BUS_ADDRESS"])
    main()
