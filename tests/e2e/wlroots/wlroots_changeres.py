"""changeres, the real program, on a headless wlroots compositor (sway 1.7, or
sway 1.10 or labwc in the Debian 13 root) with two outputs that offer the
modes of MODES (tools/test-wlroots-session), with wlr-randr (the peer client
of the same protocol) and, on sway, its IPC (swaymsg) as the oracles. The
program finds the compositor's output management by itself."""

import json
import os
import re
import shlex
import subprocess
import time
import unittest

from wayland_changeres import CHANGERES, REFUSED_MODE, START, ProblemChecks, StalledCompositorChecks, changeres, label

SESSION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "test-wlroots-session")
FAILED, NO_SUCH_MODE, REFUSED, NOT_STORED, NOT_SET, NO_ANSWER = 1, 4, 5, 6, 7, 9
# Listed, passes the compositor's test and is refused by its commit.
REFUSED_AT_COMMIT = (1600, 900, 60000)


COMPOSITOR = os.environ.get("TEST_WLROOTS_COMPOSITOR", "sway1.7")
ON_SWAY = COMPOSITOR.startswith("sway")
# What tells every head's state: sway's IPC, and on labwc, which has no IPC for
# its outputs, wlr-randr.
OUTPUTS_COMMAND = ["swaymsg", "-r", "-t", "get_outputs"] if ON_SWAY else ["wlr-randr"]


def parse_wlr_randr(out):
    """The heads as wlr-randr tells them, in the compositor's order. wlr-randr
    0.2 (Debian 12) keeps each head and mode it is told at the front of its
    lists, so it prints both in the reverse of the order they came in; 0.4
    (Debian 13) prints them in order. Which one printed is told by the
    preferred mode, which the compositor lists first (TEST_MODES' first)."""
    heads = []
    for line in out.splitlines():
        if not line.startswith(" "):
            heads.append({"name": line.split(" ", 1)[0], "enabled": False, "modes": [], "current": None,
                          "preferred": None, "position": None})
        elif line.strip() == "Enabled: yes":
            heads[-1]["enabled"] = True
        elif match := re.fullmatch(r"  Position: (-?\d+),(-?\d+)", line):
            heads[-1]["position"] = (int(match[1]), int(match[2]))
        elif match := re.fullmatch(r"    (\d+)x(\d+) px, ([\d.]+) Hz(?: \((.*)\))?", line):
            mode = (int(match[1]), int(match[2]), round(float(match[3]) * 1000))
            heads[-1]["modes"].append(mode)
            flags = match[4].split(", ") if match[4] else []
            if "current" in flags:
                heads[-1]["current"] = mode
            if "preferred" in flags:
                heads[-1]["preferred"] = len(heads[-1]["modes"]) - 1
    if heads and heads[0]["preferred"] is not None and heads[0]["preferred"] == len(heads[0]["modes"]) - 1 > 0:
        heads.reverse()
        for head in heads:
            head["modes"].reverse()
    return heads


def wlr_randr():
    return parse_wlr_randr(subprocess.run(["wlr-randr"], capture_output=True, text=True, timeout=30,
                                          check=True).stdout)


def default_head():
    return next(head for head in wlr_randr() if head["enabled"])


def parse_outputs(out):
    """Every head by name, whole, as OUTPUTS_COMMAND printed it."""
    heads = json.loads(out) if ON_SWAY else parse_wlr_randr(out)
    return {head["name"]: head for head in heads}


def outputs():
    return parse_outputs(subprocess.run(OUTPUTS_COMMAND, capture_output=True, text=True, timeout=30,
                                        check=True).stdout)


def mode_of(output):
    if not ON_SWAY:
        return output["current"]
    mode = output["current_mode"]
    return (mode["width"], mode["height"], mode["refresh"])


def place_of(output):
    return output["rect"] if ON_SWAY else output["position"]


def is_on(output):
    return output["active"] if ON_SWAY else output["enabled"]


