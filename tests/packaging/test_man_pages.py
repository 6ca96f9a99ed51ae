"""The two man pages: man reads them without a warning, whatis finds their
names, each carries a date, and the program names are never broken across
lines, however narrow the terminal."""

import os
import re
import unittest

import package

PAGES = {
    "change-resolution": os.path.join(package.SOURCE_DIR, "app", "change-resolution.1"),
    "changeres": os.path.join(package.SOURCE_DIR, "cli", "changeres.1"),
}


def render(page, width):
    """The page as man shows it on a terminal that many columns wide; and what
    man and groff warned about."""
    env = dict(os.environ, MANWIDTH=str(width), MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8")
    result = package.run("man", "--warnings", "--encoding=UTF-8", "-l", page, env=env)
    return result.stdout, result.stderr


def words(text):
    """The rendered words: hyphens as ASCII, runs of blanks and line breaks as one blank."""
    return " ".join(text.replace("\u2010", "-").replace("\u2212", "-").split())


class TheManPages(unittest.TestCase):

    def test_man_reads_them_without_a_warning(self):
        for name, page in PAGES.items():
            with self.subTest(name):
                self.assertEqual(render(page, 80)[1], "")

    def test_whatis_finds_the_programs_name(self):
        for name, page in PAGES.items():
            with self.subTest(name):
                summary = package.run("lexgrog", page).stdout
                self.assertRegex(summary, rf'"{re.escape(name)} - \S')

    def test_each_is_dated(self):
        for name, page in PAGES.items():
            with self.subTest(name), open(page) as source:
                self.assertRegex(source.read(), r'(?m)^\.TH \S+ 1 \d{4}-\d{2}-\d{2} ')

    def test_program_names_stay_whole_at_any_width(self):
        for name, page in PAGES.items():
            wide = words(render(page, 400)[0])
            for program in package.PROGRAMS:
                count = wide.count(program)
                for width in range(28, 81, 4):
                    with self.subTest(name, program=program, width=width):
                        self.assertEqual(words(render(page, width)[0]).count(program), count)


if __name__ == "__main__":
    unittest.main()
