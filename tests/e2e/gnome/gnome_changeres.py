"""changeres, the real program, on a GNOME session (nested GNOME compositor with
two dummy monitors), with gdbus, wayland-info and GNOME's monitors.xml as the
oracles. The program finds GNOME's display configuration on the session bus
by itself."""

import os
import signal
import subprocess
import time
import unittest

import gnome_session as gnome
from gnome_session import DEFAULT, OTHER, START_MODE

CHANGERES = os.path.join(os.environ["CHANGE_RESOLUTION_BIN_DIR"], "changeres")
FAILED, NO_SUCH_MODE, NO_ANSWER = 1, 4, 9
# The backend's reply timeout, with room for a loaded machine.
NO_ANSWER_WITHIN = 10.0


def changeres(*args):
    return subprocess.run([CHANGERES, *args], capture_output=True, text=True, timeout=60)


class ChangeresOnGnome(unittest.TestCase):
    def setUp(self):
        if gnome.current_mode()["id"] != START_MODE:
            gnome.set_modes(START_MODE)

    def assert_problem(self, run, status, message):
        self.assertEqual(run.returncode, status, run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertRegex(run.stderr, r"\Achangeres: [^\n]+\n\Z")
        self.assertIn(message, run.stderr)

    def test_list_shows_the_primary_monitors_modes_in_the_services_order_with_the_mode_in_force_marked(self):
        state = gnome.current_state()
        self.assertEqual(gnome.primary_connector(state), DEFAULT)
        modes = state["monitors"][DEFAULT]
        expected = "".join(("* " if m["current"] else "  ") + gnome.label(m) + "\n" for m in modes)
        run = changeres("list")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, expected)
        self.assertEqual(run.stdout.count("1024x768, 32 Bits, 60 Hz"), 2, "59.94 and 60.00 Hz share a label")

    def test_current_is_the_mode_the_service_marks(self):
        for mode_id, expected in (("1280x720@75.000", "1280x720, 32 Bits, 75 Hz"),
                                  ("1024x768@59.940", "1024x768, 32 Bits, 60 Hz")):
            with self.subTest(mode_id):
                gnome.set_modes(mode_id)
                self.assertEqual(changeres("current").stdout, expected + "\n")

    def test_set_changes_the_default_monitor_and_gnome_stores_it(self):
        gnome.plant_autostart_entry()
        run = changeres("set", "800x600, 32 Bits, 60 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))

        state = gnome.current_state()
        self.assertEqual(gnome.current_mode(DEFAULT, state)["id"], "800x600@60.000")
        self.assertEqual(gnome.current_mode(OTHER, state)["id"], START_MODE)
        self.assertEqual(gnome.logical_of(OTHER, state)["x"], 800, "the other monitor stays beside it")
        self.assertIn((0, 0, 800, 600, 60.0), gnome.wayland_outputs())
        self.assertIn((800, 0, 1024, 768, 60.0), gnome.wayland_outputs())
        self.assertEqual(gnome.await_stored("800x600@60.000"), "800x600@60.000")
        self.assertEqual(gnome.stored_mode(OTHER), START_MODE)
        self.assertFalse(os.path.exists(gnome.autostart_entry()), "our entry would fight GNOME's restore")

    def test_set_of_a_label_shared_by_two_modes_sets_the_first_of_them(self):
        gnome.set_modes("800x600@60.000")
        run = changeres("set", "1024x768, 32 Bits, 60 Hz")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(gnome.current_mode()["id"], "1024x768@59.940")

    def test_set_test_checks_and_changes_nothing(self):
        before = gnome.current_state()["text"]
        stored = gnome.stored_mode()
        run = changeres("set", "--test", "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(gnome.current_state()["text"], before)
        self.assertEqual(gnome.stored_mode(), stored)

    def test_set_of_a_mode_the_monitor_lacks_changes_nothing(self):
        before = gnome.current_state()["text"]
        for args in (("set", "--test", "1920x1080, 32 Bits, 60 Hz"), ("set", "1280x720, 32 Bits, 60 Hz")):
            with self.subTest(args=args):
                self.assert_problem(changeres(*args), NO_SUCH_MODE, "no mode is labelled")
        self.assertEqual(gnome.current_state()["text"], before)

    def test_a_desktop_that_does_not_answer_makes_each_command_fail_in_time_with_one_line(self):
        pid = int(os.environ["TEST_COMPOSITOR_PID"])
        os.kill(pid, signal.SIGSTOP)
        try:
            for args in (("list",), ("current",), ("set", "800x600, 32 Bits, 60 Hz")):
                with self.subTest(args=args):
                    started = time.monotonic()
                    run = changeres(*args)
                    self.assertLess(time.monotonic() - started, 2 * NO_ANSWER_WITHIN)
                    self.assertEqual(run.returncode, NO_ANSWER, run.stderr)
                    self.assertEqual(run.stderr, "changeres: the display server did not answer within 5 s\n")
        finally:
            os.kill(pid, signal.SIGCONT)
        self.assertEqual(gnome.current_mode()["id"], START_MODE)


if __name__ == "__main__":
    unittest.main(verbosity=2)
