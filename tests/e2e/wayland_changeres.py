"""What the changeres scripts on the Wayland compositors (kde/kde_changeres.py,
wlroots/wlroots_changeres.py) share: the real program, its labels, the modes
their sessions list and the limits it answers within."""

import contextlib
import os
import signal
import subprocess
import time

TOOLS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools")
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


@contextlib.contextmanager
def x_server_beside():
    """A private X server (tools/test-display) named by DISPLAY while the block
    runs, as Xwayland stands beside the compositor in a user's session."""
    started = subprocess.run([os.path.join(TOOLS, "test-display"), "start"], check=True, capture_output=True,
                             text=True, timeout=60).stdout.split()
    outer = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = started[0]
    try:
        yield
    finally:
        if outer is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = outer
        subprocess.run([os.path.join(TOOLS, "test-display"), "stop", started[1]], check=True, timeout=60)


class StalledCompositorChecks:
    """For a test case: a compositor that does not answer fails each command
    in time with one line, and an X server beside it is not taken instead."""

    def assert_each_command_fails_in_time_while_the_compositor_is_stopped(self, commands, no_answer):
        """Runs each command with the compositor stopped (SIGSTOP), and
        checks it; the runs, by command."""
        pid = int(os.environ["TEST_COMPOSITOR_PID"])
        runs = {}
        os.kill(pid, signal.SIGSTOP)
        try:
            for args in commands:
                with self.subTest(args=args):
                    started = time.monotonic()
                    run = runs[args] = changeres(*args)
                    self.assertLess(time.monotonic() - started, ONE_LIMIT_WITHIN)
                    self.assertEqual(run.returncode, no_answer, run.stderr)
                    self.assertEqual(run.stderr, "changeres: the display server did not answer within 5 s\n")
        finally:
            os.kill(pid, signal.SIGCONT)
        return runs

    def assert_a_stalled_compositor_fails_each_command_beside_an_x_server(self, commands, no_answer):
        entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "change-resolution.desktop")
        with x_server_beside():
            runs = self.assert_each_command_fails_in_time_while_the_compositor_is_stopped(commands, no_answer)
        for args, run in runs.items():
            with self.subTest(args=args):
                self.assertEqual(run.stdout, "")
        self.assertFalse(os.path.exists(entry))
