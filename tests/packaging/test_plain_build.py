"""The README's plain recipe for installing, `cmake -S . -B build`, configures
an optimised build and needs none of the test packages: here GoogleTest is
hidden from CMake, as on a machine without it."""

import os
import re
import subprocess
import tempfile
import unittest

import package

NO_GTEST = "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"


def configure(*arguments):
    """(exit status, output, cache entries) of configuring the source in a fresh folder."""
    with tempfile.TemporaryDirectory() as build:
        result = subprocess.run(["cmake", "-S", package.SOURCE_DIR, "-B", build, NO_GTEST, *arguments],
                                capture_output=True, text=True, timeout=120)
        cache = {}
        if os.path.exists(os.path.join(build, "CMakeCache.txt")):
            with open(os.path.join(build, "CMakeCache.txt")) as lines:
                cache = dict(re.findall(r"^(\w+):\w+=(.*)$", lines.read(), re.M))
    return result.returncode, result.stdout + result.stderr, cache


class ThePlainBuild(unittest.TestCase):

    def test_configures(self):
        cases = [
            # arguments, build type, tests, benchmarks
            ((), "Release", "OFF", "OFF"),
            (("-DCMAKE_BUILD_TYPE=Debug",), "Debug", "OFF", "OFF"),
            (("-DBUILD_BENCHMARKS=ON",), "Release", "OFF", "ON"),
        ]
        for arguments, build_type, testing, benchmarks in cases:
            with self.subTest(arguments):
                status, output, cache = configure(*arguments)
                self.assertEqual(status, 0, output)
                self.assertEqual((cache["CMAKE_BUILD_TYPE"], cache["BUILD_TESTING"], cache["BUILD_BENCHMARKS"]),
                                 (build_type, testing, benchmarks))

    def test_asking_for_the_tests_without_googletest_fails(self):
        status, output, _ = configure("-DBUILD_TESTING=ON")
        self.assertNotEqual(status, 0)
        self.assertIn("GTest", output)


if __name__ == "__main__":
    unittest.main()
