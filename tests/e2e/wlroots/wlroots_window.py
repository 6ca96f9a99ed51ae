"""The real program's window as a Wayland client of a headless wlroots
compositor (sway 1.7, or sway 1.10 or labwc in the Debian 13 root;
tools/test-wlroots-session), read and pressed through
the accessibility bus as a screen reader would, with keys typed through the
compositor's own virtual keyboard protocol (wtype): it lists the modes
wlr-randr lists for the default head, and "Change" sets the mode picked there
and nothing else, as sway's IPC (or, on labwc, wlr-randr) tells. The test runs on a session bus of its
own, on which the accessibility bus is started on demand."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from accessibility import do_action  # noqa: E402
from programs import wait_until  # noqa: E402
from wayland_window import lines_of, main, start_window, window_combo  # noqa: E402
from wlroots_changeres import default_head, label, mode_of, outputs, place_of  # noqa: E402


class TheWindowOnWlroots(unittest.TestCase):
    def setUp(self):
        self.program = start_window(self)
        self.pid = self.program.process.pid

    def combo(self):
        return window_combo(self.program)

    def test_lists_the_modes_wlr_randr_lists_for_the_default_head_with_the_mode_in_force_picked(self):
        head = default_head()
        combo = self.combo()
        lines = lines_of(combo)
        self.assertEqual([line["name"] for line in lines], [label(mode) for mode in head["modes"]])
        self.assertEqual(combo["name"], label(head["current"]))

    def test_change_sets_the_picked_mode_and_leaves_the_other_head(self):
        head = default_head()
        wanted = head["modes"][-1]
        self.assertNotEqual(label(wanted), label(head["current"]), "the last line is not the mode in force")
        before = outputs()
        other = next(name for name in before if name != head["name"])
        self.combo()

        # Each wtype is a new virtual keyboard, whose keymap the window must
        # take before its key (hence the pause), and a key typed before the
        # window has the keyboard's focus is lost: so End is typed until it is
        # seen; once it is, typing it again changes nothing.
        def type_end_and_see_the_last_line():
            subprocess.run(["wtype", "-s", "300", "-k", "End"], check=True, timeout=30)
            return self.combo()["name"] == label(wanted)

        wait_until(type_end_and_see_the_last_line, interval=0.5, what="the last line picked")

        do_action(self.pid, "push button", "Change", "Press")

        wait_until(lambda: mode_of(outputs()[head["name"]]) == wanted, what="the picked mode in force")
        after = outputs()
        self.assertEqual(mode_of(after[other]), mode_of(before[other]))
        self.assertEqual(place_of(after[other]), place_of(before[other]), "the other head does not move")
        self.assertEqual(default_head()["current"], wanted)


if __name__ == "__main__":
    main()
