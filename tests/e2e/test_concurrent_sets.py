"""Sets that run at the same time, in separate changeres processes, on a
private X server: however they interleave, the stored entry names the mode
that the display is left in."""

import os
import shutil
import subprocess
import tempfile
import unittest

from display_modes import OUTPUT, current_mode, label, refresh_text, stored_argv, xrandr_modes

CHANGERES = os.path.join(os.environ["CHANGE_RESOLUTION_BIN_DIR"], "changeres")
ROUNDS = int(os.environ.get("CONCURRENT_SET_ROUNDS", "100"))


class ConcurrentSetsTest(unittest.TestCase):
    def setUp(self):
        self.config = tempfile.mkdtemp(prefix="changeres-race.")
        self.addCleanup(shutil.rmtree, self.config, True)
        self.env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        first = xrandr_modes()[0]
        self.addCleanup(subprocess.run, ["xrandr", "--output", OUTPUT, "--mode", first["id"]], check=True)

    def test_the_entry_names_the_mode_the_display_is_left_in(self):
        # Two sizes, so that one set grows the screen and the other shrinks it.
        modes = [next(m for m in xrandr_modes() if (m["width"], m["height"]) == size)
                 for size in ((800, 600), (1280, 1024))]
        disagreements = []
        for round_number in range(ROUNDS):
            runs = [subprocess.Popen([CHANGERES, "set", label(m)], env=self.env, stderr=subprocess.PIPE, text=True)
                    for m in (modes if round_number % 2 == 0 else modes[::-1])]
            for run in runs:
                _, errors = run.communicate(timeout=60)
                self.assertEqual((run.returncode, errors), (0, ""))
            shown = current_mode()
            stored = stored_argv(self.config)
            expected = ["--mode", "%dx%d" % (shown["width"], shown["height"]), "--refresh", refresh_text(shown)]
            if stored[4:] != expected:
                disagreements.append("round %d: display %s, entry %s" % (round_number, expected, stored[4:]))
        self.assertEqual(disagreements, [])
        self.assertEqual(os.listdir(os.path.join(self.config, "autostart")), ["change-resolution.desktop"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