def wayland_info_modes():
    """The mode in force of each wl_output, by name, as wayland-info tells."""
    out = subprocess.run(["wayland-info"], capture_output=True, text=True, timeout=30, check=True).stdout
    modes, name, in_output = {}, None, False
    for line in out.splitlines():
        if line.startswith("interface: "):
            in_output, name = "'wl_output'" in line, None
        elif in_output and (match := re.fullmatch(r"\tname: (\S+)", line)):
            name = match[1]
        elif in_output and name and (match := re.fullmatch(
                r"\t\twidth: (\d+) px, height: (\d+) px, refresh: ([\d.]+) Hz,", line)):
            modes[name] = (int(match[1]), int(match[2]), round(float(match[3]) * 1000))
    return modes


def set_with_wlr_randr(name, mode):
    width, height, milli_hz = mode
    subprocess.run(["wlr-randr", "--output", name, "--mode", f"{width}x{height}@{milli_hz / 1000:.3f}"],
                   check=True, timeout=30)


class ChangeresOnWlroots(ProblemChecks, StalledCompositorChecks, unittest.TestCase):
    def setUp(self):
        head = default_head()
        self.default = head["name"]
        self.other = next(h["name"] for h in wlr_randr() if h["name"] != self.default)

    def test_list_is_wlr_randrs_list_of_the_default_head_with_the_mode_in_force_marked(self):
        head = default_head()
        labels = [label(m) for m in head["modes"]]
        # Of modes that share the label of the mode in force, the list marks the last.
        marked = max(i for i, text in enumerate(labels) if text == label(head["current"]))
        expected = "".join(("* " if i == marked else "  ") + text + "\n" for i, text in enumerate(labels))
        run = changeres("list")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, expected)
        self.assertEqual(run.stdout.count("1024x768, 32 Bits, 60 Hz"), 2, "59.94 and 60.00 Hz share a label")

    def test_current_is_the_mode_the_compositor_shows(self):
        for mode in ((1280, 720, 75000), (1024, 768, 59940)):
            with self.subTest(mode=mode):
                set_with_wlr_randr(self.default, mode)
                self.assertEqual(changeres("current").stdout, label(mode) + "\n")

    def test_displays_lists_every_head_with_the_default_marked(self):
        run = changeres("displays")
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stdout.splitlines()
        self.assertEqual(len(lines), 2, run.stdout)
        self.assertTrue(lines[0].startswith("* " + self.default), run.stdout)
        self.assertTrue(lines[1].startswith("  " + self.other), run.stdout)

    def test_set_changes_the_default_head_alone_and_keeps_it_for_the_next_login(self):
        before = outputs()
        run = changeres("set", "800x600, 32 Bits, 60 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        after = outputs()
        self.assertEqual(mode_of(after[self.default]), (800, 600, 60000))
        self.assertTrue(is_on(after[self.other]))
        self.assertEqual(mode_of(after[self.other]), mode_of(before[self.other]))
        self.assertEqual(place_of(after[self.other]), place_of(before[self.other]), "the other head does not move")
        self.assertEqual(default_head()["current"], (800, 600, 60000))
        entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "change-resolution.desktop")
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(f'"restore" "--output" "{self.default}" "--mode" "800x600" "--refresh" "60.000"', text)

    def test_a_mode_that_cannot_be_stored_is_set_and_says_so(self):
        autostart = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart")
        with open(autostart, "w", encoding="utf-8") as blocker:
            blocker.write("a file where the folder should be\n")
        self.assert_problem(changeres("set", "800x600, 32 Bits, 60 Hz"), NOT_STORED, "could not be stored")
        self.assertEqual(mode_of(outputs()[self.default]), (800, 600, 60000))
        with open(autostart, encoding="utf-8") as blocker:
            self.assertEqual(blocker.read(), "a file where the folder should be\n")

    def test_set_is_the_mode_of_the_default_heads_wl_output(self):
        if COMPOSITOR == "sway1.7":
            self.skipTest("sway 1.7 offers no wl_output for a headless output")
        before = wayland_info_modes()
        self.assertEqual(before, {self.default: START, self.other: START})
        run = changeres("set", "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(wayland_info_modes(), {self.default: (1280, 720, 75000), self.other: START})

    def test_the_stored_entry_sets_the_mode_again_in_a_fresh_compositor(self):
        self.assertEqual(changeres("set", "1280x720, 32 Bits, 75 Hz").returncode, 0)
        entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "change-resolution.desktop")
        with open(entry, encoding="utf-8") as f:
            exec_line = next(line[len("Exec="):] for line in f.read().splitlines() if line.startswith("Exec="))
        # A new login: another compositor of its own, whose outputs start at
        # their preferred mode, runs the entry's command, then the compositor
        # tells what it shows.
        script = shlex.join(shlex.split(exec_line)) + " && " + shlex.join(OUTPUTS_COMMAND)
        fresh = subprocess.run([SESSION, "run", "--modes-library", os.environ["TEST_MODES_LIBRARY"], "--",
                                "sh", "-c", script], capture_output=True, text=True, timeout=120)
        self.assertEqual(fresh.returncode, 0, fresh.stderr)
        heads = parse_outputs(fresh.stdout)
        self.assertEqual(mode_of(heads[self.default]), (1280, 720, 75000))
        self.assertEqual(mode_of(heads[self.other]), START)

    def test_display_names_the_other_head_and_set_changes_it_alone(self):
        other = next(h for h in wlr_randr() if h["name"] == self.other)
        run = changeres("list", "--plain", "--display", self.other)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "".join(label(m) + "\n" for m in other["modes"]))
        before = outputs()
        run = changeres("set", "--display", self.other, "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        after = outputs()
        self.assertEqual(mode_of(after[self.other]), (1280, 720, 75000))
        self.assertEqual(mode_of(after[self.default]), mode_of(before[self.default]))
        self.assertEqual(place_of(after[self.default]), place_of(before[self.default]))

    def test_restore_sets_the_stored_mode_again_through_the_protocol(self):
        self.assertEqual(changeres("set", "1280x720, 32 Bits, 75 Hz").returncode, 0)
        set_with_wlr_randr(self.default, START)
        run = changeres("restore", "--output", self.default, "--mode", "1280x720", "--refresh", "75.000")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(mode_of(outputs()[self.default]), (1280, 720, 75000))

    def test_set_of_a_label_shared_by_two_modes_sets_the_first_of_them(self):
        set_with_wlr_randr(self.default, (800, 600, 60000))
        run = changeres("set", "1024x768, 32 Bits, 60 Hz")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(mode_of(outputs()[self.default]), (1024, 768, 60000))

    def test_set_test_checks_and_changes_nothing(self):
        before = outputs()
        run = changeres("set", "--test", "1280x720, 32 Bits, 75 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(outputs(), before)

    def test_a_mode_the_compositor_refuses_changes_nothing(self):
        before = outputs()
        for args in (("set", "--test", label(REFUSED_MODE)), ("set", label(REFUSED_MODE))):
            with self.subTest(args=args):
                self.assert_problem(changeres(*args), REFUSED, "refused")
        self.assertEqual(outputs(), before)
        self.assertFalse(os.path.exists(os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart")))

    def test_a_mode_that_passes_the_test_but_fails_when_set_changes_nothing(self):
        # The compositor's commit refuses this mode, its test does not
        # (TEST_REFUSED_AT_COMMIT_MODES).
        before = outputs()
        run = changeres("set", "--test", label(REFUSED_AT_COMMIT))
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assert_problem(changeres("set", label(REFUSED_AT_COMMIT)), NOT_SET, "could not be set")
        self.assertEqual(outputs(), before)
        # sway 1.7 then tells through the protocol the mode it failed to set as
        # the one in force, though its own IPC tells the old one; 1.10 does not.
        if COMPOSITOR != "sway1.7":
            self.assertEqual(default_head()["current"], START)
        self.assertFalse(os.path.exists(os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart")))

    def test_a_mode_the_head_lacks_changes_nothing(self):
        before = outputs()
        self.assert_problem(changeres("set", "1920x1080, 32 Bits, 60 Hz"), NO_SUCH_MODE, "no mode is labelled")
        self.assertEqual(outputs(), before)

    def test_a_set_cancelled_once_by_the_compositor_is_sent_again_and_goes_through(self):
        # The compositor publishes its outputs anew under the first
        # configuration (tools/test-wlroots-session's TEST_WLR_CANCEL_FILE).
        before = outputs()
        cancel = os.environ["TEST_WLR_CANCEL_FILE"]
        with open(cancel, "w", encoding="utf-8") as f:
            f.write("once\n")
        run = changeres("set", "800x600, 32 Bits, 60 Hz")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        with open(cancel, encoding="utf-8") as f:
            self.assertEqual(f.read(), "cancelled\n", "the compositor cancelled no configuration")
        after = outputs()
        self.assertEqual(mode_of(after[self.default]), (800, 600, 60000))
        self.assertEqual(mode_of(after[self.other]), mode_of(before[self.other]))
        self.assertEqual(place_of(after[self.other]), place_of(before[self.other]))

    def test_a_set_the_compositor_cancels_every_time_fails_with_one_line_and_changes_nothing(self):
        before = outputs()
        with open(os.environ["TEST_WLR_CANCEL_FILE"], "w", encoding="utf-8") as f:
            f.write("always\n")
        for args in (("set", "--test", "800x600, 32 Bits, 60 Hz"), ("set", "800x600, 32 Bits, 60 Hz")):
            with self.subTest(args=args):
                self.assert_problem(changeres(*args), REFUSED, "(DISP_CHANGE_FAILED); nothing was changed")
        self.assertEqual(outputs(), before)
        self.assertFalse(os.path.exists(os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart")))

    def test_a_set_waits_while_another_program_of_the_session_sets_and_stores(self):
        # A set holds the session's lock from the compositor's set to its
        # store, so that the last one shown is the last one stored; here
        # another program holds it.
        lock = os.path.join(os.environ["XDG_RUNTIME_DIR"], "change-resolution.lock")
        holder = subprocess.Popen(["flock", lock, "sh", "-c", "echo held; read line"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        self.addCleanup(holder.wait, timeout=30)
        self.addCleanup(holder.kill)
        self.assertEqual(holder.stdout.readline(), "held\n")
        waiting = subprocess.Popen([CHANGERES, "set", "800x600, 32 Bits, 60 Hz"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        self.addCleanup(waiting.kill)
        time.sleep(0.5)
        self.assertIsNone(waiting.poll(), "the set did not wait")
        self.assertEqual(mode_of(outputs()[self.default]), START)

        holder.stdin.close()
        out, err = waiting.communicate(timeout=30)
        self.assertEqual((waiting.returncode, out, err), (0, "", ""))
        self.assertEqual(mode_of(outputs()[self.default]), (800, 600, 60000))
        self.assertEqual(default_head()["current"], (800, 600, 60000))

    def test_a_compositor_that_does_not_answer_makes_each_command_fail_in_time_with_one_line(self):
        self.assert_each_command_fails_in_time_while_the_compositor_is_stopped(
            (("list",), ("current",), ("displays",), ("set", "800x600, 32 Bits, 60 Hz")), NO_ANSWER)
        self.assertEqual(default_head()["current"], START)

    def test_a_compositor_that_does_not_answer_fails_each_command_with_an_x_server_beside_it(self):
        # Xwayland answers where the compositor does not: its modes are not the
        # display's, and no mode is set or stored through it.
        self.assert_a_stalled_compositor_fails_each_command_beside_an_x_server(
            (("list",), ("set", "800x600, 32 Bits, 60 Hz")), NO_ANSWER)
        self.assertEqual(default_head()["current"], START)


if __name__ == "__main__":
    unittest.main(verbosity=2)
