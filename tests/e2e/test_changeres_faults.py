"""changeres, the real program, where the display server or the process's own
standard streams are not as usual: a server without RandR, a server that stops
answering, a driver whose video memory is smaller than a mode's screen, and
standard streams that are closed. Each server here is the test's own, started
with tools/test-display, beside the one the test runs under."""

import os
import signal
import subprocess
import tempfile
import time
import unittest

import desktop

BIN_DIR = os.environ["CHANGE_RESOLUTION_BIN_DIR"]
CHANGERES = os.path.join(BIN_DIR, "changeres")
HOLD_SERVER_GRAB = os.path.join(BIN_DIR, "hold_server_grab")
TOOLS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools")
TEST_DISPLAY = os.path.join(TOOLS, "test-display")

# Exit statuses, as `changeres --help` documents them.
FAILED, NOT_SET, NO_MODE_SETTING, NO_ANSWER = 1, 7, 8, 9
# The service's limit for each answer of the server, as `changeres --help` tells it.
ANSWER_LIMIT = 5.0
COMMANDS = (["list"], ["current"], ["set", "1024x768, 32 Bits, 60 Hz"], ["set", "--test", "1024x768, 32 Bits, 60 Hz"],
            ["restore", "--output", "DUMMY0", "--mode", "1024x768", "--refresh", "60.004"])


class PrivateServer:
    """A server of the test's own; a context manager that stops it."""

    def __init__(self, *options):
        started = subprocess.run([TEST_DISPLAY, "start", *options], check=True, capture_output=True, text=True)
        self.display, pid = started.stdout.split()
        self.pid = int(pid)
        self.env = dict(os.environ, DISPLAY=self.display)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        subprocess.run([TEST_DISPLAY, "stop", str(self.pid)], check=False)
        return False

    def run(self, *command, **kwargs):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=60, **kwargs)


def assert_one_line(test, run, status, line):
    test.assertEqual((run.returncode, run.stdout, run.stderr), (status, "", "changeres: %s\n" % line))


class ServerWithoutModeSetting(unittest.TestCase):
    def test_every_display_command_says_the_server_offers_no_mode_setting(self):
        with PrivateServer("--no-randr") as server:
            self.assertIn("RandR extension missing", server.run("xrandr").stderr)
            for command in COMMANDS:
                with self.subTest(command=command):
                    assert_one_line(self, server.run(CHANGERES, *command), NO_MODE_SETTING,
                                    "the display server offers no mode setting")


class StalledServer(unittest.TestCase):
    def test_every_display_command_gives_up_after_the_limit_and_changes_nothing(self):
        with PrivateServer() as server:
            before = server.run("xrandr", "--verbose").stdout
            os.kill(server.pid, signal.SIGSTOP)
            for command in COMMANDS:
                with self.subTest(command=command):
                    start = time.monotonic()
                    run = server.run(CHANGERES, *command)
                    took = time.monotonic() - start
                    assert_one_line(self, run, NO_ANSWER, "the display server did not answer within 5 s")
                    self.assertGreaterEqual(took, ANSWER_LIMIT)
                    self.assertLess(took, ANSWER_LIMIT + 3)
            os.kill(server.pid, signal.SIGCONT)
            self.assertEqual(server.run("timeout", "10", "xrandr", "--verbose").stdout, before)
            self.assertEqual(server.run(CHANGERES, "current").returncode, 0, "the server answers again")

    def test_a_server_held_by_another_client_for_a_second_is_waited_out(self):
        with PrivateServer() as server:
            holder = subprocess.Popen([HOLD_SERVER_GRAB, "1"], env=server.env, stdout=subprocess.PIPE, text=True)
            self.addCleanup(holder.wait)
            self.assertEqual(holder.stdout.readline(), "held\n")
            start = time.monotonic()
            run = server.run(CHANGERES, "current")
            self.assertEqual((run.returncode, run.stderr), (0, ""))
            self.assertEqual(run.stdout, "1024x768, 32 Bits, 60 Hz\n")
            self.assertGreater(time.monotonic() - start, 0.5, "changeres did wait for the grab")
            holder.stdout.close()


