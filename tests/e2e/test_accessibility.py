"""The real program's window as a screen reader reads it, through the
accessibility bus (AT-SPI): a frame captioned "Change Resolution", whose list
is labelled "Resolution" by the label beside it and offers the display's
modes as its lines, and whose button's Press action changes the mode, as
xrandr tells. The test runs on a session bus of its own, on which the
accessibility bus is started on demand."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import display_modes
from accessibility import accessible_tree, children_of_role, do_action, only
from display_modes import label, xrandr_modes
from programs import Program, wait_until

START_MODE = "1024x768"


def outline(node, depth=0):
    """The tree as lines of role, name, relations and actions."""
    relations = "".join(f" {kind}: {', '.join(repr(t['name']) for t in targets)}"
                        for kind, targets in node["relations"].items())
    actions = f" actions: {', '.join(node['actions'])}" if node["actions"] else ""
    lines = [f"{'  ' * depth}{node['role']} {node['name']!r}{relations}{actions}"]
    for child in node["children"]:
        lines += outline(child, depth + 1)
    return lines


class TheAccessibleWindow(unittest.TestCase):

    def setUp(self):
        display_modes.set_mode(START_MODE)
        self.config = tempfile.mkdtemp(prefix="accessibility-e2e.")
        self.addCleanup(shutil.rmtree, self.config, True)
        env = dict(os.environ, XDG_CONFIG_HOME=self.config, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.program = Program(env=env)
        self.addCleanup(self.program.__exit__, None, None, None)
        self.window = self.program.wait_for_window()
        self.pid = self.program.process.pid

    def tree(self):
        """The window's tree, once the program has put it on the bus."""

        def read():
            try:
                return accessible_tree(self.pid)
            except RuntimeError:
                return None

        application = wait_until(read, timeout=20, interval=0.2, what="the program on the accessibility bus")
        return only(application["children"], "windows")

    def test_reads_as_a_frame_whose_list_is_labelled_resolution(self):
        frame = self.tree()
        print("\n" + "\n".join(outline(frame)), file=sys.stderr)

        self.assertEqual((frame["role"], frame["name"]), ("frame", "Change Resolution"))
        label_node = only(children_of_role(frame, "label"), "labels")
        combo = only(children_of_role(frame, "combo box"), "lists")
        button = only(children_of_role(frame, "push button"), "buttons")
        self.assertEqual(label_node["name"], "Resolution")
        self.assertEqual(button["name"], "Change")
        self.assertIn("Press", button["actions"])
        # The list is named by its current line, and labelled by the label.
        self.assertEqual(combo["name"], "1024x768, 32 Bits, 60 Hz")
        self.assertEqual(combo["relations"].get("labelled-by"), [{"role": "label", "name": "Resolution"}])
        self.assertEqual(label_node["relations"].get("label-for"), [{"role": "combo box", "name": combo["name"]}])
        self.assertIn("focused", combo["states"])
        lines = only(children_of_role(combo, "list"), "lists of lines")["children"]
        self.assertEqual([line["name"] for line in lines], [label(mode) for mode in xrandr_modes()])
        self.assertEqual({line["role"] for line in lines}, {"list item"})

    def test_the_buttons_press_action_changes_the_mode(self):
        wanted = xrandr_modes()[-1]
        self.assertNotEqual(label(wanted), "1024x768, 32 Bits, 60 Hz", "the last line is not the mode in force")
        self.tree()
        self.window.press("End")

        def list_shows_the_last_line():
            combo = only(children_of_role(self.tree(), "combo box"), "lists")
            return combo["name"] == label(wanted)

        wait_until(list_shows_the_last_line, what="the last line picked")

        do_action(self.pid, "push button", "Change", "Press")

        display_modes.await_mode(wanted["id"])


if __name__ == "__main__":
    # A session bus of the test's own, ended with it.
    if "ACCESSIBILITY_TEST_BUS" not in os.environ and shutil.which("dbus-run-session"):
        os.environ["ACCESSIBILITY_TEST_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])
    unittest.main(verbosity=2)
