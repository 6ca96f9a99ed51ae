"""What the changeres scripts on the Wayland compositors (kde/kde_changeres.py,
wlroots/wlroots_changeres.py) share: the real program, its labels, the modes
their sessions list and the limits it answers within."""

import os
import subprocess

CHANGERES = os.path.join(os.environ["CHANGE_RESOLUTION_BIN_DIR"], "changeres")
# The backend's answer limit, with room for a loaded machine.
NO_ANSWER_WITHIN = 10.0
# A compositor that does not answer is waited for once, not once per Wayland
# backend: the users' 5 s limit with room for a loaded machine, short of two.
ONE_LIMIT_WITHIN = 7.5
START = (1024, 768, 60000)
# The compositor refuses this one of its listed modes (TEST_REFUSED_MODES).
REFUSED_MODE = (640, 480, 60000)


def changeres(*args):
    return subprocess.run([CHANGERES, *args], capture_output=True, text=True, timeout=60)


def label(mode):
    width, height, milli_hz = mode
    return f"{width}x{height}, 32 Bits, {(milli_hz + 500) // 1000} Hz"


class ProblemChecks:
    """For a test case: a command that failed as the users are told."""

    def assert_problem(self, run, status, message):
        self.assertEqual(run.returncode, status, run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertRegex(run.stderr, r"\Achangeres: [^\n]+\n\Z")
        self.assertIn(message, run.stderr)
