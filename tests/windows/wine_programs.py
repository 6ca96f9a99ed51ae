"""The Windows programs under Wine, each test in a Wine prefix of its own, and
the service's lists as the tests' own oracle (display-settings-oracle.exe)
reads them from user32. Shared by the Windows end-to-end tests.

The build passes, in the environment: CHANGE_RESOLUTION_BIN_DIR (the .exe
files), WINE_RUN (tools/wine-run) and WINE_PREFIX_TEMPLATE (the build's
prefix, which each test's prefix is a copy of)."""

import os
import shutil
import subprocess
import tempfile

BIN_DIR = os.environ["CHANGE_RESOLUTION_BIN_DIR"]
WINE_RUN = os.environ["WINE_RUN"]
TEMPLATE = os.environ["WINE_PREFIX_TEMPLATE"]


def program(name):
    return os.path.join(BIN_DIR, name + ".exe")


class WinePrefix:
    """A throwaway copy of the build's prefix: a Wine server and a registry of
    its own, so what one test stores no other sees."""

    def __init__(self):
        # Beside the template, on the same file system, as the copy's links need.
        self.path = tempfile.mkdtemp(prefix="test-prefix.", dir=os.path.dirname(TEMPLATE))
        subprocess.run([WINE_RUN, "--prefix", TEMPLATE, "--copy-to", self.path], check=True, timeout=120)
        self.env = dict(os.environ, WINEPREFIX=self.path)
        subprocess.run([WINE_RUN, "--start-server"], env=self.env, check=True, timeout=120)

    def run(self, name, *args, timeout=60):
        """Runs program name; its output with Windows' line ends made "\\n"."""
        run = subprocess.run([WINE_RUN, program(name), *args], capture_output=True, timeout=timeout, env=self.env)
        return subprocess.CompletedProcess(run.args, run.returncode, _text(run.stdout), _text(run.stderr))

    def oracle(self):
        """The service as user32 gives it, read in a process of its own: dict
        with modes (the labels, in the service's order), current and registry
        (a label, or None when no mode is stored)."""
        run = self.run("display-settings-oracle")
        if run.returncode != 0:
            raise AssertionError("the oracle failed: " + run.stderr)
        seen = {"modes": []}
        for line in run.stdout.splitlines():
            what, label = line.split("\t")[:2]
            if what.startswith("mode "):
                seen["modes"].append(label)
            else:
                seen[what] = None if label == "none" else label
        return seen

    def close(self):
        subprocess.run([WINE_RUN, "--stop-server"], env=self.env, check=False)
        shutil.rmtree(self.path, ignore_errors=True)


def _text(data):
    return data.decode("utf-8", "replace").replace("\r\n", "\n")
