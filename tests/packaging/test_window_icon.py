"""The installed program's window takes its icon from the files the package
put in the hicolor theme's folders by the application's id, and falls back to
its built-in 32x32 icon where none is installed by that name. The window shows
with the built-in icon, and takes the installed one once it has been drawn."""

import os
import re
import unittest

import desktop
import package

SYSTEM_DATA_DIRS = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"


def icon_sizes(data_dirs, until=lambda sizes: True):
    """The sizes of the icons that the window gives the window manager, when
    the program looks for themes in those data folders: the first that until
    accepts."""
    program = os.path.join(package.root(), "usr", "bin", "change-resolution")
    with desktop.Program(program, env=dict(os.environ, XDG_DATA_DIRS=data_dirs)) as running:
        window = running.wait_for_window()

        def sizes():
            found = {tuple(map(int, size)) for size in
                     re.findall(r"Icon \((\d+) x (\d+)\)", window.property("_NET_WM_ICON") or "")}
            return found if until(found) else None

        found = desktop.wait_until(sizes, what="the window's icon")
        window.close()
        running.wait_for_exit()
    return found


class TheWindowIcon(unittest.TestCase):

    def test_comes_from_the_theme_where_the_package_put_it(self):
        data_dirs = os.path.join(package.root(), "usr", "share") + ":" + SYSTEM_DATA_DIRS
        sizes = icon_sizes(data_dirs, until=lambda sizes: (64, 64) in sizes)
        self.assertIn((64, 64), sizes, "a size that only the theme has")
        self.assertIn((32, 32), sizes)

    def test_is_the_built_in_one_where_the_theme_has_none(self):
        self.assertEqual(icon_sizes(SYSTEM_DATA_DIRS), {(32, 32)})


if __name__ == "__main__":
    unittest.main()
