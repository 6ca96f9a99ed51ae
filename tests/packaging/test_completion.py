"""Shell completion for changeres, in bash and fish, against the real
changeres on a private X server: the commands, their options, and for "set"
the labels that the display offers, in its order."""

import os
import shlex
import subprocess
import unittest

import package

COMPLETIONS = os.path.join(package.SOURCE_DIR, "packaging", "completions")
COMMANDS = ["list", "current", "set", "displays", "restore"]
TOP_OPTIONS = ["--help", "-h", "--version"]


def shell_env():
    bin_dir = os.environ["CHANGE_RESOLUTION_BIN_DIR"]
    return dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])


def labels():
    """The display's labels, as changeres lists them."""
    return package.run("changeres", "list", "--plain", env=shell_env()).stdout.splitlines()


def bash_candidates(line):
    """What bash offers for the last word of the command line (empty when the
    line ends with a blank)."""
    words = shlex.split(line) + ([""] if line.endswith(" ") else [])
    script = f"""
        source {shlex.quote(os.path.join(COMPLETIONS, "changeres.bash"))}
        COMP_WORDS=({" ".join(shlex.quote(word) for word in words)})
        COMP_CWORD={len(words) - 1}
        COMP_LINE={shlex.quote(line)}
        COMP_POINT=${{#COMP_LINE}}
        _changeres changeres "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}"
        printf '%s\\n' "${{COMPREPLY[@]}}"
    """
    output = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], capture_output=True, text=True,
                            env=shell_env(), timeout=60, check=True).stdout
    return [word for word in output.split("\n") if word]


def fish_candidates(line):
    """What fish offers for the command line, without the descriptions."""
    script = f"source {shlex.quote(os.path.join(COMPLETIONS, 'changeres.fish'))}; complete -C {shlex.quote(line)}"
    output = subprocess.run(["fish", "--no-config", "-c", script], capture_output=True, text=True,
                            env=shell_env(), timeout=60, check=True).stdout
    return [candidate.split("\t")[0] for candidate in output.splitlines()]


class Completion(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.labels = labels()
        assert len(cls.labels) > 1, cls.labels

    def cases(self):
        first = self.labels[0]
        size = first.split(",")[0]
        return [
            ("changeres ", COMMANDS + TOP_OPTIONS),
            ("changeres s", ["set"]),
            ("changeres --v", ["--version"]),
            ("changeres list ", ["--plain", "--json", "--display"]),
            ("changeres current ", ["--json", "--display"]),
            ("changeres displays ", ["--json"]),
            ("changeres list --display ", []),
            ("changeres set ", ["--test", "--display"] + self.labels),
            ("changeres set --test ", ["--test", "--display"] + self.labels),
            (f"changeres set {size}", [label for label in self.labels if label.startswith(size)]),
            ("changeres restore --", ["--output", "--mode", "--refresh"]),
        ]

    def test_bash(self):
        for line, expected in self.cases():
            with self.subTest(line):
                self.assertEqual(bash_candidates(line), expected)

    def test_fish(self):
        for line, expected in self.cases():
            # fish offers options only for a word that starts with a dash, and
            # each candidate once.
            if not line.split(" ")[-1].startswith("-"):
                expected = [word for word in expected if not word.startswith("-")]
            with self.subTest(line):
                self.assertEqual(sorted(fish_candidates(line)), sorted(set(expected)))


if __name__ == "__main__":
    unittest.main()
