"""The real program's window as a Wayland client of headless KWin 5.27.5
(tools/test-kde-session), read through the accessibility bus as a screen
reader would: it lists the modes kscreen-doctor lists for the default output,
with the mode in force picked. The test runs on a session bus of its own, on
which the accessibility bus is started on demand."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from accessibility import accessible_tree  # noqa: E402
from kde_changeres import kscreen_outputs, label  # noqa: E402
from programs import Program, wait_until  # noqa: E402


def only(nodes, what):
    if len(nodes) != 1:
        raise AssertionError(f"{len(nodes)} {what}, not one")
    return nodes[0]


def children_of_role(node, role):
    return [child for child in node["children"] if child["role"] == role]


def default_output():
    return min((o for o in kscreen_outputs() if o["enabled"]), key=lambda o: o["priority"])


class TheWindowOnKwin(unittest.TestCase):
    def setUp(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.program = Program(env=env)
        self.addCleanup(self.program.__exit__, None, None, None)
        self.pid = self.program.process.pid

    def combo(self):
        """The window's list, once the program has put its window on the bus."""

        def read():
            if self.program.process.poll() is not None:
                raise RuntimeError(f"the program ended ({self.program.process.returncode})")
            try:
                application = accessible_tree(self.pid)
            except RuntimeError:
                return None
            return application if application["children"] else None

        frame = only(wait_until(read, timeout=20, interval=0.2, what="the window on the accessibility bus")["children"],
                     "windows")
        return only(children_of_role(frame, "combo box"), "lists")

    def test_lists_the_modes_kscreen_doctor_lists_for_the_default_output_with_the_mode_in_force_picked(self):
        output = default_output()
        combo = self.combo()
        lines = only(children_of_role(combo, "list"), "lists of lines")["children"]
        self.assertEqual([line["name"] for line in lines], [label(mode) for mode in output["modes"]])
        self.assertEqual(combo["name"], label(output["current"]))


if __name__ == "__main__":
    # A session bus of the test's own, ended with it.
    if "ACCESSIBILITY_TEST_BUS" not in os.environ and shutil.which("dbus-run-session"):
        os.environ["ACCESSIBILITY_TEST_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])
    unittest.main(verbosity=2)
