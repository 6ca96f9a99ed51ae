"""The package's files, unpacked into a scratch root, where the desktop, the
icon theme, man, the shells and Debian look for them, and what each holds."""

import configparser
import gzip
import os
import re
import stat
import struct
import unittest
import xml.etree.ElementTree as ElementTree

import package
from package import APP_ID


def png_size(path):
    """(width, height) from a PNG file's header."""
    with open(path, "rb") as picture:
        header = picture.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG file"
    return struct.unpack(">II", header[16:24])


class TheInstalledFiles(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.root = package.root()

    def path(self, relative):
        return os.path.join(self.root, "usr", relative)

    def test_every_file_is_where_it_is_looked_for(self):
        expected = [
            "bin/change-resolution",
            "bin/changeres",
            *(f"{package.module_folder()}/{module}" for module in package.MODULES),
            f"share/applications/{APP_ID}.desktop",
            f"share/metainfo/{APP_ID}.metainfo.xml",
            f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
            *(f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in package.ICON_SIZES),
            "share/man/man1/change-resolution.1.gz",
            "share/man/man1/changeres.1.gz",
            "share/bash-completion/completions/changeres",
            "share/fish/vendor_completions.d/changeres.fish",
            "share/doc/change-resolution/copyright",
            "share/doc/change-resolution/changelog.gz",
        ]
        for relative in expected:
            with self.subTest(relative):
                self.assertTrue(os.path.isfile(self.path(relative)))
        installed = sorted(os.path.relpath(os.path.join(folder, name), self.path(""))
                           for folder, _, names in os.walk(self.path("")) for name in names)
        self.assertEqual(installed, sorted(expected), "nothing more is installed")
        self.assertEqual(os.listdir(self.root), ["usr"])

    def test_changeres_loads_the_gnome_module_from_the_package_in_a_gnome_session(self):
        # A session that names GNOME and a bus that is not there: the module
        # is loaded, finds no service, and changeres goes on to RandR.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_CURRENT_DESKTOP": "GNOME",
               "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus", "LD_DEBUG": "files"}
        result = package.run(self.path("bin/changeres"), "list", env=env, check=False)
        loaded = {os.path.realpath(path) for path in re.findall(r"file=(\S+) \[\d+\];\s+dynamically loaded",
                                                                  result.stderr)}
        self.assertEqual(loaded, {os.path.realpath(self.path(f"{package.module_folder()}/display-gnome.so"))})

    def test_changeres_loads_the_wayland_module_from_the_package_in_a_wayland_session(self):
        # A Wayland display that is not there: the module is loaded, reaches
        # no compositor, and changeres goes on to RandR.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": "/nonexistent",
               "WAYLAND_DISPLAY": "wayland-nonexistent", "LD_DEBUG": "files"}
        result = package.run(self.path("bin/changeres"), "list", env=env, check=False)
        loaded = {os.path.realpath(path) for path in re.findall(r"file=(\S+) \[\d+\];\s+dynamically loaded",
                                                                  result.stderr)}
        self.assertEqual(loaded, {os.path.realpath(self.path(f"{package.module_folder()}/display-wayland.so"))})

    def test_the_programs_are_executable_by_all(self):
        for program in package.PROGRAMS:
            with self.subTest(program):
                mode = os.stat(self.path(f"bin/{program}")).st_mode
                self.assertEqual(stat.S_IMODE(mode), 0o755)

    def test_each_png_icon_has_the_size_of_its_folder(self):
        for size in package.ICON_SIZES:
            with self.subTest(size=size):
                self.assertEqual(png_size(self.path(f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")),
                                 (size, size))

    def test_the_desktop_entry_is_valid_and_names_what_is_installed(self):
        entry = self.path(f"share/applications/{APP_ID}.desktop")
        result = package.run("desktop-file-validate", entry, check=False)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(entry)
        keys = parser["Desktop Entry"]
        self.assertEqual(keys["Icon"], APP_ID)
        self.assertTrue(os.access(self.path(f"bin/{keys['Exec']}"), os.X_OK))
        self.assertEqual(keys["TryExec"], keys["Exec"])
        # The window's class, which the desktop matches with the entry, is the program's name.
        self.assertEqual(keys["StartupWMClass"], "change-resolution")

    def test_the_metainfo_names_the_desktop_entry_and_the_programs(self):
        component = ElementTree.parse(self.path(f"share/metainfo/{APP_ID}.metainfo.xml")).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), f"{APP_ID}.desktop")
        self.assertEqual(sorted(binary.text for binary in component.iter("binary")), sorted(package.PROGRAMS))
        self.assertEqual(component.findtext("project_license"), "MIT")
        self.assertEqual(component.findtext("metadata_license"), "CC0-1.0")

    def test_the_screenshot_in_the_metainfo_is_the_one_checked_in(self):
        component = ElementTree.parse(self.path(f"share/metainfo/{APP_ID}.metainfo.xml")).getroot()
        image = component.find("screenshots/screenshot/image")
        homepage = component.findtext("url[@type='homepage']")
        self.assertTrue(image.text.startswith(homepage), image.text)
        checked_in = os.path.join(package.SOURCE_DIR, "packaging", image.text[len(homepage):])
        self.assertEqual(png_size(checked_in), (int(image.get("width")), int(image.get("height"))))

    def test_the_copyright_file_is_machine_readable_and_mit(self):
        with open(self.path("share/doc/change-resolution/copyright")) as copyright_file:
            text = copyright_file.read()
        self.assertTrue(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"))
        self.assertRegex(text, r"(?m)^Files: \*\nCopyright: \d{4} The Change Resolution authors\nLicense: MIT$")

    def test_gzipped_files_carry_no_name_or_time(self):
        for relative in ("share/man/man1/change-resolution.1.gz", "share/man/man1/changeres.1.gz",
                         "share/doc/change-resolution/changelog.gz"):
            with self.subTest(relative), open(self.path(relative), "rb") as compressed:
                header = compressed.read(10)
                flags, mtime = header[3], struct.unpack("<I", header[4:8])[0]
                self.assertEqual((flags & 0x08, mtime), (0, 0))


class OneVersionEverywhere(unittest.TestCase):
    """The project's version is the package's, the changelog's latest, the
    metainfo's latest release, the man pages' and what changeres --version says."""

    def test_all_agree(self):
        root = package.root()
        with gzip.open(os.path.join(root, "usr/share/doc/change-resolution/changelog.gz"), "rt") as changelog:
            changelog_version = re.match(r"change-resolution \((\S+)\)", changelog.readline()).group(1)
        component = ElementTree.parse(os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")).getroot()
        versions = {
            "package": package.field("Version"),
            "changelog": changelog_version,
            "metainfo": component.find("releases/release").get("version"),
            "changeres --version": package.run(os.path.join(root, "usr/bin/changeres"), "--version").stdout.split()[-1],
        }
        for page in package.PROGRAMS:
            with gzip.open(os.path.join(root, f"usr/share/man/man1/{page}.1.gz"), "rt") as man_page:
                versions[f"{page}(1)"] = re.search(r'^\.TH .*"Change Resolution (\S+)"', man_page.read(), re.M).group(1)
        self.assertEqual(versions, dict.fromkeys(versions, package.project_version()))


if __name__ == "__main__":
    unittest.main()
