"""The software-centre metadata: appstreamcli validates it pedantically, and
composes the unpacked package into a catalogue entry with its icon, as a
software centre's catalogue is made."""

import gzip
import os
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import package
from package import APP_ID

# appstream asks for a lower-case id; the id keeps its capitals, as reverse-DNS
# ids of desktop applications commonly do.
ACCEPTED_HINTS = {"cid-contains-uppercase-letter"}


class AppStream(unittest.TestCase):

    def test_validates_pedantically_without_an_error_a_warning_or_a_note(self):
        # The URLs name the project's home, which the test machine need not reach.
        metainfo = os.path.join(package.root(), "usr", "share", "metainfo", f"{APP_ID}.metainfo.xml")
        result = package.run("appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", metainfo,
                             check=False)
        print(result.stdout + result.stderr)
        self.assertEqual(result.returncode, 0)
        issues = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:")]
        self.assertEqual([line for line in issues if line.split(":")[-1].strip() not in ACCEPTED_HINTS], [])

    def test_composes_a_catalogue_entry_with_its_icons(self):
        with tempfile.TemporaryDirectory() as output:
            result = package.run("appstreamcli", "compose", "--no-net", "--no-color", "--print-report=full",
                                 f"--result-root={output}", "--origin=change-resolution", package.root())
            print(result.stdout + result.stderr)
            self.assertNotRegex(result.stdout, r"(?m)^\s*[EW]:")
            catalogue = os.path.join(output, "usr", "share", "swcatalog", "xml", "change-resolution.xml.gz")
            with gzip.open(catalogue) as xml:
                components = ElementTree.parse(xml).getroot().findall("component")
            self.assertEqual([component.findtext("id") for component in components], [APP_ID])
            icons = {icon.get("width") for icon in components[0].findall("icon[@type='cached']")}
            self.assertTrue({"64", "128"} <= icons, icons)
            for size in ("64x64", "128x128"):
                self.assertTrue(os.path.isfile(os.path.join(output, "usr", "share", "swcatalog", "icons",
                                                            "change-resolution", size, f"{APP_ID}.png")))


if __name__ == "__main__":
    unittest.main()
