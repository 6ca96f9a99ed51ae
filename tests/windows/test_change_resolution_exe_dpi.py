"""change-resolution.exe under Wine at 96, 144 and 192 dots per inch (the
prefix's LogPixels): the program is per-monitor DPI aware, so the window is
laid out in the layout's pixels times the DPI over 96, its text drawn at that
size rather than stretched, every control in proportion."""

import subprocess
import unittest

from pictures import Pictures, content_box
from programs import wait_until
from window import Window
from wine_programs import WINE_RUN, WinePrefix, program

CAPTION = "Change Resolution"
CLIENT_SIZE = (290, 82)
# Where the controls draw, in the layout's pixels: the boxes that the label's
# text, the list's frame, its selected line's text (inside the highlight and
# its focus rectangle) and the button's frame and text are drawn in; and the
# list's arrow.
REGIONS = {"label text": (8, 8, 73, 17), "list frame": (86, 6, 181, 25), "list text": (93, 13, 148, 12),
           "button frame": (142, 38, 125, 37), "button text": (148, 44, 113, 25)}
ARROW = (248, 11, 14, 15)
# The system's combo box draws its selected line at a fixed offset inside an
# edge of 3 pixels that it does not scale: the line's text may sit that much
# less than in proportion from the box's top left corner (its size is in
# proportion all the same).
UNSCALED_EDGE = {"list text": 3}


class AtEveryDpi(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures = Pictures()
        cls.shots = {}
        cls.clients = {}
        for dpi in (96, 144, 192):
            cls.shots[dpi], cls.clients[dpi] = cls.look_at(dpi)

    @classmethod
    def look_at(cls, dpi):
        """(the window's screenshot, its client size) with LogPixels dpi."""
        prefix = WinePrefix()
        try:
            # Read by each program as it starts.
            set_dpi = subprocess.run([WINE_RUN, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                                      "REG_DWORD", "/d", str(dpi), "/f"], env=prefix.env, capture_output=True,
                                     timeout=60)
            assert set_dpi.returncode == 0, set_dpi.stderr
            process = subprocess.Popen([WINE_RUN, program("change-resolution")], env=prefix.env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % CAPTION],
                                       capture_output=True, text=True, timeout=60)
                window = Window(found.stdout.split()[0])
                # Drawn as it is with the list focused, its line highlighted.
                wait_until(lambda: "focus\tComboBox" in prefix.run("window-reader", CAPTION).stdout,
                           what="the list focused")
                shot = cls.pictures.path(f"window-at-{dpi}-dpi")
                window.settled_screenshot(shot)
                geometry = window.geometry()
                window.close()
                process.wait(timeout=30)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            return shot, (geometry.width, geometry.height)
        finally:
            subprocess.run(["wineserver", "-k"], env=prefix.env, check=False)
            subprocess.run(["wineserver", "-w"], env=prefix.env, check=False, timeout=60)
            prefix.close()

    def test_the_client_area_is_the_layouts_times_the_dpi_over_96(self):
        for dpi, client in self.clients.items():
            with self.subTest(f"LogPixels {dpi}"):
                self.assertEqual(client, tuple(size * dpi // 96 for size in CLIENT_SIZE))

    def test_every_control_is_drawn_in_proportion(self):
        for dpi in (144, 192):
            scale = dpi / 96
            for name, region in REGIONS.items():
                with self.subTest(f"{name} at LogPixels {dpi}"):
                    small = content_box(self.shots[96], region)
                    large = content_box(self.shots[dpi], tuple(round(scale * value) for value in region))
                    # Text drawn at another size is not drawn pixel for pixel
                    # in proportion: a pixel or two either way.
                    slack = (3 + UNSCALED_EDGE.get(name, 0) * (scale - 1), ) * 2 + (3, 3)
                    for small_value, large_value, allowed in zip(small, large, slack):
                        self.assertLessEqual(abs(large_value - scale * small_value), allowed, f"{small} against {large}")

    def test_the_lists_arrow_is_where_it_belongs(self):
        # The arrow is the system's own glyph, which Wine draws at one size
        # whatever the DPI: its centre is in proportion.
        def centre(box):
            return box[0] + box[2] / 2, box[1] + box[3] / 2

        small = centre(content_box(self.shots[96], ARROW))
        for dpi in (144, 192):
            with self.subTest(f"LogPixels {dpi}"):
                scale = dpi / 96
                large = centre(content_box(self.shots[dpi], tuple(round(scale * value) for value in ARROW)))
                for small_value, large_value in zip(small, large):
                    self.assertLessEqual(abs(large_value - scale * small_value), 3, f"{small} against {large}")

    def test_the_label_is_whole(self):
        # The label's text ends inside its box, right-aligned, at every DPI:
        # none of it is cut off at the box's left edge.
        for dpi in (96, 144, 192):
            with self.subTest(f"LogPixels {dpi}"):
                scale = dpi / 96
                x, y, width, height = (round(scale * value) for value in REGIONS["label text"])
                left = content_box(self.shots[dpi], (x, y, width, height))[0]
                self.assertGreater(left, x, "the label's text reaches the edge of its box")


if __name__ == "__main__":
    unittest.main()
