"""GNOME on X11: GNOME's compositor as the window manager of the test X
server (mutter --x11 --replace), where RandR would work too. changeres must
take GNOME's display configuration all the same, so that GNOME stores the mode
itself and does not put its own back over ours; xrandr confirms the change on
the X server, and GNOME's monitors.xml that GNOME stored it."""

import os
import subprocess
import unittest

import display_modes
import gnome_session as gnome

CHANGERES = os.path.join(os.environ["CHANGE_RESOLUTION_BIN_DIR"], "changeres")
OUTPUT = display_modes.OUTPUT
START_MODE = "1024x768@60.004"  # the test server's first mode, as GNOME names it


def changeres(*args):
    return subprocess.run([CHANGERES, *args], capture_output=True, text=True, timeout=60)


def set_mode(mode_id):
    """Sets the output's mode for the session only, through gdbus."""
    serial = gnome.current_state()["serial"]
    gnome.gdbus("ApplyMonitorsConfig", str(serial), "1",
                f"[(0, 0, 1.0, 0, true, [('{OUTPUT}', '{mode_id}', @a{{sv}} {{}})])]", "@a{sv} {}")


class ChangeresOnGnomeX11(unittest.TestCase):
    def setUp(self):
        if gnome.current_mode(OUTPUT)["id"] != START_MODE:
            set_mode(START_MODE)

    def test_list_shows_gnomes_modes_of_the_output_in_its_order(self):
        modes = gnome.current_state()["monitors"][OUTPUT]
        run = changeres("list", "--plain")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "".join(gnome.label(m) + "\n" for m in modes))

    def test_set_changes_the_x_servers_mode_and_gnome_stores_it(self):
        modes = gnome.current_state()["monitors"][OUTPUT]
        pair = [m for m in modes if gnome.label(m) == "1280x1024, 32 Bits, 75 Hz"]
        self.assertEqual(len(pair), 2, "the test server offers 1280x1024 at 75.02 and at 74.76 Hz")

        run = changeres("set", "1280x1024, 32 Bits, 75 Hz")

        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        current = display_modes.current_mode()
        self.assertEqual((current["width"], current["height"]), (1280, 1024))
        # xrandr's rate comes from the timing, GNOME's is rounded to the mHz.
        self.assertLessEqual(abs(current["milli_hz"] - pair[0]["milli_hz"]), 1, "the first of the pair")
        self.assertEqual(gnome.await_stored(pair[0]["id"], OUTPUT), pair[0]["id"])
        self.assertFalse(os.path.exists(gnome.autostart_entry()), "GNOME stores the mode, not our entry")

    def test_set_test_changes_nothing(self):
        before = display_modes.current_mode()
        run = changeres("set", "--test", "800x600, 32 Bits, 60 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(display_modes.current_mode(), before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
