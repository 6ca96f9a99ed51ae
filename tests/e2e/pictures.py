"""Pictures of the screen, taken and compared with ImageMagick."""

import os
import subprocess
import tempfile

from programs import run


def screenshot(path, region=None):
    """Photographs the screen, or a region (x, y, width, height) of it."""
    command = ["import", "-window", "root"]
    if region:
        x, y, width, height = region
        command += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    run(*command, path)


def pixels_differing(first, second):
    """How many pixels differ between two pictures of the same size."""
    result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"], capture_output=True,
                            text=True, timeout=30)
    if result.returncode not in (0, 1):
        raise RuntimeError(f"compare failed: {result.stderr.strip()}")
    return int(float(result.stderr.split()[0]))


def colour_count(path):
    """How many colours a picture holds: 1 for a window that is mapped but
    not drawn yet, all black or all its background."""
    return int(run("identify", "-format", "%k", path).strip())


class Pictures:
    """A folder for a test's screenshots; kept when KEEP_SCREENSHOTS names a
    folder, else removed with the object."""

    def __init__(self):
        keep = os.environ.get("KEEP_SCREENSHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            self.folder = keep
            self._temporary = None
        else:
            self._temporary = tempfile.TemporaryDirectory(prefix="e2e-shots.")
            self.folder = self._temporary.name

    def path(self, name):
        return os.path.join(self.folder, name + ".png")


def content_box(path, region):
    """The box (x, y, width, height) of what is drawn within a region of a
    picture: of the pixels that differ from the region's corners."""
    x, y, width, height = region
    found = run("convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-fuzz", "15%", "-trim",
                "-format", "%X %Y %w %h", "info:").split()
    left, top, found_width, found_height = (int(value) for value in found)
    return x + left, y + top, found_width, found_height
