"""changeres for more than one display, on a private X server of its own with
two connected outputs (tools/xorg-dummy-two-outputs.conf), with xrandr as the
oracle: `displays` lists the outputs, `--display` picks one for list, current
and set, a set changes that output alone, and `--json` says the same."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from display_modes import label, xrandr_modes
from two_outputs import SIDE, TwoOutputServer, xrandr_outputs

BIN_DIR = os.environ["CHANGE_RESOLUTION_BIN_DIR"]
CHANGERES = os.path.join(BIN_DIR, "changeres")
USAGE = 2
NO_SUCH_MODE = 4


def in_force(output):
    """The output's mode in force; the dummy driver may list it twice."""
    current = [mode for mode in xrandr_modes(output) if mode["current"]]
    assert len({mode["id"] for mode in current}) == 1, current
    return current[0]


class TwoOutputs(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.server = TwoOutputServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        for output in ("DUMMY0", SIDE):
            subprocess.run(["xrandr", "--output", output, "--mode", "1024x768"], check=True)
        self.config = tempfile.mkdtemp(prefix="changeres-displays-e2e.")
        self.addCleanup(shutil.rmtree, self.config, True)
        self.env = dict(os.environ, XDG_CONFIG_HOME=self.config)

    def changeres(self, *args):
        return subprocess.run([CHANGERES, *args], capture_output=True, text=True, timeout=60, env=self.env)

    def test_the_test_display_has_two_connected_outputs(self):
        connected = [name for name, is_connected, _, _ in xrandr_outputs() if is_connected]
        self.assertEqual(connected, ["DUMMY0", SIDE])

    def test_displays_lists_every_output_as_xrandr_does(self):
        run = self.changeres("displays")
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        lines = run.stdout.splitlines()
        outputs = xrandr_outputs()
        self.assertEqual(len(lines), len(outputs))
        for line, (name, connected, primary, _) in zip(lines, outputs):
            with self.subTest(name):
                mode = label(in_force(name)) if connected else "off"
                fields = re.fullmatch(r"([* ]) (\S+) +(connected|disconnected) +(.+)", line)
                self.assertIsNotNone(fields, line)
                self.assertEqual(fields.groups(), ("*" if primary else " ", name,
                                                   "connected" if connected else "disconnected", mode))

    def test_displays_as_json_says_the_same(self):
        run = self.changeres("displays", "--json")
        self.assertEqual(run.returncode, 0, run.stderr)
        listed = json.loads(run.stdout)
        self.assertEqual([(d["name"], d["connected"], d["default"]) for d in listed],
                         [(name, connected, primary) for name, connected, primary, _ in xrandr_outputs()])
        side = next(d for d in listed if d["name"] == SIDE)
        mode = in_force(SIDE)
        self.assertEqual(side["mode"], {"label": label(mode), "width": mode["width"], "height": mode["height"],
                                        "bitsPerPel": 32, "frequency": mode["hz"]})
        self.assertIsNone(listed[-1]["mode"], "a disconnected output has no mode in force")

    def test_list_and_current_read_the_named_output(self):
        subprocess.run(["xrandr", "--output", SIDE, "--mode", "800x600"], check=True)

        listed = self.changeres("list", "--plain", "--display", SIDE)
        current = self.changeres("current", f"--display={SIDE}")
        as_json = json.loads(self.changeres("list", "--json", "--display", SIDE).stdout)

        self.assertEqual(listed.stdout.splitlines(), [label(mode) for mode in xrandr_modes(SIDE)])
        self.assertEqual(current.stdout, "800x600, 32 Bits, 60 Hz\n")
        self.assertEqual(self.changeres("current").stdout, "1024x768, 32 Bits, 60 Hz\n", "the default one")
        self.assertEqual([line["label"] for line in as_json], listed.stdout.splitlines())
        self.assertEqual([line["label"] for line in as_json if line["current"]], ["800x600, 32 Bits, 60 Hz"])

    def test_set_changes_the_named_output_alone(self):
        wanted = next(mode for mode in xrandr_modes(SIDE) if label(mode) == "800x600, 32 Bits, 60 Hz")
        kept = in_force("DUMMY0")

        run = self.changeres("set", "--display", SIDE, "800x600, 32 Bits, 60 Hz")

        self.assertEqual((run.returncode, run.stderr), (0, ""))
        self.assertEqual(in_force(SIDE)["id"], wanted["id"])
        self.assertEqual(in_force("DUMMY0")["id"], kept["id"], "the other output keeps its mode")
        with open(os.path.join(self.config, "autostart", "change-resolution.desktop"), encoding="utf-8") as entry:
            self.assertIn(f'"--output" "{SIDE}"', entry.read(), "the stored mode is the named output's")

    def test_a_label_the_named_output_does_not_offer_is_no_such_mode(self):
        # With no primary output and both off there is no default display;
        # the named output still lists its modes.
        subprocess.run(["xrandr", "--noprimary", "--output", "DUMMY0", "--off", "--output", SIDE, "--off"], check=True)
        self.addCleanup(subprocess.run, ["xrandr", "--output", "DUMMY0", "--primary"], check=True)
        self.assertEqual(self.changeres("list", "--display", SIDE).returncode, 0)

        run = self.changeres("set", "--display", SIDE, "1024x768, 32 Bits, 61 Hz")

        self.assertEqual(run.returncode, NO_SUCH_MODE, run.stderr)
        self.assertIn('no mode is labelled "1024x768, 32 Bits, 61 Hz"', run.stderr)

    def test_with_the_primary_output_switched_off_the_lit_one_is_the_default_and_a_set_changes_it(self):
        subprocess.run(["xrandr", "--output", "DUMMY0", "--off"], check=True)
        self.assertEqual(xrandr_outputs()[0], ("DUMMY0", True, True, ""), "still primary, and dark")
        wanted = next(mode for mode in xrandr_modes(SIDE) if label(mode) == "800x600, 32 Bits, 60 Hz")

        listed = self.changeres("displays")
        run = self.changeres("set", "800x600, 32 Bits, 60 Hz")

        self.assertEqual([line[:2] + line[2:].split()[0] for line in listed.stdout.splitlines()[:2]],
                         ["  DUMMY0", f"* {SIDE}"])
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        self.assertEqual(in_force(SIDE)["id"], wanted["id"])
        self.assertEqual(xrandr_outputs()[0], ("DUMMY0", True, True, ""), "the dark output is left dark")

    def test_a_display_of_no_such_name_changes_nothing(self):
        before = [in_force(output)["id"] for output in ("DUMMY0", SIDE)]
        for command in (["list"], ["current"], ["set", "800x600, 32 Bits, 60 Hz"]):
            with self.subTest(command[0]):
                run = self.changeres(*command, "--display", "HDMI-9")
                self.assertEqual(run.returncode, USAGE)
                self.assertEqual(run.stdout, "")
                self.assertEqual(run.stderr, 'changeres: no display is named "HDMI-9"; "changeres displays" lists them\n')
        self.assertEqual([in_force(output)["id"] for output in ("DUMMY0", SIDE)], before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
