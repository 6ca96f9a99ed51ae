"""The real program's window as a Wayland client of headless KWin 5.27.5
(tools/test-kde-session), read through the accessibility bus as a screen
reader would: it lists the modes kscreen-doctor lists for the default output,
with the mode in force picked. The test runs on a session bus of its own, on
which the accessibility bus is started on demand."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from kde_changeres import kscreen_outputs, label  # noqa: E402
from wayland_window import lines_of, main, start_window, window_combo  # noqa: E402


def default_output():
    return min((o for o in kscreen_outputs() if o["enabled"]), key=lambda o: o["priority"])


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


if __name__ == "__main__":
    main()
