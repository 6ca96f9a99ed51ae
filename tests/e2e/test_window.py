"""The real program's window on a private X server: where it opens, what it
tells the window manager, how the keyboard reaches its list, what the list
shows, and how the program ends when the window is closed; how it is scaled
on a dense desktop; that the toolkit's command-line options change nothing;
and what the program does with no display server to reach."""

import os
import re
import unittest

from pictures import Pictures, content_box, pixels_differing
from programs import Program, run, wait_until, x_resources
from window import Geometry, park_pointer, screen_size

CLIENT_SIZE = (290, 82)
LIST_BOX = (88, 8, 177, 21)  # ComboBox1 in the client area


def mode_in_force():
    """The default output's mode as xrandr reports it: "WxH" and its rate."""
    text = run("xrandr")
    match = re.search(r"^\s+(\d+x\d+)\S*\s.*?([\d.]+)\*", text, re.M)
    return match.group(1), float(match.group(2))


class TheOpenWindow(unittest.TestCase):
    """One program, looked at without being changed."""

    @classmethod
    def setUpClass(cls):
        cls.program = Program()
        cls.window = cls.program.wait_for_window()

    @classmethod
    def tearDownClass(cls):
        cls.program.__exit__(None, None, None)

    def test_is_centred_on_the_screen_with_its_client_size(self):
        self.assertEqual(wait_until(lambda: self.window.geometry(), what="the geometry"), centred_client())

    def test_is_captioned_change_resolution_and_nothing_more(self):
        self.assertEqual(self.window.text_property("WM_NAME"), "Change Resolution")
        self.assertEqual(self.window.text_property("_NET_WM_NAME"), "Change Resolution")

    def test_tells_the_window_manager_it_can_be_neither_resized_nor_maximised(self):
        hints = self.window.size_hints()
        self.assertEqual(hints.min_size, CLIENT_SIZE)
        self.assertEqual(hints.max_size, CLIENT_SIZE)
        motif = self.window.motif_hints()
        self.assertIsNotNone(motif)
        self.assertFalse(motif.allows(motif.FUNC_MAXIMIZE))
        self.assertFalse(motif.shows(motif.DECOR_MAXIMIZE))
        self.assertTrue(motif.allows(motif.FUNC_MINIMIZE))
        self.assertTrue(motif.shows(motif.DECOR_MINIMIZE))
        self.assertTrue(motif.allows(motif.FUNC_CLOSE))

    def test_has_a_32_by_32_icon(self):
        self.assertIn("Icon (32 x 32)", self.window.property("_NET_WM_ICON") or "")

    def test_belongs_to_the_program(self):
        self.assertEqual(self.window.pid(), self.program.process.pid)


