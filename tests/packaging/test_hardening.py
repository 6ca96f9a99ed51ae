"""The packaged programs are built with Debian's hardening flags and stripped:
position-independent, with read-only relocations bound at start-up, a stack
protector, fortified C library calls, and no symbol or debugging tables."""

import os
import re
import unittest

import package


def readelf(option, program):
    return package.run("readelf", "--wide", option, program).stdout


class TheProgramsAreHardened(unittest.TestCase):

    def check(self, what):
        for name in package.PROGRAMS:
            with self.subTest(name):
                what(os.path.join(package.root(), "usr", "bin", name))

    def test_position_independent(self):
        self.check(lambda program: self.assertRegex(readelf("--file-header", program), r"Type:\s+DYN "))

    def test_read_only_relocations(self):
        self.check(lambda program: self.assertIn("GNU_RELRO", readelf("--program-headers", program)))

    def test_bound_now(self):
        self.check(lambda program: self.assertRegex(readelf("--dynamic", program), r"\(FLAGS_1\).*\bNOW\b"))

    def test_stack_protector_and_fortified_calls(self):
        def has_both(program):
            symbols = readelf("--dyn-syms", program)
            self.assertIn("__stack_chk_fail", symbols)
            self.assertRegex(symbols, r"__\w+_chk\b")
        self.check(has_both)

    def test_stripped(self):
        def stripped(program):
            sections = set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", readelf("--section-headers", program), re.M))
            self.assertFalse({".symtab", ".debug_info"} & sections, sections)
        self.check(stripped)


if __name__ == "__main__":
    unittest.main()
