"""changeres against a stand-in for GNOME's display configuration service on a
private bus (fake_service.py), answering with odd or hostile states: whatever
it sends, the program keeps its exit statuses and its time limit, writes no
control byte to the terminal, wraps no number, and blames the display only for
what the display did."""

import json
import re
import time
import unittest

from fake_service import FakeService, logical, mode, monitor, one_monitor, state

DONE, FAILED, USAGE, REFUSED, NO_ANSWER = 0, 1, 2, 5, 9
LIMIT = 5.0  # seconds: the limit on any one answer of the display server
INT32_MAX = 2**31 - 1


def terminal_bytes(output):
    """The characters of output a terminal would act on: the C0 controls but
    the newline, DEL, and the C1 controls."""
    return re.findall("[\x00-\x09\x0b-\x1f\x7f-\x9f]", output.decode("utf-8", "replace"))


class PeerService(unittest.TestCase):

    def serve(self, state_text, **how):
        service = FakeService(state_text, **how)
        self.addCleanup(service.stop)
        return service

    def test_a_set_whose_positions_do_not_fit_is_refused_and_nothing_applied(self):
        wide = INT32_MAX - 100
        cases = [
            # what, the changed monitor's modes and place, the other's place, the label set,
            # the exit status, the other's x as applied (None: nothing applied)
            ("moved right past the largest x", [mode(2048, 768, 60), mode(1024, 768, 60, current=True)], (0, 0),
             (INT32_MAX - 600, 0), "2048x768, 32 Bits, 60 Hz", REFUSED, None),
            ("moved down past the largest y", [mode(1024, 1536, 60), mode(1024, 768, 60, current=True)], (0, 0),
             (0, INT32_MAX - 600), "1024x1536, 32 Bits, 60 Hz", REFUSED, None),
            ("a mode as wide as the type allows, the other on the left", [mode(1024, 768, 60),
                                                                          mode(wide, 768, 60, current=True)],
             (1024, 0), (0, 0), "1024x768, 32 Bits, 60 Hz", DONE, 0),
        ]
        for what, modes, place, other, label, status, other_x in cases:
            with self.subTest(what):
                service = self.serve(state([monitor("DP-1", modes), monitor("HDMI-1", [mode(1024, 768, 60, True)])],
                                           [logical(*place, "DP-1", primary=True), logical(*other, "HDMI-1")]))
                run = service.changeres("set", label)
                self.assertEqual(run.returncode, status, run.stderr)
                applied = service.applies()
                if other_x is None:
                    self.assertEqual(applied, [])
                else:
                    self.assertTrue(applied)
                    self.assertIn("(%d, 0, 1.0, 0, false, [('HDMI-1'" % other_x, applied[-1])

    def test_display_names_reach_the_terminal_escaped(self):
        cases = [
            ("a title escape", "\x1b]0;owned\x07DP-1", "\\x1B]0;owned\\x07DP-1"),
            ("a newline", "DP-1\nHDMI-2", "DP-1\\x0AHDMI-2"),
            ("a C1 control sequence", "\u009b31mDP-1", "\\xC2\\x9B31mDP-1"),
            ("a backslash, as the name stands", "DP\\1", "DP\\1"),
        ]
        for what, name, shown in cases:
            with self.subTest(what):
                service = self.serve(one_monitor(name))
                run = service.changeres("displays")
                self.assertEqual(run.returncode, DONE, run.stderr)
                self.assertEqual(terminal_bytes(run.stdout), [])
                self.assertEqual(run.stdout.decode().splitlines(),
                                 ["* %s  connected     1024x768, 32 Bits, 60 Hz" % shown])
                run = service.changeres("displays", "--json")
                self.assertEqual(terminal_bytes(run.stdout), [])
                self.assertEqual(json.loads(run.stdout)[0]["name"], name)

    def test_a_name_longer_than_the_record_holds_is_kept_whole(self):
        name = "DP-" + "long" * 10
        service = self.serve(one_monitor(name))
        run = service.changeres("displays", "--json")
        self.assertEqual(run.returncode, DONE, run.stderr)
        self.assertEqual([display["name"] for display in json.loads(run.stdout)], [name])
        for args in (["list", "--display", name], ["current", "--display", name]):
            with self.subTest(args[0]):
                run = service.changeres(*args)
                self.assertEqual(run.returncode, DONE, run.stderr)
        for args in (["set", "1280x720, 32 Bits, 60 Hz"], ["set", "--display", name, "1280x720, 32 Bits, 60 Hz"]):
            with self.subTest(" ".join(args[:-1])):
                before = len(service.applies())
                run = service.changeres(*args)
                self.assertEqual((run.returncode, run.stderr), (DONE, b""))
                applied = service.applies()[before:]
                self.assertEqual(len(applied), 2)
                self.assertTrue(all("'%s'" % name in line for line in applied), applied)

    def test_a_set_that_fails_before_the_service_is_asked_does_not_say_refused(self):
        service = self.serve(one_monitor(modes=[mode(1280, 720, 60), mode(1024, 768, 60)]))
        run = service.changeres("set", "1280x720, 32 Bits, 60 Hz")
        self.assertEqual(run.returncode, FAILED, run.stderr)
        self.assertNotIn(b"refused", run.stderr)
        self.assertIn(b"nothing was changed", run.stderr)
        self.assertEqual(service.applies(), [])

    def test_a_state_that_cannot_be_read_is_no_empty_list(self):
        cases = [("an error reply", "error", FAILED), ("a reply of another type", "wrong-type", FAILED),
                 ("no answer", "silent", NO_ANSWER)]
        for what, get, status in cases:
            for args in (["displays"], ["displays", "--json"], ["list"], ["current"]):
                with self.subTest(what=what, command=" ".join(args)):
                    service = self.serve(one_monitor(), get=get)
                    run = service.changeres(*args)
                    self.assertEqual((run.returncode, run.stdout), (status, b""), run.stderr)
                    self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
        service = self.serve(state([], []))
        self.assertEqual(service.changeres("displays", "--json").stdout, b"[]\n", "no monitor is no failure")

    def test_a_command_waits_for_one_answer_at_most(self):
        for args in (["list"], ["current"], ["displays"], ["set", "1024x768, 32 Bits, 60 Hz"]):
            with self.subTest(" ".join(args)):
                service = self.serve(one_monitor(), get="silent")
                run = service.changeres(*args)
                self.assertEqual(run.returncode, NO_ANSWER, run.stderr)
                self.assertEqual(service.calls(), ["get"])

    def test_a_large_late_answer_does_not_hold_the_process_past_the_limit(self):
        # Sent before the limit, read well after it: the bus's worker takes
        # seconds to read a state of this size.
        modes = [mode(1024, 768, 60, current=True)] + [mode(640 + n % 4000, 480, 60) for n in range(400000)]
        service = self.serve(one_monitor(modes=modes), get="late:%d" % int(LIMIT * 1000 - 500))
        start = time.monotonic()
        run = service.changeres("current")
        took = time.monotonic() - start
        self.assertEqual(run.returncode, NO_ANSWER, run.stderr)
        self.assertLess(took, LIMIT + 0.75)

    def test_rates_and_sizes_the_record_cannot_hold_are_not_listed(self):
        beyond = [mode(1920, 1080, 1e10), mode(1600, 900, 4294967356.0), mode(-1, 768, 60), mode(800, 600, 1e300),
                  mode(640, 480, float("nan")), mode(0, 480, 60)]
        widest = mode(INT32_MAX, 600, 60)
        service = self.serve(one_monitor(modes=beyond + [widest, mode(1024, 768, 60, current=True)]))
        run = service.changeres("list")
        self.assertEqual((run.returncode, run.stdout),
                         (DONE, b"  2147483647x600, 32 Bits, 60 Hz\n* 1024x768, 32 Bits, 60 Hz\n"), run.stderr)
        listed = json.loads(service.changeres("list", "--json").stdout)
        self.assertEqual([(m["width"], m["frequency"]) for m in listed], [(INT32_MAX, 60), (1024, 60)])
        for label in ("1410065408x1080, 32 Bits, 60 Hz", "1920x1080, 32 Bits, 1410065408 Hz", "-1x768, 32 Bits, 60 Hz",
                      "1600x900, 32 Bits, 60 Hz"):
            with self.subTest(label):
                self.assertEqual(service.changeres("set", label).returncode, 4)
        self.assertEqual(service.applies(), [])

    def test_a_query_reads_the_state_once(self):
        # A listing asks for the mode in force, then walks the modes on what that
        # read; a listing of the displays asks each one's mode in force on what it read.
        for args in (["list"], ["list", "--json"], ["current"], ["displays"], ["displays", "--json"]):
            with self.subTest(" ".join(args)):
                service = self.serve(one_monitor())
                run = service.changeres(*args)
                self.assertEqual((run.returncode, run.stderr), (DONE, b""))
                self.assertEqual(service.calls(), ["get"])

    def test_a_set_reads_the_state_once(self):
        service = self.serve(one_monitor())
        run = service.changeres("set", "1280x720, 32 Bits, 60 Hz")
        self.assertEqual((run.returncode, run.stderr), (DONE, b""))
        calls = [call[:len("apply (1, 0")] for call in service.calls()]
        self.assertEqual(calls, ["get", "apply (1, 0", "apply (1, 2"], "a verify, then a persistent apply")

    def test_a_stale_serial_makes_a_set_read_the_state_again(self):
        service = self.serve(one_monitor(), apply="stale")
        run = service.changeres("set", "1280x720, 32 Bits, 60 Hz")
        self.assertEqual(run.returncode, REFUSED, run.stderr)
        self.assertEqual([call.split(" ")[0] for call in service.calls()], ["get", "apply", "get", "apply"])


if __name__ == "__main__":
    unittest.main()