def centred_client(scale=1):
    """The client area's geometry when the window is centred, with no frame,
    on a desktop that draws each logical pixel as scale device pixels."""
    width, height = screen_size()
    return Geometry(scale * ((width // scale - CLIENT_SIZE[0]) // 2), scale * ((height // scale - CLIENT_SIZE[1]) // 2),
                    scale * CLIENT_SIZE[0], scale * CLIENT_SIZE[1], viewable=True)


def primary_output():
    """The name of the test display's primary output, as xrandr reports it."""
    return re.search(r"^(\S+) connected primary", run("xrandr"), re.M).group(1)


class TheWindowOnADenseScreen(unittest.TestCase):
    """The layout is in the desktop's logical pixels: on a desktop that draws
    at a device scale of 2 (Xft.dpi: 192, which the toolkit turns into a
    device pixel ratio of 2) the window is twice as large, text, arrow and
    button in proportion. The scale is a whole number: 1.25 stays 1, 1.5
    becomes 2. A scale that the user or the desktop sets for the toolkit
    applies; variables the toolkit no longer reads change nothing."""

    # Where the controls draw, in the layout's pixels: the boxes that the
    # label's text, the list's frame, text and arrow, and the button's frame
    # and text are drawn in.
    REGIONS = {"label text": (8, 8, 73, 17), "list frame": (86, 6, 181, 25), "list text": (91, 11, 150, 15),
               "arrow": (248, 11, 14, 15), "button frame": (142, 38, 125, 37), "button text": (148, 44, 113, 25)}

    def test_is_scaled_as_a_whole_by_the_desktops_whole_device_scale(self):
        for dpi, scale in ((96, 1), (120, 1), (144, 2), (192, 2)):
            with self.subTest(f"Xft.dpi: {dpi}"), x_resources(f"Xft.dpi: {dpi}\n"), Program() as program:
                window = program.wait_for_window()
                self.assertEqual(window.geometry(), centred_client(scale))
                hints = window.size_hints()
                self.assertEqual(hints.min_size, hints.max_size)
                self.assertEqual(hints.min_size, (scale * CLIENT_SIZE[0], scale * CLIENT_SIZE[1]))

    def test_draws_every_control_in_proportion_at_a_scale_of_2(self):
        pictures = Pictures()
        park_pointer()
        shots = {}
        for dpi in (96, 192):
            with x_resources(f"Xft.dpi: {dpi}\n"), Program() as program:
                window = program.wait_for_window()
                wait_until(window.has_input_focus, what="the input focus")
                shots[dpi] = pictures.path(f"window-at-{dpi}-dpi")
                window.settled_screenshot(shots[dpi])
        for name, region in self.REGIONS.items():
            with self.subTest(name):
                small = content_box(shots[96], region)
                large = content_box(shots[192], tuple(2 * value for value in region))
                # Text drawn at twice the size is not drawn pixel for pixel
                # twice as large: a pixel or two either way.
                for small_value, large_value in zip(small, large):
                    self.assertLessEqual(abs(large_value - 2 * small_value), 3, f"{small} against {large}")

    def test_applies_the_scale_set_for_the_toolkit(self):
        cases = [("QT_SCALE_FACTOR", "2", 2, {}), ("QT_SCALE_FACTOR", "1.5", 1.5, {}),
                 ("QT_SCREEN_SCALE_FACTORS", "2", 2, {}), ("QT_SCREEN_SCALE_FACTORS", f"{primary_output()}=2", 2, {}),
                 ("QT_AUTO_SCREEN_SCALE_FACTOR", "2", 1, {}), ("QT_USE_PHYSICAL_DPI", "2", 1, {}),
                 ("QT_ENABLE_HIGHDPI_SCALING", "0", 1, {"Xft.dpi": 192}),
                 ("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough", 1.5, {"Xft.dpi": 144})]
        for name, value, scale, resources in cases:
            lines = "".join(f"{resource}: {setting}\n" for resource, setting in resources.items()) or "Xft.dpi: 96\n"
            with self.subTest(f"{name}={value}", resources=resources), x_resources(lines), \
                    Program(env={**os.environ, name: value}) as program:
                window = program.wait_for_window()
                if scale == int(scale):
                    self.assertEqual(window.geometry(), centred_client(int(scale)))
                else:
                    geometry = window.geometry()
                    self.assertEqual((geometry.width, geometry.height),
                                     (round(scale * CLIENT_SIZE[0]), round(scale * CLIENT_SIZE[1])))


class TheCommandLine(unittest.TestCase):
    """The program reads no command line: the arguments by which the toolkit
    would take a title, a place, a style, a layout direction or another
    display server change nothing, and the window looks as it does without
    them."""

    CASES = (
        ["-qwindowtitle", "Hijacked", "-qwindowgeometry", "100x50+0+0"],
        ["-reverse"],
        ["--reverse"],
        ["-style", "windows"],
        ["-style=windows"],
        ["-platform", "offscreen"],
        ["-display", ":4242"],
        ["-name", "hijacked", "-title", "Hijacked"],
    )

    @classmethod
    def setUpClass(cls):
        cls.pictures = Pictures()
        park_pointer()
        with Program() as program:
            window = program.wait_for_window()
            cls.wm_class = window.property("WM_CLASS")
            cls.plain = cls.pictures.path("no-arguments")
            wait_until(window.has_input_focus, what="the input focus")
            window.settled_screenshot(cls.plain)

    def test_the_programs_name_is_still_its_own(self):
        self.assertEqual(self.wm_class, '"change-resolution", "change-resolution"')

    def test_toolkit_arguments_change_nothing(self):
        for number, args in enumerate(self.CASES):
            with self.subTest(" ".join(args)), Program(args=args) as program:
                window = program.wait_for_window()
                self.assertEqual(window.text_property("WM_NAME"), "Change Resolution")
                self.assertEqual(window.text_property("_NET_WM_NAME"), "Change Resolution")
                self.assertEqual(window.geometry(), centred_client())
                self.assertEqual(window.property("WM_CLASS"), self.wm_class)
                picture = self.pictures.path(f"arguments-{number}")
                wait_until(window.has_input_focus, what="the input focus")
                window.settled_screenshot(picture)
                self.assertEqual(pixels_differing(picture, self.plain), 0, "the window looks different")
                window.close()
                self.assertEqual(program.wait_for_exit(), 0)


class WithoutADisplayServer(unittest.TestCase):
    """With no display server to show the window on, the program says so on
    one line and ends with exit code 0, as after any other error."""

    CASES = (
        ("no DISPLAY", {"DISPLAY": None}),
        ("DISPLAY with no server behind it", {"DISPLAY": ":4242"}),
        ("the X platform asked for, with no DISPLAY", {"DISPLAY": None, "QT_QPA_PLATFORM": "xcb"}),
        ("Wayland asked for, with no compositor named", {"DISPLAY": None, "WAYLAND_DISPLAY": None,
                                                         "QT_QPA_PLATFORM": "wayland"}),
        ("a platform that cannot be loaded, with no X server", {"DISPLAY": ":4242", "QT_QPA_PLATFORM": "bogus"}),
        ("a platform that cannot be loaded, with no DISPLAY", {"DISPLAY": None, "QT_QPA_PLATFORM": "bogus"}),
    )

    def test_says_so_on_one_line_and_exits_with_0(self):
        self.assertFalse(os.path.exists("/tmp/.X11-unix/X4242"), "a server answers on :4242")
        for name, changes in self.CASES:
            env = dict(os.environ)
            for variable, value in changes.items():
                if value is None:
                    env.pop(variable, None)
                else:
                    env[variable] = value
            with self.subTest(name), Program(env=env) as program:
                self.assertEqual(program.wait_for_exit(timeout=20), 0)
                out, err = program.output()
                self.assertEqual(out, "")
                self.assertRegex(err, r"\Achange-resolution: cannot reach a display server\b[^\n]*\n\Z")


class APlatformThatCannotBeLoaded(unittest.TestCase):
    """A platform the toolkit has no plugin for gives way to X, where an X
    server answers: the window opens as it does without it."""

    def test_gives_way_to_x(self):
        for platform in ("bogus", "bogus:option", "bogus;other"):
            with self.subTest(platform), Program(env={**os.environ, "QT_QPA_PLATFORM": platform}) as program:
                window = program.wait_for_window()
                self.assertEqual(window.geometry(), centred_client())
                window.close()
                self.assertEqual(program.wait_for_exit(), 0)
                self.assertNotIn("cannot reach", program.output()[1])


class TheListAtStart(unittest.TestCase):
    """The list takes the keyboard without a click and shows the mode in
    force. Pictures tell: lines with the same label look the same, so once
    the line of the mode in force is picked again by its label, the list must
    look as it did at start, and unlike it with another line picked."""

    def setUp(self):
        self.program = Program()
        self.addCleanup(self.program.__exit__, None, None, None)
        self.window = self.program.wait_for_window()
        self.pictures = Pictures()
        park_pointer()

    def list_picture(self, name):
        path = self.pictures.path(name)
        self.window.screenshot(path, LIST_BOX)
        return path

    def wait_for_list(self, name, like, same):
        """A picture of the list once it looks like (same) or unlike the
        picture like."""

        def look():
            path = self.list_picture(name)
            return path if (pixels_differing(path, like) == 0) == same else None

        return wait_until(look, timeout=5, interval=0.05,
                          what=f"the list {'matching' if same else 'changing from'} {like}")

    def test_has_the_keyboard_and_shows_the_mode_in_force(self):
        self.assertEqual(mode_in_force(), ("1024x768", 60.0), "the test display starts in 1024x768 at 60 Hz")
        self.assertTrue(self.window.has_input_focus(), "the window takes the input focus when it opens")
        at_start = self.pictures.path("at-start")
        self.window.settled_screenshot(at_start, LIST_BOX)

        self.window.choose_line("640x480, 32 Bits, 60 Hz")
        self.wait_for_list("other-mode", at_start, same=False)
        self.window.choose_line("1024x768, 32 Bits, 60 Hz")
        self.wait_for_list("mode-in-force", at_start, same=True)


    def test_shows_its_focus_from_the_start(self):
        wait_until(self.window.has_input_focus, what="the input focus")
        at_start = self.pictures.path("focus-at-start")
        self.window.settled_screenshot(at_start, LIST_BOX)

        self.window.press("Tab")
        unfocused = self.wait_for_list("focus-on-the-button", at_start, same=False)
        self.window.press("Tab")
        self.wait_for_list("focus-back-by-tab", at_start, same=True)
        self.assertGreater(pixels_differing(unfocused, at_start), 0)


class ClosingTheWindow(unittest.TestCase):

    def test_ends_the_program_with_exit_code_0(self):
        with Program() as program:
            window = program.wait_for_window()

            window.close()

            self.assertEqual(program.wait_for_exit(timeout=10), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
