"""The end-to-end helpers under their old names, for tests written before
they were split into modules by what they do; new tests import the modules
themselves:

- programs: program_path, run, wait_until, Program, x_resources
- window: Window, Geometry, SizeHints, MotifHints, screen_size, park_pointer
- pictures: screenshot, pixels_differing, Pictures
- xlib: send_delete_window, MapWatcher (the X server through Xlib)
- window_manager: WindowManager, wait_until_windows_are_framed

Tests run under tools/test-display, which sets DISPLAY to a private server
with no window manager (WindowManager starts one for a test that needs it);
CHANGE_RESOLUTION_BIN_DIR names the folder holding the built programs.
"""

from pictures import Pictures, pixels_differing, screenshot
from programs import LEAK_SUPPRESSIONS, WINDOW_TITLE, Program, program_path, run, wait_until, x_resources
from window import SEARCH_RESTART, Geometry, MotifHints, SizeHints, Window, park_pointer, screen_size
from window_manager import WindowManager, wait_until_windows_are_framed
from xlib import MapWatcher, send_delete_window

__all__ = [
    "LEAK_SUPPRESSIONS", "SEARCH_RESTART", "WINDOW_TITLE",
    "Geometry", "MapWatcher", "MotifHints", "Pictures", "Program", "SizeHints", "Window", "WindowManager",
    "park_pointer", "pixels_differing", "program_path", "run", "screen_size", "screenshot", "send_delete_window",
    "wait_until", "wait_until_windows_are_framed", "x_resources",
]
