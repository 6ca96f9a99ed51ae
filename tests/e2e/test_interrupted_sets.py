"""changeres set stopped by Ctrl-C or SIGTERM, or paused by Ctrl-Z, at any
moment, on a private X server: the display is changed whole or not at all,
the stored entry names the mode the display is in, no file of ours is left
half written, and a paused set does not hold the server from other programs."""

import os
import random
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from display_modes import OUTPUT, current_mode, entry_path, label, refresh_text, stored_argv, xrandr_modes

CHANGERES = os.path.join(os.environ["CHANGE_RESOLUTION_BIN_DIR"], "changeres")
TRIES = int(os.environ.get("INTERRUPTED_SET_TRIES", "90"))


def await_pause_or_end(run, timeout=10.0):
    deadline = time.monotonic() + timeout
    while run.poll() is None and time.monotonic() < deadline:
        try:
            with open("/proc/%d/stat" % run.pid) as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "T":
                    return
        except FileNotFoundError:
            return
        time.sleep(0.001)


def server_answers():
    try:
        return subprocess.run(["xrandr", "--current"], capture_output=True, timeout=5).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def screen_size():
    text = subprocess.run(["xrandr", "--current"], check=True, capture_output=True, text=True).stdout
    width, height = re.search(r"current (\d+) x (\d+)", text).groups()
    return int(width), int(height)


class InterruptedSetsTest(unittest.TestCase):
    def setUp(self):
        self.config = tempfile.mkdtemp(prefix="changeres-interrupted.")
        self.addCleanup(shutil.rmtree, self.config, True)
        self.env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        first = xrandr_modes()[0]
        self.addCleanup(subprocess.run, ["xrandr", "--output", OUTPUT, "--mode", first["id"]], check=True)

    def set_for(self, mode):
        return [CHANGERES, "set", label(mode)]

    def test_a_stopped_or_paused_set_leaves_the_display_whole_and_the_entry_agreeing(self):
        # One of the two grows the screen and the other shrinks it.
        modes = [next(m for m in xrandr_modes() if (m["width"], m["height"]) == size)
                 for size in ((800, 600), (1280, 1024))]
        start = time.monotonic()
        self.assertEqual(subprocess.run(self.set_for(modes[0]), env=self.env).returncode, 0)
        # Long enough to reach every step of a set, the last one included.
        longest = 1.5 * (time.monotonic() - start)
        initial = current_mode()
        rng = random.Random(12)
        problems = []
        for attempt in range(TRIES):
            stop = (signal.SIGINT, signal.SIGTERM, signal.SIGTSTP)[attempt % 3]
            run = subprocess.Popen(self.set_for(modes[attempt % 2]), env=self.env, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, longest))
            run.send_signal(stop)
            if stop == signal.SIGTSTP:
                await_pause_or_end(run)
                if not server_answers():
                    problems.append("try %d: a paused set holds the server" % attempt)
                run.send_signal(signal.SIGCONT)
            status = run.wait(timeout=60)
            self.assertIn(status, (0, -stop) if stop != signal.SIGTSTP else (0,))

            shown = current_mode()
            if screen_size() != (shown["width"], shown["height"]):
                problems.append("try %d: screen %s around a %dx%d mode" % (attempt, screen_size(), shown["width"],
                                                                          shown["height"]))
            if os.path.exists(entry_path(self.config)):
                expected = ["--mode", "%dx%d" % (shown["width"], shown["height"]), "--refresh", refresh_text(shown)]
                if stored_argv(self.config)[4:] != expected:
                    problems.append("try %d: display %s, entry %s" % (attempt, expected, stored_argv(self.config)[4:]))
            elif shown["id"] != initial["id"]:
                problems.append("try %d: display changed to %s, nothing stored" % (attempt, shown["name"]))
            autostart = os.path.join(self.config, "autostart")
            leftovers = set(os.listdir(autostart)) - {"change-resolution.desktop"} if os.path.isdir(autostart) else ()
            if leftovers:
                problems.append("try %d: left %s" % (attempt, sorted(leftovers)))
                for name in leftovers:
                    os.unlink(os.path.join(autostart, name))
        self.assertEqual(problems, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
