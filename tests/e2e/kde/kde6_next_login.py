"""What Plasma 6 keeps for the next login, on headless KWin 6.3.6
(tools/test-kde-session --plasma 6): KWin itself writes an output
configuration it applies to kwinoutputconfig.json in its configuration home,
and a fresh KWin started on that configuration home, with the same outputs,
starts in the mode stored there. changeres writes no entry of its own."""

import json
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

from kde_changeres import (AUTOSTART_ENTRY, START, SUPPORT_INFORMATION, changeres, kscreen_outputs, kwin_mode,
                           kwin_screens, screens_of)

WANTED = (1280, 720, 75000)


def stored_modes():
    """The mode kwinoutputconfig.json holds for each output, by name."""
    with open(os.path.join(os.environ["TEST_KWIN_CONFIG_HOME"], "kwinoutputconfig.json"), encoding="utf-8") as file:
        sections = json.load(file)
    outputs = next(section["data"] for section in sections if section["name"] == "outputs")
    return {o["connectorName"]: (o["mode"]["width"], o["mode"]["height"], o["mode"]["refreshRate"]) for o in outputs}


class KwinKeepsTheModeForTheNextLogin(unittest.TestCase):
    def test_a_set_is_stored_by_kwin_and_a_fresh_kwin_on_the_same_configuration_starts_in_it(self):
        outputs = kscreen_outputs()
        default = min((o for o in outputs if o["enabled"]), key=lambda o: o["priority"])["name"]
        other = next(o["name"] for o in outputs if o["name"] != default)
        run = changeres("set", "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(kwin_mode(kwin_screens()[default]), WANTED)
        self.assertEqual(stored_modes()[default], WANTED)
        self.assertEqual(stored_modes()[other], START)
        self.assertFalse(os.path.exists(AUTOSTART_ENTRY))

        # The next login: a compositor of its own, started on a copy of this
        # one's configuration home, with outputs of the same names and modes.
        with tempfile.TemporaryDirectory() as copy:
            shutil.copytree(os.environ["TEST_KWIN_CONFIG_HOME"], copy, dirs_exist_ok=True)
            fresh = subprocess.run(shlex.split(os.environ["TEST_KDE_SESSION"]) + SUPPORT_INFORMATION,
                                   env={**os.environ, "TEST_KWIN_CONFIG_FROM": copy}, capture_output=True,
                                   text=True, timeout=120)
        self.assertEqual(fresh.returncode, 0, fresh.stderr)
        screens = screens_of(fresh.stdout)
        self.assertEqual(kwin_mode(screens[default]), WANTED)
        self.assertEqual(kwin_mode(screens[other]), START)


if __name__ == "__main__":
    unittest.main(verbosity=2)
