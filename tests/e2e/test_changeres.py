"""changeres, the real program, on a private X server, with xrandr as the oracle.

Each test gets a fresh config folder for the autostart entry and starts from
the server's first mode. The stored entry is run as a desktop session runs it:
with GLib's `gio launch` where it is installed, else by reading its Exec key
with the Desktop Entry rules.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

from display_modes import (OUTPUT, current_mode, label, launch_entry, refresh_text, stored_argv, stored_try_exec,
                           xrandr_modes, xrandr_state)
import display_modes

BIN_DIR = os.environ["CHANGE_RESOLUTION_BIN_DIR"]
CHANGERES = os.path.join(BIN_DIR, "changeres")

# Exit statuses, as `changeres --help` documents them.
FAILED, USAGE, NO_DISPLAY, NO_SUCH_MODE, REFUSED, NOT_STORED, NOT_SET = 1, 2, 3, 4, 5, 6, 7


class ChangeresTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.first_mode = xrandr_modes()[0]

    def setUp(self):
        subprocess.run(["xrandr", "--output", OUTPUT, "--mode", self.first_mode["id"]], check=True)
        self.config = tempfile.mkdtemp(prefix="changeres-e2e.")
        self.addCleanup(shutil.rmtree, self.config, True)
        self.env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        self.entry = os.path.join(self.config, "autostart", "change-resolution.desktop")

    def changeres(self, *args, env=None):
        return subprocess.run([CHANGERES, *args], capture_output=True, text=True, timeout=60,
                              env=env if env is not None else self.env)

    def assert_problem(self, run, status, message):
        self.assertEqual(run.returncode, status, run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertRegex(run.stderr, r"\Achangeres: [^\n]+\n\Z")
        self.assertIn(message, run.stderr)

    def first_with_label(self, text):
        return next(m for m in xrandr_modes() if label(m) == text)

    def stored_argv(self):
        return stored_argv(self.config)

    def run_entry(self, launcher="gio"):
        return launch_entry(self.config, self.env, launcher)

    def await_mode(self, mode_id):
        display_modes.await_mode(mode_id)

    def test_list_shows_xrandrs_modes_in_order_with_the_mode_in_force_marked(self):
        for start in ("1024x768", "800x600"):
            with self.subTest(start=start):
                subprocess.run(["xrandr", "--output", OUTPUT, "--mode", start], check=True)
                modes = xrandr_modes()
                plain = self.changeres("list", "--plain")
                self.assertEqual(plain.returncode, 0, plain.stderr)
                self.assertEqual(plain.stdout.splitlines(), [label(m) for m in modes])

                marked = self.changeres("list")
                self.assertEqual(marked.returncode, 0, marked.stderr)
                lines = marked.stdout.splitlines()
                [current] = [m for m in modes if m["current"]]
                in_force = [i for i, m in enumerate(modes) if label(m) == label(current)]
                self.assertEqual([i for i, line in enumerate(lines) if line.startswith("* ")], in_force[-1:])
                self.assertEqual([line[2:] for line in lines], [label(m) for m in modes])
                self.assertTrue(all(line.startswith(("* ", "  ")) for line in lines))

    def test_current_is_the_label_of_the_mode_in_force(self):
        for mode in xrandr_modes()[:4]:
            subprocess.run(["xrandr", "--output", OUTPUT, "--mode", mode["id"]], check=True)
            run = self.changeres("current")
            self.assertEqual((run.returncode, run.stdout), (0, label(mode) + "\n"), run.stderr)

    def test_set_switches_to_the_first_mode_with_the_label_and_stores_it(self):
        # 1280x1024 at 75.02 Hz comes before 74.76 Hz; both are "75 Hz".
        for text in ("800x600, 32 Bits, 60 Hz", "1280x1024, 32 Bits, 75 Hz", "1024x768, 32 Bits, 75 Hz"):
            with self.subTest(label=text):
                wanted = self.first_with_label(text)
                run = self.changeres("set", text)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
                self.assertEqual(current_mode()["id"], wanted["id"])
                self.assertEqual(self.stored_argv(), [
                    os.path.realpath(CHANGERES), "restore", "--output", OUTPUT,
                    "--mode", "%dx%d" % (wanted["width"], wanted["height"]), "--refresh", refresh_text(wanted),
                ])
                self.assertEqual(stored_try_exec(self.config), os.path.realpath(CHANGERES))

    def test_set_test_only_changes_nothing(self):
        before = current_mode()
        for args in (("--test", "800x600, 32 Bits, 60 Hz"), ("800x600, 32 Bits, 60 Hz", "--test")):
            run = self.changeres("set", *args)
            self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
            self.assertEqual(current_mode(), before)
        self.assertFalse(os.path.exists(self.config + "/autostart"))

    def test_each_problem_has_its_status_and_changes_nothing(self):
        no_display = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        cases = [
            (["set", "1280x1024, 32 Bits, 61 Hz"], None, NO_SUCH_MODE, "no mode is labelled"),
            (["set", " 800x600, 32 Bits, 60 Hz"], None, NO_SUCH_MODE, "blanks"),
            (["set", "800x600, 32 bits, 60 Hz"], None, NO_SUCH_MODE, "no mode is labelled"),
            (["set", "--test", "1x1, 32 Bits, 60 Hz"], None, NO_SUCH_MODE, "no mode is labelled"),
            (["set", ""], None, USAGE, "empty"),
            (["set"], None, USAGE, "needs a mode label"),
            (["set", "800x600,", "32", "Bits,", "60", "Hz"], None, USAGE, "one label"),
            (["set", "--now", "800x600, 32 Bits, 60 Hz"], None, USAGE, "--now"),
            (["frobnicate"], None, USAGE, "unknown command"),
            ([], None, USAGE, "no command"),
            (["list", "extra"], None, USAGE, "extra"),
            (["current", "extra"], None, USAGE, "extra"),
            (["list"], no_display, NO_DISPLAY, "cannot reach the display server"),
            (["set", "800x600, 32 Bits, 60 Hz"], no_display, NO_DISPLAY, "cannot reach the display server"),
            (["set", "800x600, 32 Bits, 60 Hz"], dict(self.env, DISPLAY=":4242"), NO_DISPLAY, "cannot reach"),
            (["current"], dict(self.env, DISPLAY="nonsense"), NO_DISPLAY, "cannot reach"),
        ]
        before = current_mode()
        for args, env, status, message in cases:
            with self.subTest(args=args, display=(env or self.env).get("DISPLAY")):
                self.assert_problem(self.changeres(*args, env=env), status, message)
                self.assertEqual(current_mode(), before)
                self.assertFalse(os.path.exists(self.config + "/autostart"))

    def test_a_mode_that_cannot_be_stored_is_set_and_says_so(self):
        with open(os.path.join(self.config, "autostart"), "w") as blocker:
            blocker.write("a file where the folder should be\n")
        wanted = self.first_with_label("800x600, 32 Bits, 60 Hz")
        run = self.changeres("set", "800x600, 32 Bits, 60 Hz")
        self.assert_problem(run, NOT_STORED, "could not be stored")
        self.assertEqual(current_mode()["id"], wanted["id"])
        with open(os.path.join(self.config, "autostart")) as blocker:
            self.assertEqual(blocker.read(), "a file where the folder should be\n")

    def add_mode(self, name, clock_mhz, width, height):
        """Gives the output a mode of the test's own, taken away again when
        the test ends."""
        timing = [str(n) for n in (width, width + 10, width + 20, width + 30, height, height + 1, height + 2,
                                   height + 3)]
        subprocess.run(["xrandr", "--newmode", name, str(clock_mhz), *timing], check=True)
        self.addCleanup(subprocess.run, ["xrandr", "--rmmode", name], check=True)
        subprocess.run(["xrandr", "--addmode", OUTPUT, name], check=True)
        self.addCleanup(subprocess.run, ["xrandr", "--delmode", OUTPUT, name], check=True)
        return next(m for m in xrandr_modes() if m["name"] == name)

    def test_a_mode_the_display_cannot_hold_changes_nothing(self):
        # Wider than the screen's largest size, 32767 pixels: the display's
        # test refuses it.
        too_wide = label(self.add_mode("e2e-too-wide", 100, 33000, 1000))
        # Within the screen's sizes, but 30000x30000 pixels of 4 bytes need
        # 3.4 GiB, far more than the dummy driver's VideoRam of 256000 KiB: the
        # test passes, and the server refuses to grow the screen for it.
        too_big = label(self.add_mode("e2e-too-big", 4000, 30000, 30000))
        cases = [
            (["set", too_wide], REFUSED, "the display refused the mode \"%s\" (DISP_CHANGE_FAILED)" % too_wide),
            (["set", "--test", too_wide], REFUSED, "nothing was changed"),
            (["set", too_big], NOT_SET, "the mode \"%s\" could not be set (DISP_CHANGE_FAILED)" % too_big),
            (["set", "--test", too_big], 0, None),
        ]
        before = xrandr_state()
        for args, status, message in cases:
            with self.subTest(args=args):
                run = self.changeres(*args)
                if message is None:
                    self.assertEqual((run.returncode, run.stdout, run.stderr), (status, "", ""))
                else:
                    self.assert_problem(run, status, message)
                self.assertEqual(xrandr_state(), before)
                self.assertFalse(os.path.exists(self.config + "/autostart"))

    def test_a_program_with_no_companion_sets_the_mode_but_does_not_store_it(self):
        # A copy under another name has no changeres beside it to run at login.
        folder = tempfile.mkdtemp(prefix="changeres-alone.")
        self.addCleanup(shutil.rmtree, folder, True)
        alone = os.path.join(folder, "change-resolution-alone")
        shutil.copy2(CHANGERES, alone)
        wanted = self.first_with_label("800x600, 32 Bits, 60 Hz")
        run = subprocess.run([alone, "set", label(wanted)], capture_output=True, text=True, timeout=60, env=self.env)
        if os.path.exists(self.entry):
            self.skipTest("an installed changeres, %s, took its place" % stored_try_exec(self.config))
        self.assert_problem(run, NOT_STORED, "could not be stored")
        self.assertEqual(current_mode()["id"], wanted["id"])
        self.assertFalse(os.path.exists(self.config + "/autostart"))

    def test_the_stored_entry_brings_the_mode_back(self):
        wanted = self.first_with_label("1280x1024, 32 Bits, 75 Hz")
        self.assertEqual(self.changeres("set", label(wanted)).returncode, 0)
        for launcher in ("gio", "dex"):
            with self.subTest(launcher=launcher):
                subprocess.run(["xrandr", "--output", OUTPUT, "--mode", "800x600"], check=True)
                self.assertNotEqual(current_mode()["id"], wanted["id"])

                status, errors = self.run_entry(launcher)
                self.assertIn(status, (0, None))
                self.assertEqual(errors, "")
                self.await_mode(wanted["id"])
                self.assertEqual(current_mode()["milli_hz"], wanted["milli_hz"])

    def test_a_companion_whose_path_has_a_percent_sign_is_set_but_not_stored(self):
        # GLib's launcher looks for "%%" in the path and dex for "%": no entry
        # runs such a program under both, so none is stored.
        folder = tempfile.mkdtemp(prefix="changeres-100%.")
        self.addCleanup(shutil.rmtree, folder, True)
        program = os.path.join(folder, "changeres")
        shutil.copy2(CHANGERES, program)
        wanted = self.first_with_label("800x600, 32 Bits, 60 Hz")
        run = subprocess.run([program, "set", label(wanted)], capture_output=True, text=True, timeout=60,
                             env=self.env)
        self.assertEqual(current_mode()["id"], wanted["id"])
        if os.path.exists(self.entry):
            # An installed changeres took its place: the entry must run that one.
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertNotIn("%", stored_try_exec(self.config))
            self.assertNotIn("%", self.stored_argv()[0])
            return
        self.assert_problem(run, NOT_STORED, "could not be stored")
        self.assertFalse(os.path.exists(self.config + "/autostart"))

    def test_restore_picks_the_mode_by_its_exact_rate(self):
        same_size = [m for m in xrandr_modes() if (m["width"], m["height"]) == (1024, 768)]
        self.assertGreaterEqual(len({label(m) for m in same_size}), 2)
        self.assertLess(len({label(m) for m in same_size}), len(same_size), "two share a label")
        for mode in reversed(same_size):
            with self.subTest(refresh=refresh_text(mode)):
                run = self.changeres("restore", "--output", OUTPUT, "--mode", "1024x768",
                                     "--refresh", refresh_text(mode))
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
                self.assertEqual(current_mode()["id"], mode["id"])
        self.assertFalse(os.path.exists(self.config + "/autostart"), "restore stores nothing")

    def test_restore_of_a_mode_no_longer_offered_changes_nothing(self):
        offered = {(m["width"], m["height"], m["milli_hz"]) for m in xrandr_modes()}
        self.assertNotIn((1024, 768, 61000), offered)
        cases = [
            (OUTPUT, "1024x768", "61.000", "no longer offers 1024x768 at 61.000 Hz"),
            (OUTPUT, "1024x768", "%d.%03d" % divmod(self.first_mode["milli_hz"] + 1, 1000), "no longer offers"),
            (OUTPUT, "4096x2160", "60.000", "no longer offers"),
            ("DUMMY1", "1024x768", "60.000", "no output \"DUMMY1\""),
            ("HDMI-9", "1024x768", "60.000", "no output \"HDMI-9\""),
        ]
        subprocess.run(["xrandr", "--output", OUTPUT, "--mode", "800x600"], check=True)
        before = current_mode()
        for output, size, refresh, message in cases:
            with self.subTest(output=output, size=size, refresh=refresh):
                run = self.changeres("restore", "--output", output, "--mode", size, "--refresh", refresh)
                self.assert_problem(run, NO_SUCH_MODE, message)
                self.assertEqual(current_mode(), before)

    def test_a_stored_entry_with_garbage_arguments_says_so_and_changes_nothing(self):
        good = ["--output", OUTPUT, "--mode", "1280x1024", "--refresh", "75.025"]
        cases = [
            (["--output", OUTPUT, "--mode", "big", "--refresh", "75.025"], "--mode takes WIDTHxHEIGHT"),
            (["--output", OUTPUT, "--mode", "1280x1024", "--refresh", "soon"], "--refresh takes hertz"),
            (["--output", OUTPUT, "--mode", "1280x1024", "--refresh", "75"], "--refresh takes hertz"),
            (["--output", OUTPUT, "--mode", "-1280x1024", "--refresh", "75.025"], "--mode takes"),
            (["--output", "", "--mode", "1280x1024", "--refresh", "75.025"], "--output needs"),
            (["--output", OUTPUT, "--mode", "1280x1024"], "restore needs"),
            (good + ["--force"], "--force"),
            (good + ["--mode", "800x600"], "once"),
            (["--output", OUTPUT, "--mode", "1280x1024", "--refresh"], "needs a value"),
        ]
        os.makedirs(os.path.dirname(self.entry))
        before = current_mode()
        for args, message in cases:
            with self.subTest(args=args):
                quoted = " ".join('"%s"' % a for a in [CHANGERES, "restore", *args])
                with open(self.entry, "w", encoding="utf-8") as entry:
                    entry.write("[Desktop Entry]\nType=Application\nName=garbage\nExec=%s\n" % quoted)
                run = subprocess.run(self.stored_argv(), capture_output=True, text=True, env=self.env, timeout=60)
                self.assert_problem(run, USAGE, message)
                status, errors = self.run_entry()
                self.assertIn(status, (USAGE, None))
                self.assertEqual(errors, run.stderr)
                self.assertEqual(current_mode(), before)

    def test_help_and_version(self):
        for args in (["--help"], ["-h"], ["set", "--help"]):
            run = self.changeres(*args, env={k: v for k, v in self.env.items() if k != "DISPLAY"})
            self.assertEqual((run.returncode, run.stderr), (0, ""))
            self.assertTrue(run.stdout.startswith("Usage: changeres COMMAND"))
            for status in range(8):
                self.assertRegex(run.stdout, r"\n  %d  " % status)
        version = self.changeres("--version")
        self.assertEqual(version.returncode, 0)
        self.assertRegex(version.stdout, r"\Achangeres \d+\.\d+\.\d+\n\Z")


if __name__ == "__main__":
    unittest.main(verbosity=2)
