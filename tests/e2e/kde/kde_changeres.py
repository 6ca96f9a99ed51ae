"""changeres, the real program, on headless KWin (5.27.5, or 6.3.6 in the
Debian 13 root) with two virtual outputs that offer the modes of TEST_MODES
(tools/test-kde-session), with kscreen-doctor (a peer client of the same protocols) and KWin's own D-Bus
account of its outputs (org.kde.KWin.supportInformation) as the oracles. The
program finds KWin's output management by itself."""

import json
import os
import re
import signal
import subprocess
import time
import unittest

from wayland_changeres import (NO_ANSWER_WITHIN, ONE_LIMIT_WITHIN, REFUSED_MODE, START, ProblemChecks,
                               StalledCompositorChecks, changeres, label)

GONE, NO_SUCH_MODE, NOT_SET, NO_ANSWER = 3, 4, 7, 9
AUTOSTART_ENTRY = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "change-resolution.desktop")


def kscreen_doctor(*args):
    # KSCREEN_BACKEND stays unset: libkscreen picks its Wayland backend itself.
    environment = {k: v for k, v in os.environ.items() if k != "KSCREEN_BACKEND"}
    environment["QT_QPA_PLATFORM"] = "wayland"
    return subprocess.run(["kscreen-doctor", *args], capture_output=True, text=True, timeout=30, check=True,
                          env=environment).stdout


def kscreen_outputs():
    """The outputs as kscreen-doctor tells them, in the compositor's order, each
    with its modes as (width, height, millihertz) and the one in force."""
    outputs = []
    for output in json.loads(kscreen_doctor("-j"))["outputs"]:
        # libkscreen numbers the modes in the order the compositor sends them,
        # but its JSON lists them by the number's text ("10" before "8").
        output["modes"].sort(key=lambda m: int(m["id"]))
        modes = [(m["size"]["width"], m["size"]["height"], round(m["refreshRate"] * 1000)) for m in output["modes"]]
        ids = [m["id"] for m in output["modes"]]
        current = modes[ids.index(output["currentModeId"])] if output["currentModeId"] in ids else None
        outputs.append({"name": output["name"], "enabled": output["enabled"], "priority": output["priority"],
                        "modes": modes, "ids": ids, "current": current})
    return outputs


def set_with_kscreen_doctor(name, mode):
    output = next(o for o in kscreen_outputs() if o["name"] == name)
    kscreen_doctor(f"output.{name}.mode.{output['ids'][output['modes'].index(mode)]}")


SUPPORT_INFORMATION = ["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/KWin",
                       "org.kde.KWin.supportInformation"]


def kwin_screens():
    """KWin's own account of each output: its geometry, scale and exact rate."""
    out = subprocess.run(SUPPORT_INFORMATION, capture_output=True, text=True, timeout=30, check=True).stdout
    return screens_of(out)


def screens_of(out):
    """The outputs of KWin's support information, by name."""
    screens = {}
    for block in re.split(r"\nScreen \d+:\n-+\n", out)[1:]:
        fields = dict(line.split(": ", 1) for line in block.splitlines() if ": " in line)
        screens[fields["Name"]] = {key: fields[key] for key in ("Enabled", "Geometry", "Scale", "Refresh Rate")}
    return screens


def kwin_mode(screen):
    width, height = screen["Geometry"].split(",")[2].split("x")
    return (int(width), int(height), int(screen["Refresh Rate"]))


