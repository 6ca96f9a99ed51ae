"""Pressing "Change" in the real program on a private X server: the display
switches to the picked line's mode and the mode is stored for the next login,
as xrandr and the stored autostart entry tell. Lines are picked with the
keyboard and the button is clicked with the mouse, as a person would."""

import os
import shutil
import tempfile
import unittest

import display_modes
from display_modes import label, refresh_text, xrandr_modes
from pictures import Pictures
from programs import Program, run
from window import park_pointer

CHANGE_BUTTON_CENTRE = (144 + 121 // 2, 40 + 33 // 2)
START_MODE = "1024x768"


class PressingChange(unittest.TestCase):

    def setUp(self):
        display_modes.set_mode(START_MODE)
        self.config = tempfile.mkdtemp(prefix="mode-change-e2e.")
        self.addCleanup(shutil.rmtree, self.config, True)
        self.env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        self.modes = xrandr_modes()

    def open_window(self):
        """Starts the program, which ends with the test or with close_window."""
        self.program = Program(env=self.env)
        self.addCleanup(self.program.__exit__, None, None, None)
        return self.program.wait_for_window()

    def close_window(self, window):
        window.close()
        self.assertEqual(self.program.wait_for_exit(), 0)

    def pick_line_and_change(self, window, line):
        """Picks line `line` of the focused list with Home and Down, then clicks "Change"."""
        window.press("Home", *["Down"] * line)
        window.click(*CHANGE_BUTTON_CENTRE)

    def first_mode_labelled(self, text):
        return next(mode for mode in self.modes if label(mode) == text)

    def assert_stored(self, mode):
        argv = display_modes.stored_argv(self.config)
        self.assertEqual(argv[1:], ["restore", "--output", display_modes.OUTPUT,
                                    "--mode", "%dx%d" % (mode["width"], mode["height"]),
                                    "--refresh", refresh_text(mode)])

    def test_the_first_the_last_and_a_middle_line_each_become_the_mode_in_force_and_are_stored(self):
        for line in (0, len(self.modes) - 1, len(self.modes) // 2):
            with self.subTest(line=line, label=label(self.modes[line])):
                display_modes.set_mode(START_MODE)
                window = self.open_window()
                wanted = self.first_mode_labelled(label(self.modes[line]))

                self.pick_line_and_change(window, line)

                display_modes.await_mode(wanted["id"])
                self.assert_stored(wanted)
                self.close_window(window)

    def test_of_two_lines_sharing_a_label_the_first_mode_of_the_pair_is_set(self):
        pair = [i for i, mode in enumerate(self.modes) if label(mode) == "1024x768, 32 Bits, 60 Hz"]
        self.assertEqual(len(pair), 2, "the test display offers 1024x768 at 60.00 and at 59.94 Hz")
        first, second = (self.modes[i] for i in pair)
        self.assertNotEqual(first["milli_hz"], second["milli_hz"])
        display_modes.set_mode("800x600")
        window = self.open_window()

        self.pick_line_and_change(window, pair[1])

        display_modes.await_mode(first["id"])
        self.assert_stored(first)

    def test_the_stored_entry_brings_the_mode_back_at_login(self):
        wanted = self.first_mode_labelled("1280x1024, 32 Bits, 75 Hz")
        window = self.open_window()
        self.pick_line_and_change(window, self.modes.index(wanted))
        display_modes.await_mode(wanted["id"])

        display_modes.set_mode("800x600")
        status, stderr = display_modes.launch_entry(self.config, self.env)

        self.assertIn(status, (None, 0), stderr)
        display_modes.await_mode(wanted["id"])

    def test_the_window_after_a_change(self):
        wanted = self.first_mode_labelled("1280x1024, 32 Bits, 75 Hz")
        window = self.open_window()
        self.pick_line_and_change(window, self.modes.index(wanted))
        display_modes.await_mode(wanted["id"])

        park_pointer()
        pictures = Pictures()
        path = pictures.path("after-change")
        window.settled_screenshot(path, margin=16)
        # The window stays where it was, showing the picked line; nothing else opened.
        self.assertTrue(window.geometry().viewable)
        self.assertEqual(run("xdotool", "search", "--onlyvisible", "--name", ".", check=False).split(),
                         [str(window.id)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
