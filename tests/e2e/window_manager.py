"""A window manager on the test display, for the tests of a window in its
frame. The display that tools/test-display starts has none."""

import os
import shutil
import subprocess
import tempfile
import time

import xlib
from programs import wait_until


def wait_until_windows_are_framed(timeout=30.0):
    """Maps a window of its own and waits until a window manager has put it
    in a frame; the window goes when this returns."""
    lib = xlib.library()
    display = xlib.open_display(lib)
    try:
        root = lib.XDefaultRootWindow(display)
        window = lib.XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0)
        deadline = time.monotonic() + timeout
        while True:
            # A window mapped while the manager is still starting may slip
            # past it; mapping it again asks the manager anew.
            lib.XMapWindow(display, window)
            lib.XSync(display, False)
            try:
                wait_until(lambda: xlib.parent_of(lib, display, window) not in (None, root), 1.0, interval=0.05,
                           what="a window manager's frame")
                return
            except TimeoutError:
                if time.monotonic() > deadline:
                    raise TimeoutError(f"a window manager's frame did not come within {timeout} s") from None
                lib.XUnmapWindow(display, window)
                lib.XSync(display, False)
    finally:
        lib.XCloseDisplay(display)


class WindowManager:
    """twm, a small window manager, on the test display while the object
    lives: windows get frames and title bars, as on a desktop."""

    # Windows that ask for no place are placed at once, instead of waiting
    # for a person to place them with the pointer. twm's own fonts come from
    # font packages that a machine may lack, and without them it will not
    # start; "fixed" is built into the X server.
    CONFIG = "RandomPlacement\n" + "".join(
        f'{kind}Font "fixed"\n' for kind in ("Title", "Resize", "Menu", "Icon", "IconManager"))

    def __init__(self):
        self._folder = tempfile.TemporaryDirectory(prefix="e2e-twm.")
        config = os.path.join(self._folder.name, "twmrc")
        with open(config, "w") as file:
            file.write(self.CONFIG)
        if shutil.which("twm") is None:
            raise RuntimeError("twm is missing; tools/install-deps --test installs it")
        # twm reports each font set it lacks, at length.
        self.process = subprocess.Popen(["twm", "-f", config], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until_windows_are_framed()
        except BaseException:
            self.close()
            raise
        if self.process.poll() is not None:
            self.close()
            raise RuntimeError(f"twm ended ({self.process.returncode}) as it started")

    def close(self):
        """Stops the window manager, by its process id."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