class SmallVideoMemory(unittest.TestCase):
    """The dummy driver with 4 MiB of video memory: 1024x768 fits, 1600x1200 does not."""

    LABEL = "1600x1200, 32 Bits, 60 Hz"

    def test_the_test_passes_and_the_set_is_refused_cleanly(self):
        with open(os.path.join(TOOLS, "xorg-dummy.conf"), encoding="utf-8") as conf:
            text = conf.read().replace("VideoRam 256000", "VideoRam 4096").replace("Virtual 1920 1080",
                                                                                    "Virtual 1024 768")
        with tempfile.TemporaryDirectory(prefix="changeres-e2e.") as folder:
            config = os.path.join(folder, "xorg.conf")
            with open(config, "w", encoding="utf-8") as out:
                out.write(text)
            env_home = dict(XDG_CONFIG_HOME=folder)
            with PrivateServer("--config", config) as server:
                server.env.update(env_home)
                self.assertEqual(server.run("xrandr", "--newmode", "1600x1200", "162.00", "1600", "1664", "1856",
                                            "2160", "1200", "1201", "1204", "1250").returncode, 0)
                self.assertEqual(server.run("xrandr", "--addmode", "DUMMY0", "1600x1200").returncode, 0)
                before = server.run("xrandr", "--verbose").stdout

                tested = server.run(CHANGERES, "set", "--test", self.LABEL)
                self.assertEqual((tested.returncode, tested.stderr), (0, ""))
                assert_one_line(self, server.run(CHANGERES, "set", self.LABEL), NOT_SET,
                                'the mode "%s" could not be set (DISP_CHANGE_FAILED)' % self.LABEL)
                self.assertEqual(server.run("timeout", "10", "xrandr", "--verbose").stdout, before)
                self.assertFalse(os.path.exists(os.path.join(folder, "autostart")), "nothing was stored")

    def test_the_help_and_the_man_page_tell_that_the_test_knows_no_video_memory(self):
        help_text = subprocess.run([CHANGERES, "--help"], capture_output=True, text=True).stdout
        self.assertIn("not its video memory", help_text)
        with open(os.path.join(TOOLS, "..", "cli", "changeres.1"), encoding="utf-8") as man:
            self.assertIn("video memory", man.read())


def closing(*descriptors):
    """A preexec_fn that closes the descriptors in the child before it runs."""
    def close():
        for descriptor in descriptors:
            os.close(descriptor)
    return close


class ClosedStandardStreams(unittest.TestCase):
    def test_list_with_stdout_closed_fails_to_write_and_sends_nothing_to_the_server(self):
        err_read, err_write = os.pipe()
        run = subprocess.run([CHANGERES, "list"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=err_write, preexec_fn=closing(1), timeout=60)
        os.close(err_write)
        with os.fdopen(err_read) as err:
            self.assertEqual((run.returncode, err.read()), (FAILED, "changeres: cannot write the output\n"))

    def test_changeres_with_every_stream_closed_still_sets_and_exits_cleanly(self):
        with tempfile.TemporaryDirectory(prefix="changeres-e2e.") as folder:
            run = subprocess.run([CHANGERES, "set", "--test", "1024x768, 32 Bits, 60 Hz"],
                                 env=dict(os.environ, XDG_CONFIG_HOME=folder), preexec_fn=closing(0, 1, 2), timeout=60)
        self.assertEqual(run.returncode, 0)

    def test_the_window_with_its_streams_closed_comes_up_and_closes(self):
        path = desktop.program_path("change-resolution")
        env = dict(os.environ, LSAN_OPTIONS="suppressions=" + os.path.normpath(desktop.LEAK_SUPPRESSIONS))
        process = subprocess.Popen([path], env=env, preexec_fn=closing(0, 1, 2))
        self.addCleanup(lambda: process.poll() is None and process.kill())

        def find():
            self.assertIsNone(process.poll(), "the window's program ended before its window appeared")
            found = desktop.run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid), "--name",
                                "^%s$" % desktop.WINDOW_TITLE, check=False).split()
            return desktop.Window(found[0]) if found else None

        window = desktop.wait_until(find, 10.0, what="the window")
        window.close()
        self.assertEqual(process.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