class ChangeresOnKwin(ProblemChecks, StalledCompositorChecks, unittest.TestCase):
    def setUp(self):
        outputs = kscreen_outputs()
        # KWin's primary output is the one of priority 1.
        self.default = min((o for o in outputs if o["enabled"]), key=lambda o: o["priority"])["name"]
        self.other = next(o["name"] for o in outputs if o["name"] != self.default)

    def output(self, name):
        return next(o for o in kscreen_outputs() if o["name"] == name)

    def test_list_is_kscreen_doctors_list_of_the_default_output_with_the_mode_in_force_marked(self):
        output = self.output(self.default)
        labels = [label(m) for m in output["modes"]]
        # Of modes that share the label of the mode in force, the list marks the last.
        marked = max(i for i, text in enumerate(labels) if text == label(output["current"]))
        expected = "".join(("* " if i == marked else "  ") + text + "\n" for i, text in enumerate(labels))
        run = changeres("list")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, expected)
        self.assertEqual(run.stdout.count("1024x768, 32 Bits, 60 Hz"), 2, "59.94 and 60.00 Hz share a label")

    def test_current_is_the_mode_the_compositor_shows(self):
        for mode in ((1280, 720, 75000), (1024, 768, 59940)):
            with self.subTest(mode=mode):
                set_with_kscreen_doctor(self.default, mode)
                self.assertEqual(kwin_mode(kwin_screens()[self.default]), mode)
                self.assertEqual(changeres("current").stdout, label(mode) + "\n")

    def test_displays_lists_every_output_with_the_primary_one_marked(self):
        run = changeres("displays")
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stdout.splitlines()
        self.assertEqual(len(lines), 2, run.stdout)
        self.assertTrue(lines[0].startswith("* " + self.default), run.stdout)
        self.assertTrue(lines[1].startswith("  " + self.other), run.stdout)

    def test_the_output_made_primary_is_the_default_one(self):
        kscreen_doctor(f"output.{self.other}.priority.1")
        run = changeres("displays")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(run.stdout.splitlines()[1].startswith("* " + self.other), run.stdout)
        before = kwin_screens()
        run = changeres("set", "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        after = kwin_screens()
        self.assertEqual(kwin_mode(after[self.other]), (1280, 720, 75000))
        self.assertEqual(after[self.default], before[self.default])

    def test_set_changes_the_default_output_alone_and_writes_no_autostart_entry(self):
        before = kwin_screens()
        run = changeres("set", "800x600, 32 Bits, 60 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        after = kwin_screens()
        self.assertEqual(kwin_mode(after[self.default]), (800, 600, 60000))
        self.assertEqual(after[self.other], before[self.other], "the other output keeps mode, place and scale")
        self.assertEqual(self.output(self.default)["current"], (800, 600, 60000))
        self.assertFalse(os.path.exists(AUTOSTART_ENTRY))

    def test_a_stored_set_removes_an_entry_left_by_an_earlier_randr_set(self):
        os.makedirs(os.path.dirname(AUTOSTART_ENTRY), exist_ok=True)
        with open(AUTOSTART_ENTRY, "w", encoding="utf-8") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=Change Resolution\n"
                        "Exec=changeres restore --output X --mode 800x600 --refresh 60.000\n")
        run = changeres("set", "1280x720, 32 Bits, 75 Hz")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertFalse(os.path.exists(AUTOSTART_ENTRY))

    def test_display_names_the_other_output_and_set_changes_it_alone(self):
        other = self.output(self.other)
        run = changeres("list", "--plain", "--display", self.other)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "".join(label(m) + "\n" for m in other["modes"]))
        before = kwin_screens()
        run = changeres("set", "--display", self.other, "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        after = kwin_screens()
        self.assertEqual(kwin_mode(after[self.other]), (1280, 720, 75000))
        self.assertEqual(after[self.default], before[self.default])

    def test_set_of_a_label_shared_by_two_modes_sets_the_first_of_them(self):
        set_with_kscreen_doctor(self.default, (800, 600, 60000))
        run = changeres("set", "1024x768, 32 Bits, 60 Hz")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(kwin_mode(kwin_screens()[self.default]), (1024, 768, 60000))

    def test_set_test_checks_and_changes_nothing(self):
        before = kwin_screens()
        run = changeres("set", "--test", "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(kwin_screens(), before)

    def test_a_mode_the_compositor_refuses_fails_and_changes_nothing(self):
        before = kwin_screens()
        # KWin can test nothing without applying it: the test passes a listed
        # mode, and the set then fails.
        self.assertEqual(changeres("set", "--test", label(REFUSED_MODE)).returncode, 0)
        self.assert_problem(changeres("set", label(REFUSED_MODE)), NOT_SET, "could not be set")
        self.assertEqual(kwin_screens(), before)
        self.assertEqual(self.output(self.default)["current"], START)

    def test_a_mode_the_output_lacks_changes_nothing(self):
        before = kwin_screens()
        self.assert_problem(changeres("set", "1920x1080, 32 Bits, 60 Hz"), NO_SUCH_MODE, "no mode is labelled")
        self.assertEqual(kwin_screens(), before)

    def test_a_compositor_that_does_not_answer_makes_each_command_fail_in_time_with_one_line(self):
        self.assert_each_command_fails_in_time_while_the_compositor_is_stopped(
            (("list",), ("current",), ("displays",), ("set", "800x600, 32 Bits, 60 Hz")), NO_ANSWER)
        self.assertEqual(kwin_mode(kwin_screens()[self.default]), START)

    def test_a_compositor_that_does_not_answer_fails_each_command_with_an_x_server_beside_it(self):
        # Xwayland answers where the compositor does not: its modes are not the
        # display's, and no mode is set or stored through it.
        self.assert_a_stalled_compositor_fails_each_command_beside_an_x_server(
            (("list",), ("set", "800x600, 32 Bits, 60 Hz")), NO_ANSWER)
        self.assertEqual(kwin_mode(kwin_screens()[self.default]), START)

    def test_a_compositor_stopped_in_the_middle_of_a_set_fails_it_in_time_with_one_line(self):
        # The compositor stops itself on this mode's request (TEST_STOP_ON_MODE).
        started = time.monotonic()
        run = changeres("set", "1600x900, 32 Bits, 60 Hz")
        self.assertLess(time.monotonic() - started, ONE_LIMIT_WITHIN)
        self.assertEqual(run.returncode, NO_ANSWER, run.stderr)
        self.assertEqual(run.stderr, "changeres: the display server did not answer within 5 s\n")
        os.kill(int(os.environ["TEST_COMPOSITOR_PID"]), signal.SIGCONT)

    def test_a_compositor_that_ends_in_the_middle_of_a_set_fails_it_at_once_with_one_line(self):
        # The compositor ends itself on this mode's request (TEST_DIE_ON_MODE).
        started = time.monotonic()
        run = changeres("set", "1152x864, 32 Bits, 75 Hz")
        self.assertLess(time.monotonic() - started, NO_ANSWER_WITHIN / 2)
        self.assertEqual(run.returncode, GONE, run.stderr)
        self.assertRegex(run.stderr, r"\Achangeres: [^\n]+\n\Z")


if __name__ == "__main__":
    unittest.main(verbosity=2)
