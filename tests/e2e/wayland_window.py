"""The real program's window as a Wayland client of a test compositor, read
through the accessibility bus as a screen reader would: what the KWin and
wlroots window tests share."""

import os
import shutil
import sys
import unittest

from accessibility import accessible_tree, children_of_role, only
from programs import Program, wait_until


def start_window(test):
    """The program, started as a Wayland client (no X display) with its
    accessibility bridge on, and ended with test."""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update(QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = Program(env=env)
    test.addCleanup(program.__exit__, None, None, None)
    return program


def window_combo(program):
    """The window's list, once the program has put its window on the bus."""

    def read():
        if program.process.poll() is not None:
            raise RuntimeError(f"the program ended ({program.process.returncode})")
        try:
            application = accessible_tree(program.process.pid)
        except RuntimeError:
            return None
        return application if application["children"] else None

    frame = only(wait_until(read, timeout=20, interval=0.2, what="the window on the accessibility bus")["children"],
                 "windows")
    return only(children_of_role(frame, "combo box"), "lists")


def lines_of(combo):
    return only(children_of_role(combo, "list"), "lists of lines")["children"]


def main():
    """Runs the script's tests on a session bus of their own, ended with them,
    on which the accessibility bus is started on demand."""
    if "ACCESSIBILITY_TEST_BUS" not in os.environ and shutil.which("dbus-run-session"):
        os.environ["ACCESSIBILITY_TEST_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])
    unittest.main(module="__main__", verbosity=2)
