"""Starting the built programs and the tools that read the screen, and
waiting for what they do.

Tests run under tools/test-display, which sets DISPLAY to a private server;
CHANGE_RESOLUTION_BIN_DIR names the folder holding the built programs.
"""

import contextlib
import os
import re
import subprocess
import time

WINDOW_TITLE = "Change Resolution"
# In a sanitizer build, leaks inside the libraries below Qt are not ours.
LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools", "lsan-qt.supp")


def program_path(name):
    """The path of a built program."""
    bin_dir = os.environ.get("CHANGE_RESOLUTION_BIN_DIR")
    if not bin_dir:
        raise RuntimeError("CHANGE_RESOLUTION_BIN_DIR is not set")
    path = os.path.join(bin_dir, name)
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"{path} is not a program")
    return path


def run(*command, check=True):
    """Runs a tool and returns what it printed."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def wait_until(condition, timeout=10.0, interval=0.02, what="the condition"):
    """Calls condition until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"{what} did not come within {timeout} s")
        time.sleep(interval)


class Program:
    """A program started for a test; a context manager that makes sure it ends."""

    def __init__(self, name="change-resolution", args=(), env=None):
        """name: a built program's name, or a path to any program."""
        path = name if os.sep in name else program_path(name)
        env = dict(os.environ if env is None else env)
        env.setdefault("LSAN_OPTIONS", f"suppressions={os.path.normpath(LEAK_SUPPRESSIONS)}")
        self.process = subprocess.Popen([path, *args], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self._output = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
        self.output()
        return False

    def wait_for_window(self, title=WINDOW_TITLE, timeout=10.0):
        """The program's window of that title (None: any title), once it is
        mapped."""
        # window drives windows with run(), so it is imported where it is
        # used, not when this module is.
        from window import Window

        by_title = ["--name", f"^{re.escape(title)}$"] if title is not None else []

        def find():
            if self.process.poll() is not None:
                raise RuntimeError(f"the program ended ({self.process.returncode}) before its window appeared")
            found = run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), *by_title,
                        check=False).split()
            return Window(found[0]) if found else None

        return wait_until(find, timeout, what=f"the window {title!r}")

    def wait_for_exit(self, timeout=10.0):
        """The program's exit code, once it has ended."""
        return self.process.wait(timeout=timeout)

    def output(self):
        """(stdout, stderr) of the program, once it has ended."""
        if self._output is None:
            self._output = self.process.communicate(timeout=10)
        return self._output


@contextlib.contextmanager
def x_resources(lines):
    """Sets X resources (such as "Xft.dpi: 192", which desktops set for dense
    screens) for the programs started within, then puts the old ones back."""
    old = run("xrdb", "-query")
    subprocess.run(["xrdb", "-nocpp", "-merge"], input=lines, text=True, check=True, timeout=30)
    try:
        yield
    finally:
        subprocess.run(["xrdb", "-nocpp", "-load"], input=old, text=True, check=True, timeout=30)
