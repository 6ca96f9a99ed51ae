"""The window and changeres under the full GNOME desktop: GNOME Shell, nested
on the test X server with the two dummy monitors of tools/test-gnome-session.
A stored change brings up the Shell's "Keep these display settings?", which
puts the old mode back after 20 s unless "Keep Changes" is chosen; GNOME
stores the mode in monitors.xml only once it is kept. The prompt is answered
with the keys a person would press (it opens with "Keep Changes" focused), and
seen in pictures of the compositor's window (kept where KEEP_SCREENSHOTS names
a folder)."""

import os
import subprocess
import time
import unittest

import desktop
import gnome_session as gnome
from gnome_session import DEFAULT, START_MODE
from nested_window import NestedWindow, leave_overview

CHANGERES = os.path.join(os.environ["CHANGE_RESOLUTION_BIN_DIR"], "changeres")
NOT_YET_KEPT = 10
# The compositor puts the old configuration back 20 s after the change.
REVERTED_WITHIN = 30.0


def changeres(*args):
    return subprocess.run([CHANGERES, *args], capture_output=True, text=True, timeout=60)


class KeepPromptOfGnomeShell(NestedWindow, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        leave_overview()

    def setUp(self):
        # A change for the session alone asks nothing.
        if gnome.current_mode()["id"] != START_MODE:
            gnome.set_modes(START_MODE)
        self.pictures = desktop.Pictures()

    def assert_put_back(self, changed_to, within):
        gnome.await_mode(START_MODE, timeout=within)
        self.assertEqual(changeres("current").stdout, "1024x768, 32 Bits, 60 Hz\n")
        self.assertNotEqual(gnome.stored_mode(), changed_to)

    def answer(self, keys, answered, within=15.0):
        """Presses keys on the prompt until answered() holds: on a loaded
        machine the prompt may come a moment after the mode, and keys pressed
        before it go nowhere."""
        deadline = time.monotonic() + within
        while True:
            self.focus_compositor()
            for key in keys:
                self.press(key)
            settle = time.monotonic() + 1.5
            while time.monotonic() < settle:
                if answered():
                    return
                time.sleep(0.1)
            if time.monotonic() > deadline:
                self.fail("the prompt did not take %s within %.0f s" % ("+".join(keys), within))

    def put_back(self):
        return gnome.current_mode()["id"] == START_MODE

    def assert_not_yet_kept(self, run, label):
        self.assertEqual(run.returncode, NOT_YET_KEPT, run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.stderr, f'changeres: the mode "{label}" was set, but the desktop asks whether to keep '
                                     "it: unless it is kept within 20 s, the desktop puts the previous mode back; "
                                     "only a kept mode is stored\n")

    def test_change_in_the_window_left_alone_is_put_back_by_the_desktop(self):
        # A GNOME Wayland session without Xwayland: the window is a Wayland
        # client by itself.
        env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "QT_QPA_PLATFORM")}
        self.open_window(dict(env, XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland"))
        line = next(i for i, m in enumerate(gnome.current_state()["monitors"][DEFAULT]) if m["id"] == "800x600@60.000")
        changed = time.monotonic()

        self.pick_line_and_change(line)

        gnome.await_mode("800x600@60.000")
        time.sleep(0.5)
        self.shoot("shell-prompt-after-change")
        self.assertIsNone(gnome.stored_mode(), "nothing is stored before the change is kept")
        self.assert_put_back("800x600@60.000", within=REVERTED_WITHIN)
        self.assertGreater(time.monotonic() - changed, 15, "put back by the prompt's timeout, not at once")
        time.sleep(0.5)
        self.shoot("shell-prompt-reverted")
        self.close_window()

    def test_set_says_the_desktop_asks_and_revert_settings_puts_the_old_mode_back(self):
        run = changeres("set", "800x600, 32 Bits, 60 Hz")

        self.assert_not_yet_kept(run, "800x600, 32 Bits, 60 Hz")
        gnome.await_mode("800x600@60.000")
        time.sleep(0.5)
        self.shoot("shell-prompt-revert-settings")
        # From "Keep Changes" to "Revert Settings", beside it on the left.
        self.answer(["Left", "Return"], self.put_back)
        self.assert_put_back("800x600@60.000", within=5)

    def test_set_then_escape_puts_the_old_mode_back_at_once(self):
        run = changeres("set", "800x600, 32 Bits, 60 Hz")

        self.assert_not_yet_kept(run, "800x600, 32 Bits, 60 Hz")
        gnome.await_mode("800x600@60.000")
        time.sleep(0.5)
        self.answer(["Escape"], self.put_back)
        self.assert_put_back("800x600@60.000", within=5)

    def test_set_then_keep_changes_keeps_the_mode_and_gnome_stores_it(self):
        run = changeres("set", "1280x720, 32 Bits, 75 Hz")

        self.assert_not_yet_kept(run, "1280x720, 32 Bits, 75 Hz")
        gnome.await_mode("1280x720@75.000")
        time.sleep(0.5)
        self.shoot("shell-prompt-keep-changes")
        self.answer(["Return"], lambda: gnome.stored_mode() == "1280x720@75.000")
        self.assertEqual(gnome.await_stored("1280x720@75.000"), "1280x720@75.000")
        self.assertEqual(changeres("current").stdout, "1280x720, 32 Bits, 75 Hz\n")

    def test_set_test_asks_nothing(self):
        run = changeres("set", "--test", "800x600, 32 Bits, 60 Hz")

        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(gnome.current_mode()["id"], START_MODE)


if __name__ == "__main__":
    unittest.main(verbosity=2)
