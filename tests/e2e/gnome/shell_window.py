"""The real window as GNOME's Wayland users meet it: started with the
environment of a GNOME Wayland session (XDG_CURRENT_DESKTOP=GNOME,
XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY and the Shell's Xwayland in
DISPLAY), under GNOME Shell nested with its Xwayland
(tools/test-gnome-session run --shell --xwayland). It goes to Xwayland, where
the Shell frames it as its own windows: a title bar with the buttons the
window allows (minimise and close, not maximise, even where the desktop's
button layout asks for all three), and the window where it asks to be, centred
on the primary monitor. Pictures of the compositor's window show it (kept
where KEEP_SCREENSHOTS names a folder)."""

import os
import subprocess
import unittest

import desktop
import gnome_session as gnome
from gnome_session import DEFAULT
from nested_window import NestedWindow, leave_overview

CLIENT_SIZE = (290, 82)
# A layout that would show a maximise button on any window that allows it.
ALL_BUTTONS = "appmenu:minimize,maximize,close"


def on_xwayland(*command):
    env = dict(os.environ, DISPLAY=os.environ["TEST_XWAYLAND_DISPLAY"],
               XAUTHORITY=os.environ["TEST_XWAYLAND_AUTHORITY"])
    return subprocess.run(command, capture_output=True, text=True, timeout=30, env=env)


def gsettings(*args):
    subprocess.run(["gsettings", *args], check=True, capture_output=True, timeout=30)


class TheWindowOnGnomeWayland(NestedWindow, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        leave_overview()
        gsettings("set", "org.gnome.desktop.wm.preferences", "button-layout", ALL_BUTTONS)

    def setUp(self):
        self.pictures = desktop.Pictures()
        env = {key: value for key, value in os.environ.items() if key != "QT_QPA_PLATFORM"}
        env.update(XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland",
                   DISPLAY=os.environ["TEST_XWAYLAND_DISPLAY"], XAUTHORITY=os.environ["TEST_XWAYLAND_AUTHORITY"])
        self.open_window(env)

    def x_window(self):
        """The window's id on the Shell's Xwayland, once it is there."""
        def find():
            found = on_xwayland("xdotool", "search", "--onlyvisible", "--pid", str(self.program.process.pid),
                                "--name", "^Change Resolution$").stdout.split()
            return found[0] if found else None

        return desktop.wait_until(find, timeout=10, what="the window on Xwayland")

    def frame_geometry(self, window):
        """(x, y, width, height) of the window with the Shell's frame around it."""
        info = on_xwayland("xwininfo", "-id", window).stdout
        value = {key: int(info.split(key + ":")[1].split()[0])
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
        extents = on_xwayland("xprop", "-id", window, "_NET_FRAME_EXTENTS").stdout
        left, right, top, bottom = (int(n) for n in extents.split("=")[1].split(","))
        return (value["Absolute upper-left X"] - left, value["Absolute upper-left Y"] - top,
                value["Width"] + left + right, value["Height"] + top + bottom), (value["Width"], value["Height"])

    def test_goes_to_xwayland_where_the_shell_allows_minimise_and_close_only(self):
        window = self.x_window()
        actions = on_xwayland("xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS").stdout
        self.assertIn("_NET_WM_ACTION_MINIMIZE", actions)
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        self.assertNotIn("_NET_WM_ACTION_MAXIMIZE", actions)
        self.assertNotIn("_NET_WM_ACTION_RESIZE", actions)
        self.close_window()

    def test_stands_centred_on_the_primary_monitor_in_the_shells_own_frame(self):
        window = self.x_window()
        (x, y, width, height), client = self.frame_geometry(window)
        self.assertEqual(client, CLIENT_SIZE)
        self.assertGreater(height, client[1], "the Shell gives the window its title bar")
        monitor = next(m for m in gnome.current_state()["monitors"][DEFAULT] if m["current"])
        self.assertEqual((x, y), ((monitor["width"] - width) // 2, (monitor["height"] - height) // 2))

        # The title bar as a person sees it: the window's place in the
        # compositor's window, and the title bar cut out of it.
        shot = self.pictures.path("shell-window")
        subprocess.run(["convert", "xwd:-", shot], input=self.shoot(), check=True, timeout=30)
        subprocess.run(["convert", shot, "-crop", f"{width}x{height - client[1]}+{x}+{y}", "+repage",
                        self.pictures.path("shell-window-title-bar")], check=True, timeout=30)
        self.close_window()


if __name__ == "__main__":
    unittest.main(verbosity=2)
