"""The Debian package that packaging.build_deb made, and a scratch root it is
unpacked into."""

import atexit
import glob
import os
import re
import shutil
import subprocess
import tempfile

SOURCE_DIR = os.environ.get("CHANGE_RESOLUTION_SOURCE_DIR",
                            os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))
APP_ID = "io.github.changeresolution.ChangeResolution"
PROGRAMS = ("change-resolution", "changeres")
# The display backends that the programs load only where they may run, from
# the package's folder in the architecture's library folder.
MODULES = ("display-gnome.so", "display-wayland.so")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

_root = None


def run(*command, env=None, check=True):
    """Runs a tool; its CompletedProcess, with text output."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=120, env=env)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def deb():
    """The path of the package."""
    found = glob.glob(os.path.join(os.environ["CHANGE_RESOLUTION_DEB_DIR"], "*.deb"))
    if len(found) != 1:
        raise AssertionError(f"expected one package, found {found}")
    return found[0]


def root():
    """A scratch root that the package is unpacked into (dpkg -x), once per test run."""
    global _root
    if _root is None:
        _root = tempfile.mkdtemp(prefix="change-resolution-root.")
        atexit.register(shutil.rmtree, _root, True)
        run("dpkg", "-x", deb(), _root)
    return _root


def module_folder():
    """Where the modules are installed, below /usr."""
    multiarch = run("dpkg-architecture", "-qDEB_HOST_MULTIARCH").stdout.strip()
    return f"lib/{multiarch}/change-resolution"


def field(name):
    """A field of the package's control file."""
    return run("dpkg-deb", "--field", deb(), name).stdout.strip()


def project_version():
    """The version that the top-level CMakeLists.txt gives the project."""
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as lists:
        return re.search(r"project\(\S+ VERSION (\S+)", lists.read()).group(1)
