"""The real program's window under a window manager, which puts it in a frame
with a title bar: the frame, as a person sees the window, is what is centred
on the screen when the window first opens, and only then."""

import time
import unittest

from programs import Program, run, wait_until
from window import screen_size
from window_manager import WindowManager

CLIENT_SIZE = (290, 82)


def centred_on(screen, frame):
    """Where a frame of that size stands when centred: each margin halved,
    rounded toward zero, never above or left of the screen."""
    width, height = screen
    return max(0, (width - frame.width) // 2), max(0, (height - frame.height) // 2)


class TheFramedWindow(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.manager = WindowManager()
        cls.addClassCleanup(cls.manager.close)
        cls.program = Program()
        cls.addClassCleanup(cls.program.__exit__, None, None, None)
        cls.window = cls.program.wait_for_window()
        cls.frame = wait_until(lambda: cls.framed(cls.window), what="the window's frame")

    @staticmethod
    def framed(window):
        top = window.top_level()
        return top if top.id != window.id else None

    def wait_until_centred(self):
        """The frame's geometry once it stands centred; fails with where it
        stands if it does not come there."""
        screen = screen_size()

        def centred():
            frame = self.frame.outer_geometry()
            return frame if (frame.x, frame.y) == centred_on(screen, frame) else None

        try:
            return wait_until(centred, timeout=5, what="the frame centred")
        except TimeoutError:
            frame = self.frame.outer_geometry()
            self.fail(f"the frame {frame.width}x{frame.height} stands at {frame.x},{frame.y}, "
                      f"not at {centred_on(screen, frame)} on a {screen[0]}x{screen[1]} screen")

    def test_1_has_its_frame_centred_on_the_screen(self):
        frame = self.wait_until_centred()

        client = self.window.geometry()
        self.assertEqual((client.width, client.height), CLIENT_SIZE)
        self.assertGreater(frame.height, client.height, "the window manager gives the window a title bar")
        self.assertTrue(frame.x <= client.x and client.x + client.width <= frame.x + frame.width)
        self.assertTrue(frame.y < client.y and client.y + client.height <= frame.y + frame.height)

    def test_2_stays_where_it_is_moved_afterwards(self):
        centred = self.wait_until_centred()

        run("xdotool", "windowmove", "--sync", str(self.window.id), "40", "30")

        def moved_away():
            frame = self.frame.outer_geometry()
            return frame if (frame.x, frame.y) != (centred.x, centred.y) else None

        moved = wait_until(moved_away, timeout=5, what="the frame moving, and staying moved,")
        for _ in range(10):
            time.sleep(0.05)
            frame = self.frame.outer_geometry()
            self.assertEqual((frame.x, frame.y), (moved.x, moved.y), "the window was placed again")
        self.assertLess(moved.x, centred.x)


if __name__ == "__main__":
    unittest.main(verbosity=2)
