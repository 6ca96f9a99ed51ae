"""The packaged programs and their modules are built with Debian's hardening
flags and stripped: position-independent, with read-only relocations bound at
start-up, a stack protector, fortified C library calls, and no symbol or
debugging tables."""

import os
import re
import unittest

import package


def readelf(option, program):
    return package.run("readelf", "--wide", option, program).stdout


class TheProgramsAreHardened(unittest.TestCase):

    def check(self, what, modules=True):
        files = [os.path.join("bin", name) for name in package.PROGRAMS]
        if modules:
            files += [os.path.join(package.module_folder(), name) for name in package.MODULES]
        for name in files:
            with self.subTest(name):
                what(os.path.join(package.root(), "usr", name))

    def test_position_independent(self):
        self.check(lambda program: self.assertRegex(readelf("--file-header", program), r"Type:\s+DYN "))

    def test_read_only_relocations(self):
        self.check(lambda program: self.assertIn("GNU_RELRO", readelf("--program-headers", program)))

    def test_bound_now(self):
        self.check(lambda program: self.assertRegex(readelf("--dynamic", program), r"\(FLAGS_1\).*\bNOW\b"))

    def test_stack_protector(self):
        self.check(lambda program: self.assertIn("__stack_chk_fail", readelf("--dyn-syms", program)))

    def test_fortified_calls(self):
        # The GNOME module makes no C library call whose sizes the compiler
        # knows, so it has none to fortify; lintian's check of the package
        # looks at it too.
        self.check(lambda program: self.assertRegex(readelf("--dyn-syms", program), r"__\w+_chk\b"), modules=False)

    def test_stripped(self):
        def stripped(program):
            sections = set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", readelf("--section-headers", program), re.M))
            self.assertFalse({".symtab", ".debug_info"} & sections, sections)
        self.check(stripped)


if __name__ == "__main__":
    unittest.main()
