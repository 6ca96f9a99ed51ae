"""What Plasma 5.27 keeps for the next login, on headless KWin 5.27.5
(tools/test-kde-session): KWin itself keeps nothing. A set through its output
management leaves its configuration home as it was; the mode is Plasma's
display daemon's to save (the kscreen module of kded), which is not run here.
changeres writes no entry of its own."""

import os
import unittest

from kde_changeres import AUTOSTART_ENTRY, changeres, kscreen_outputs, kwin_mode, kwin_screens

WANTED = (1280, 720, 75000)


def configuration_files():
    """Each file of KWin's configuration home, with what it holds."""
    files = {}
    home = os.environ["TEST_KWIN_CONFIG_HOME"]
    for folder, _, names in os.walk(home):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as file:
                files[os.path.relpath(path, home)] = file.read()
    return files


class KwinKeepsNothingForTheNextLogin(unittest.TestCase):
    def test_a_set_leaves_kwins_configuration_home_as_it_was(self):
        default = min((o for o in kscreen_outputs() if o["enabled"]), key=lambda o: o["priority"])["name"]
        before = configuration_files()
        run = changeres("set", "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(kwin_mode(kwin_screens()[default]), WANTED)
        self.assertEqual(configuration_files(), before)
        self.assertFalse(os.path.exists(AUTOSTART_ENTRY))


if __name__ == "__main__":
    unittest.main(verbosity=2)
