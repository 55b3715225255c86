"""What the benchmarks share: where things are, how a run is measured, and how a result is told.

A benchmark compares two runs on the same machine in the same minute and prints their ratio. It
exits 1 when it misses its goal. RUX_BUILD names the build folder, RUX_TEST_DATA the recordings.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(os.environ.get("RUX_BUILD", ROOT / "build"))
DATA = Path(os.environ.get("RUX_TEST_DATA", ROOT.parent / "shared" / "data"))
RUX = BUILD / "rux"

# The benchmarks end RUX with Ctrl-C, as its users do. A script's background jobs start with SIGINT
# ignored, and RUX keeps ignored what was ignored at its start: so its runs here take it again.
signal.signal(signal.SIGINT, signal.default_int_handler)


@dataclass
class Usage:
    wall: float  # [s]
    cpu: float  # user and system [s]; less disturbed by other work than the wall time
    memory: float  # peak resident size [MB]

    def __str__(self):
        return f"{self.wall:6.2f} s wall {self.cpu:6.2f} s CPU {self.memory:6.1f} MB"


def recordings(station):
    """The folder of a station's recordings. Without it nothing can be measured: the benchmark says
    so and exits 1."""
    folder = DATA.resolve() / station
    if not folder.is_dir():
        sys.exit(f"skipped: there is no {folder}: set RUX_TEST_DATA")
    return folder


def work_folder():
    """A temporary folder for a `with` statement."""
    return tempfile.TemporaryDirectory(prefix="rux-bench-")


def rux_command(folder, keys, *arguments):
    """The program without a window, with the default settings but for `keys`."""
    command = [RUX, "--nw", "--conf", Path(folder) / "rux.conf", *arguments]
    for key, value in keys.items():
        command += ["--key", key, value]
    return list(map(str, command))


def measure(command, runs=1):
    """Runs a command to its end, and gives the usage of the run that took least CPU time."""
    return min((_measure_once(command) for _ in range(runs)), key=lambda usage: usage.cpu)


def _measure_once(command):
    with tempfile.TemporaryFile() as errors:
        start = time.monotonic()
        process = subprocess.Popen(list(map(str, command)), stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - start
        if status != 0:
            errors.seek(0)
            sys.exit(f"{command[0]} failed: {errors.read().decode(errors='replace')[-2000:]}")
    return Usage(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024)


def conclude(*goals):
    """Prints each (text, whether it was met), and exits."""
    conclude_each(goals)


def conclude_each(goals):
    """The same for goals that a generator gives one by one."""
    missed = False
    for text, met in goals:
        print(f"{'ok    ' if met else 'MISSED'} {text}", flush=True)
        missed |= not met
    sys.exit(int(missed))
