"""A private X server of a test's own with two connected outputs, DUMMY0 (the
primary) and DUMMY1 (tools/xorg-dummy-two-outputs.conf), started with
tools/test-display; DISPLAY names it while it runs."""

import os
import re
import subprocess

TOOLS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools")
SIDE = "DUMMY1"


class TwoOutputServer:
    def __init__(self):
        env = dict(os.environ, TEST_DISPLAY_CONFIG=os.path.join(TOOLS, "xorg-dummy-two-outputs.conf"))
        started = subprocess.run([os.path.join(TOOLS, "test-display"), "start"], check=True, capture_output=True,
                                 text=True, env=env, timeout=60).stdout.split()
        self.display, self._pid = started[0], started[1]
        self._outer_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.display

    def stop(self):
        if self._outer_display is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self._outer_display
        subprocess.run([os.path.join(TOOLS, "test-display"), "stop", self._pid], check=True, timeout=60)


def xrandr_outputs():
    """Every output as xrandr lists it: (name, connected, primary, "WxH" or None)."""
    text = subprocess.run(["xrandr"], check=True, capture_output=True, text=True).stdout
    pattern = re.compile(r"^(\S+) (connected|disconnected)( primary)?(?: (\d+x\d+)\+\d+\+\d+)?", re.M)
    return [(name, state == "connected", bool(primary), size) for name, state, primary, size in pattern.findall(text)]
