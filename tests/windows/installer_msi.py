"""The Windows installer under Wine on a private X server: msiexec installs
the programs into Program Files with a Start-menu shortcut and an entry in
Add or Remove Programs (read back from the registry), the installed programs
run, a newer version replaces the older one, and the uninstall leaves nothing
behind.

Besides wine_programs' environment, the build passes CHANGE_RESOLUTION_MSI
(the installer) and CHANGE_RESOLUTION_NEWER_MSI (the same files as a newer
version)."""

import glob
import os
import re
import subprocess
import unittest

from programs import wait_until
from window import Window
from wine_programs import WINE_RUN, WinePrefix

MSI = os.environ["CHANGE_RESOLUTION_MSI"]
NEWER_MSI = os.environ["CHANGE_RESOLUTION_NEWER_MSI"]
NAME = "Change Resolution"
PUBLISHER = "The Change Resolution authors"
FILES = {"change-resolution.exe", "changeres.exe", "README.md", "LICENSE"}
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKLM\Software\Classes\Installer\Products"


def version_of(msi):
    return re.search(r"-(\d+\.\d+\.\d+)", os.path.basename(msi)).group(1)


class InstallerTest(unittest.TestCase):
    def setUp(self):
        self.prefix = WinePrefix()
        self.addCleanup(self.prefix.close)
        # Wine's menu builder would copy the Start-menu shortcut into the
        # Linux user's own menus and icons, and keep a note of it in Wine's
        # part of the registry: it is turned off in this prefix.
        off = self.wine("reg", "add", r"HKCU\Software\Wine\DllOverrides", "/v", "winemenubuilder.exe", "/d", "",
                        "/f")
        self.assertEqual(off.returncode, 0, off.stderr)
        # Added last, run first: the prefix's server ends before its files go.
        self.addCleanup(self.end_wine_server)
        self.drive_c = os.path.join(self.prefix.path, "drive_c")
        self.folder = os.path.join(self.drive_c, "Program Files", NAME)

    def end_wine_server(self):
        subprocess.run(["wineserver", "-k"], env=self.prefix.env, check=False)
        subprocess.run(["wineserver", "-w"], env=self.prefix.env, check=False, timeout=60)

    def wine(self, *args, timeout=120):
        return subprocess.run([WINE_RUN, *args], env=self.prefix.env, capture_output=True, text=True,
                              errors="replace", timeout=timeout)

    def msiexec(self, action, msi):
        run = self.wine("msiexec", action, msi, "/qn")
        self.assertEqual(run.returncode, 0, "msiexec %s %s: %s" % (action, msi, run.stderr))

    def registry(self, key):
        """Every subkey of key, as {subkey: {value name: value}}; {} when
        there is no such key."""
        run = self.wine("reg", "query", key, "/s")
        keys, current = {}, None
        for line in run.stdout.replace("\r", "").splitlines():
            if line.startswith("HKEY_"):
                current = keys.setdefault(line, {})
            elif current is not None and line.startswith("    "):
                name, _, value = line.strip().partition("    ")
                current[name] = value.strip().partition("    ")[2]
        return keys

    def our_entries(self):
        return {key: values for key, values in self.registry(UNINSTALL).items()
                if values.get("DisplayName") == NAME}

    def shortcuts(self):
        return [path for path in glob.glob(os.path.join(self.drive_c, "**", "Start Menu", "**", "*.lnk"),
                                           recursive=True) if NAME in os.path.basename(path)]

    def assert_installed(self, version):
        self.assertEqual(set(os.listdir(self.folder)), FILES)

        entries = self.our_entries()
        self.assertEqual(len(entries), 1, entries)
        entry = next(iter(entries.values()))
        self.assertEqual(entry["DisplayVersion"], version)
        self.assertEqual(entry["Publisher"], PUBLISHER)
        self.assertRegex(entry["UninstallString"], r"(?i)^msiexec\.exe /x\{[0-9A-F-]{36}\}$")
        # Add or Remove Programs shows the icon that the installer registered
        # with the product.
        products = [values for values in self.registry(PRODUCTS).values() if values.get("ProductName") == NAME]
        self.assertEqual(len(products), 1, products)
        icon = self.unix_path(products[0]["ProductIcon"])
        self.assertTrue(os.path.isfile(icon), icon)
        with open(icon, "rb") as ico:
            self.assertEqual(ico.read(4), b"\0\0\1\0", "an icon file")

        shortcuts = self.shortcuts()
        self.assertEqual(len(shortcuts), 1, shortcuts)
        with open(shortcuts[0], "rb") as lnk:
            link = lnk.read()
        target = r"C:\Program Files\Change Resolution\change-resolution.exe"
        self.assertIn(target.encode(), link, "the shortcut starts the installed window's program")
        self.assertIn(products[0]["ProductIcon"].encode("utf-16-le"), link, "the shortcut has the program's icon")

    def unix_path(self, windows_path):
        run = self.wine("winepath", "-u", windows_path)
        return run.stdout.strip()

    def test_installs_the_programs_the_shortcut_and_the_uninstall_entry(self):
        self.msiexec("/i", MSI)
        self.assert_installed(version_of(MSI))

    def test_the_installed_programs_run(self):
        self.msiexec("/i", MSI)
        changeres = self.wine(os.path.join(self.folder, "changeres.exe"), "list", "--plain")
        self.assertEqual(changeres.returncode, 0, changeres.stderr)
        self.assertEqual(changeres.stdout.replace("\r\n", "\n").splitlines(), self.prefix.oracle()["modes"])

        window = subprocess.Popen([WINE_RUN, os.path.join(self.folder, "change-resolution.exe")],
                                  env=self.prefix.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: window.poll() is None and window.kill())
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % NAME],
                               capture_output=True, text=True, timeout=60)
        Window(found.stdout.split()[0]).close()
        self.assertEqual(window.wait(timeout=30), 0)

    def test_a_newer_version_replaces_the_older(self):
        self.msiexec("/i", MSI)
        older = set(self.our_entries())
        self.msiexec("/i", NEWER_MSI)
        self.assert_installed(version_of(NEWER_MSI))
        self.assertNotEqual(set(self.our_entries()), older, "the newer version has a product code of its own")

    def test_the_uninstall_leaves_nothing_behind(self):
        self.msiexec("/i", MSI)
        product_keys = set(self.our_entries())
        self.msiexec("/x", MSI)

        self.assertFalse(os.path.exists(self.folder), os.listdir(self.folder) if os.path.isdir(self.folder) else "")
        self.assertEqual(self.shortcuts(), [])
        self.assertEqual(self.our_entries(), {})
        self.assertEqual(self.registry(r"HKLM\Software\Change Resolution"), {})
        installer_cache = os.path.join(self.drive_c, "windows", "Installer")
        self.assertEqual([name for name in os.listdir(installer_cache) if name.startswith("{")], [])
        # What the registry holds once Wine has written it out: no name of
        # ours, and no product code of this install.
        self.end_wine_server()
        codes = [key.rsplit("\\", 1)[1] for key in product_keys]
        for hive in glob.glob(os.path.join(self.prefix.path, "*.reg")):
            with open(hive, encoding="utf-8", errors="replace") as text:
                content = text.read()
            for left in [NAME, "change-resolution", *codes]:
                self.assertFalse(left.lower() in content.lower(), "%s in %s" % (left, os.path.basename(hive)))


if __name__ == "__main__":
    unittest.main()
