"""changeres.exe under Wine for more than one display, on a private X server
of its own with two connected outputs side by side, which Wine shows as two
display devices: displays lists both, and set --display changes the named
one alone, as xrandr tells."""

import re
import subprocess
import unittest

from display_modes import xrandr_modes
from two_outputs import SIDE, TwoOutputServer
from wine_programs import WinePrefix

WANTED = "800x600, 32 Bits, 60 Hz"


def in_force(output):
    return next(mode for mode in xrandr_modes(output) if mode["current"])


class TwoDisplays(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = TwoOutputServer()
        # Side by side, not one picture shown twice: two parts of the desktop.
        subprocess.run(["xrandr", "--output", SIDE, "--mode", "1024x768", "--right-of", "DUMMY0"], check=True)
        cls.prefix = WinePrefix()

    @classmethod
    def tearDownClass(cls):
        cls.prefix.close()
        cls.server.stop()

    def test_displays_lists_both_and_a_set_changes_the_named_one_alone(self):
        listed = self.prefix.run("changeres", "displays")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        lines = listed.stdout.splitlines()
        self.assertEqual(len(lines), 2, listed.stdout)
        self.assertTrue(lines[0].startswith("* "), lines)
        side = re.match(r"  (\S+) ", lines[1]).group(1)
        kept = in_force("DUMMY0")["id"]

        run = self.prefix.run("changeres", "set", "--display", side, WANTED)

        self.assertEqual(run.returncode, 0, run.stderr)
        mode = in_force(SIDE)
        self.assertEqual((mode["width"], mode["height"]), (800, 600))
        self.assertEqual(in_force("DUMMY0")["id"], kept, "the default display keeps its mode")
        self.assertEqual(self.prefix.run("changeres", "current", "--display", side).stdout, WANTED + "\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
