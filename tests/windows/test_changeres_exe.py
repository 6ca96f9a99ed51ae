"""changeres.exe under Wine on a private X server, whose driver maps the
operating system's display-settings service onto RandR: checked against what
user32 itself lists (the tests' oracle), against xrandr, and, for a stored
mode, against the user's settings read in a fresh process."""

import collections
import unittest

from display_modes import await_mode, current_mode, set_mode, size_and_hertz, xrandr_modes, xrandr_state
from wine_programs import WinePrefix

# Exit statuses, as `changeres --help` documents them.
USAGE, NO_SUCH_MODE = 2, 4


class ChangeresExeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.first_mode = xrandr_modes()[0]

    def setUp(self):
        set_mode(self.first_mode["id"])
        self.prefix = WinePrefix()
        self.addCleanup(self.prefix.close)

    def changeres(self, *args):
        return self.prefix.run("changeres", *args)

    def assert_problem(self, run, status, message):
        self.assertEqual(run.returncode, status, run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertRegex(run.stderr, r"\Achangeres: [^\n]+\n\Z")
        self.assertIn(message, run.stderr)

    def other_label(self, seen):
        """A 32-bit mode's label other than that of the mode in force."""
        return next(label for label in seen["modes"]
                    if label != seen["current"] and size_and_hertz(label) and "x768" not in label)

    def test_list_prints_the_services_modes_in_its_order_with_the_mode_in_force_marked(self):
        seen = self.prefix.oracle()
        plain = self.changeres("list", "--plain")
        self.assertEqual(plain.returncode, 0, plain.stderr)
        self.assertEqual(plain.stdout.splitlines(), seen["modes"])

        marked = self.changeres("list")
        self.assertEqual(marked.returncode, 0, marked.stderr)
        lines = marked.stdout.splitlines()
        self.assertEqual([line[2:] for line in lines], seen["modes"])
        last = max(i for i, label in enumerate(seen["modes"]) if label == seen["current"])
        self.assertEqual([i for i, line in enumerate(lines) if line.startswith("* ")], [last])
        self.assertTrue(all(line.startswith(("* ", "  ")) for line in lines))

    def test_the_32_bit_lines_are_the_x_servers_modes(self):
        listed = self.changeres("list", "--plain").stdout.splitlines()
        wine = collections.Counter(filter(None, map(size_and_hertz, listed)))
        xrandr = collections.Counter((m["width"], m["height"], m["hz"]) for m in xrandr_modes())
        self.assertEqual(wine, xrandr)
        # And each at 16 and 8 bits as well.
        for bits in (16, 8):
            self.assertEqual(sum(", %d Bits," % bits in label for label in listed), sum(xrandr.values()))

    def test_current_prints_the_mode_in_force(self):
        run = self.changeres("current")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, self.prefix.oracle()["current"] + "\n")
        self.assertEqual(size_and_hertz(run.stdout.strip()),
                         (current_mode()["width"], current_mode()["height"], current_mode()["hz"]))

    def test_set_switches_the_x_server_and_stores_the_mode(self):
        before = self.prefix.oracle()
        wanted = self.other_label(before)
        width, height, hertz = size_and_hertz(wanted)
        [mode] = [m for m in xrandr_modes() if (m["width"], m["height"], m["hz"]) == (width, height, hertz)]

        run = self.changeres("set", wanted)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout + run.stderr, "")
        await_mode(mode["id"])
        after = self.prefix.oracle()
        self.assertEqual(after["current"], wanted)
        self.assertEqual(after["registry"], wanted, "stored in the user's settings")
        self.assertEqual(self.changeres("current").stdout, wanted + "\n")

    def test_set_test_changes_nothing(self):
        before = self.prefix.oracle()
        state = xrandr_state()
        run = self.changeres("set", "--test", self.other_label(before))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout + run.stderr, "")
        self.assertEqual(xrandr_state(), state)
        self.assertEqual(self.prefix.oracle(), before)

    def test_an_unknown_label_changes_nothing(self):
        before = self.prefix.oracle()
        state = xrandr_state()
        for label in ("1234x567, 32 Bits, 60 Hz", "1024x768, 24 Bits, 60 Hz", "1024X768, 32 Bits, 60 Hz"):
            with self.subTest(label=label):
                self.assert_problem(self.changeres("set", label), NO_SUCH_MODE, "no mode is labelled")
        self.assertEqual(xrandr_state(), state)
        self.assertEqual(self.prefix.oracle(), before)

    def test_help_and_version_and_no_restore(self):
        run = self.changeres("--help")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(run.stdout.startswith("Usage: changeres COMMAND"), run.stdout)
        self.assertIn("  set [--test] LABEL", run.stdout)
        self.assertNotIn("restore", run.stdout)
        self.assertIn("  4  no mode has that label\n", run.stdout)

        version = self.changeres("--version")
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertRegex(version.stdout, r"\Achangeres \d+\.\d+\.\d+\n\Z")

        self.assert_problem(self.changeres("restore", "--output", "DUMMY0", "--mode", "1024x768", "--refresh",
                                           "60.000"), USAGE, 'unknown command "restore"')


if __name__ == "__main__":
    unittest.main()
