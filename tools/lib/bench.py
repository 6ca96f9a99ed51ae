"""What the benchmarks (tools/bench-*) share: the CPUs they pin the display
server and its clients to, and how they run again on a private test display
of their own (tools/test-display). From a shell script:

    python3 tools/lib/bench.py choose [SERVER_CPU|-] [OTHER_CPU|-]   prints "SERVER OTHER SPARE" ("-" for none)
    python3 tools/lib/bench.py core CPU                              prints the CPU's core, "package.core"

and tools/lib/bench.sh for the test display.
"""

import os
import subprocess
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
# Set in the run on the test display; tools/lib/bench.sh sets it too.
ON_TEST_DISPLAY = "BENCH_ON_TEST_DISPLAY"


def core_of(cpu):
    """The physical core a CPU is a thread of, as "package.core"."""
    topology = f"/sys/devices/system/cpu/cpu{cpu}/topology"
    try:
        with open(f"{topology}/physical_package_id") as package, open(f"{topology}/core_id") as core:
            return f"{package.read().strip()}.{core.read().strip()}"
    except OSError:
        return str(cpu)


def choose_cpus(server_cpu=None, other_cpu=None):
    """(the server's CPU, another core's CPU or None, a third CPU for the
    benchmark itself or None): by default the last CPU this process may run
    on, and the last of another core."""
    allowed = sorted(os.sched_getaffinity(0))
    server = server_cpu if server_cpu is not None else allowed[-1]
    others = [cpu for cpu in reversed(allowed) if core_of(cpu) != core_of(server)]
    other = other_cpu if other_cpu is not None else (others[0] if others else None)
    spare = [cpu for cpu in others if cpu != other]
    return server, other, (spare[0] if spare else None)


def on_test_display():
    """Whether this is the run on the test display."""
    return bool(os.environ.get(ON_TEST_DISPLAY))


def run_on_test_display(script, arguments, wrappers=(), environment=None):
    """Runs the Python script again with the same arguments on a private test
    display of its own, inside the wrapper commands (a session bus, a GNOME
    session); its exit status."""
    environment = dict(os.environ if environment is None else environment, **{ON_TEST_DISPLAY: "1"})
    command = [os.path.join(TOOLS, "test-display"), "run", *wrappers, sys.executable, os.path.realpath(script),
               *arguments]
    return subprocess.run(command, env=environment).returncode


def main(arguments):
    if len(arguments) >= 1 and arguments[0] == "choose":
        given = [None if value in ("", "-") else int(value) for value in (arguments[1:] + ["-", "-"])[:2]]
        print(*("-" if cpu is None else cpu for cpu in choose_cpus(*given)))
    elif len(arguments) == 2 and arguments[0] == "core":
        print(core_of(int(arguments[1])))
    else:
        sys.exit(__doc__.strip())


if __name__ == "__main__":
    main(sys.argv[1:])
