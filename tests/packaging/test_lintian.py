"""lintian, Debian's package checker, finds nothing wrong with the package:
no error and no warning, and none of its informational or pedantic tags."""

import unittest

import package


class Lintian(unittest.TestCase):

    def test_has_nothing_to_say(self):
        result = package.run("lintian", "--info", "--pedantic", "--display-experimental",
                             "--color=never", package.deb(), check=False)
        # lintian only speaks of itself on standard error (as when run by root).
        print(result.stdout + result.stderr)
        self.assertEqual(result.returncode, 0)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:", "X:")]
        self.assertEqual(tags, [])


if __name__ == "__main__":
    unittest.main()
