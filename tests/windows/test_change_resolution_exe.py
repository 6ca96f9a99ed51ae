"""change-resolution.exe under Wine on a private X server, whose driver maps
the operating system's display-settings service onto RandR: driven with the
keyboard through the X server as a person would, and checked against what
user32 itself lists (the tests' oracle), what it tells another process about
the window (the tests' window reader), xrandr, and the user's settings read
in a fresh process."""

import re
import subprocess
import sys
import unittest

from display_modes import await_mode, set_mode, size_and_hertz, xrandr_modes, xrandr_state
from programs import wait_until
from window import Window
from wine_programs import WINE_RUN, WinePrefix, program

CAPTION = "Change Resolution"
CLIENT_SIZE = (290, 82)
# The window's frame: a single border, a title bar with the system menu and
# the minimise box. WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
# and neither WS_THICKFRAME nor WS_MAXIMIZEBOX.
FRAME_STYLE, FRAME_STYLE_MASK = 0x00CA0000, 0x00CF0000
# The window manager may move the window, minimise it and close it; it may
# neither resize nor maximise it (the functions of _MOTIF_WM_HINTS).
MWM_FUNC_RESIZE, MWM_FUNC_MOVE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 2, 4, 8, 16, 32


def geometry(text):
    x, y, width, height = map(int, re.fullmatch(r"(-?\d+),(-?\d+) (\d+)x(\d+)", text).groups())
    return (x, y), (width, height)


class ChangeResolutionExeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.first_mode = xrandr_modes()[0]

    def setUp(self):
        set_mode(self.first_mode["id"])
        self.prefix = WinePrefix()
        self.addCleanup(self.prefix.close)

    def start_window(self):
        self.process = subprocess.Popen([WINE_RUN, program("change-resolution")], env=self.prefix.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(self.end_process)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % CAPTION],
                               capture_output=True, text=True, timeout=60)
        self.window = Window(found.stdout.split()[0])

    def add_mode(self, name, clock_mhz, width, height):
        """Gives the output a mode of the test's own, taken away again when
        the test ends; its label."""
        timing = [str(n) for n in (width, width + 10, width + 20, width + 30, height, height + 1, height + 2,
                                   height + 3)]
        subprocess.run(["xrandr", "--newmode", name, str(clock_mhz), *timing], check=True)
        self.addCleanup(subprocess.run, ["xrandr", "--rmmode", name], check=True)
        subprocess.run(["xrandr", "--addmode", "DUMMY0", name], check=True)
        # The test may have taken it away itself.
        self.addCleanup(subprocess.run, ["xrandr", "--delmode", "DUMMY0", name], stderr=subprocess.DEVNULL)
        mode = next(m for m in xrandr_modes() if m["name"] == name)
        return "%dx%d, 32 Bits, %d Hz" % (mode["width"], mode["height"], mode["hz"])

    def end_process(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def read_window(self, *options):
        """What user32 tells another process about the window: a dict of the
        reader's facts, with "line" the list's lines (with --lines)."""
        run = self.prefix.run("window-reader", *options, CAPTION)
        self.assertEqual(run.returncode, 0, run.stderr)
        facts = {"line": []}
        for text in run.stdout.splitlines():
            what, _, value = text.partition("\t")
            if what == "line":
                facts["line"].append(value.split("\t", 1)[1])
            else:
                facts[what] = value
        return facts

    def selected(self):
        index, _, label = self.read_window()["selected"].partition("\t")
        return int(index), label

    def pick_and_change(self, downs):
        """Picks line `downs` with the keyboard (Home, then Down that many
        times), then moves to the button (Tab) and presses it (space)."""
        self.window.focus()
        self.window.press("Home", *["Down"] * downs)
        wait_until(lambda: self.selected()[0] == downs, what="line %d selected" % downs)
        self.window.press("Tab")
        wait_until(lambda: self.read_window().get("focus") == "Button", what="the button focused")
        self.window.press("space")

    def close_and_wait(self):
        self.window.close()
        self.process.wait(timeout=30)
        return self.process.returncode

    def test_the_window_has_its_caption_its_client_size_and_is_centred_on_the_screen(self):
        self.start_window()
        self.assertEqual(self.window.text_property("WM_NAME"), CAPTION)
        g = self.window.geometry()
        self.assertEqual((g.width, g.height), CLIENT_SIZE)

        facts = self.read_window()
        self.assertEqual(facts["window"].split("\t")[0], "TForm1")
        style = int(re.search(r"style (0x[0-9a-f]+)", facts["window"]).group(1), 16)
        self.assertEqual(style & FRAME_STYLE_MASK, FRAME_STYLE)
        screen = tuple(map(int, facts["screen"].split("x")))
        (left, top), (width, height) = geometry(facts["frame"])
        self.assertEqual((left, top), (max(0, (screen[0] - width) // 2), max(0, (screen[1] - height) // 2)),
                         "the frame is centred, rounded toward zero")
        client_origin, client_size = geometry(facts["client"])
        self.assertEqual(client_size, CLIENT_SIZE)
        # Without a window manager the X window is the client area, where
        # user32 has it.
        self.assertEqual((g.x, g.y), client_origin)

        hints = self.window.size_hints()
        self.assertEqual((hints.min_size, hints.max_size), (CLIENT_SIZE, CLIENT_SIZE))
        motif = self.window.motif_hints()
        for function in (MWM_FUNC_MOVE, MWM_FUNC_MINIMIZE, MWM_FUNC_CLOSE):
            self.assertTrue(motif.allows(function), function)
        for function in (MWM_FUNC_RESIZE, MWM_FUNC_MAXIMIZE):
            self.assertFalse(motif.allows(function), function)

    def test_lists_the_services_modes_in_its_order_with_the_mode_in_force_selected_and_the_list_focused(self):
        self.start_window()
        seen = self.prefix.oracle()
        facts = self.read_window("--lines")
        self.assertEqual(facts["line"], seen["modes"])
        self.assertEqual(int(facts["lines"]), len(seen["modes"]))
        last = max(i for i, label in enumerate(seen["modes"]) if label == seen["current"])
        self.assertEqual(facts["selected"], "%d\t%s" % (last, seen["current"]))
        self.assertEqual(facts["focus"], "ComboBox")
        self.assertEqual(self.selected(), (last, seen["current"]), "the reader put the selection back")

        # And the 32-bit lines are the X server's modes, each once.
        xrandr = sorted((m["width"], m["height"], m["hz"]) for m in xrandr_modes())
        self.assertEqual(sorted(filter(None, map(size_and_hertz, facts["line"]))), xrandr)

    def test_a_line_picked_with_the_keyboard_and_change_switch_the_x_server_and_store_the_mode(self):
        self.start_window()
        seen = self.prefix.oracle()
        # The first line of another size than the mode in force.
        line = next(i for i, label in enumerate(seen["modes"])
                    if size_and_hertz(label) and size_and_hertz(label) != size_and_hertz(seen["current"]))
        wanted = seen["modes"][line]
        width, height, hertz = size_and_hertz(wanted)
        [mode] = [m for m in xrandr_modes() if (m["width"], m["height"], m["hz"]) == (width, height, hertz)]

        self.pick_and_change(line)

        await_mode(mode["id"])
        after = self.prefix.oracle()
        self.assertEqual(after["current"], wanted)
        self.assertEqual(after["registry"], wanted, "stored in the user's settings")
        self.assertEqual(self.close_and_wait(), 0)

    def test_a_mode_the_service_refuses_changes_nothing(self):
        # A mode that the window lists and the X server no longer has: the
        # service still lists it from what it knew, and refuses to set it.
        gone = self.add_mode("e2e-gone", 60, 1000, 700)
        self.start_window()
        seen = self.prefix.oracle()
        line = seen["modes"].index(gone)
        subprocess.run(["xrandr", "--delmode", "DUMMY0", "e2e-gone"], check=True)
        state = xrandr_state()

        self.pick_and_change(line)

        # The press was taken and the window is still there, with the line
        # picked; nothing changed.
        wait_until(lambda: self.read_window().get("focus") == "Button", what="the window after the press")
        self.assertEqual(self.selected(), (line, gone))
        self.assertIsNone(self.process.poll())
        self.assertEqual(xrandr_state(), state)
        self.assertEqual(self.prefix.oracle()["current"], seen["current"])
        # Not the user's settings: Wine writes them before it tries the mode
        # and leaves them when the X server then refuses it, where Windows
        # stores only a mode that it set.
        self.assertEqual(self.close_and_wait(), 0)

    def test_closing_the_window_ends_the_program_with_exit_code_0(self):
        self.start_window()
        self.assertEqual(self.close_and_wait(), 0)
        out, err = self.process.communicate()
        self.assertEqual(out + err, b"")


if __name__ == "__main__":
    unittest.main()
