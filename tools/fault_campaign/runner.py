# SPDX-FileCopyrightText: 2026 Yelk ISP developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a plan's steps with the real programs: for each step a fresh
yelkisp-chipsim on a pty (its flash filled with what the chip should hold by
then), the CLI against it, then the simulator stopped and its flash dump and
counts read back.

Each child is reaped with os.wait4 so that its CPU time is known; a watchdog
kills a CLI that outlives the run's time limit, and that step is a hang.
"""
import os
import signal
import subprocess
import threading
import time
from dataclasses import dataclass, field

SIM_READY_S = 10.0  # the simulator prints its device once the pty is up
SIM_STOP_S = 10.0   # and writes its dump promptly when told to stop


@dataclass
class StepResult:
    sim_command: list
    cli_command: list
    link: str
    stdout: list = field(default_factory=list)
    stderr: list = field(default_factory=list)
    exit: int = None
    hang: bool = False
    killed: bool = False       # the simulator was stopped while the CLI ran
    after_kill_s: float = 0.0  # how long the CLI ran on after that
    wall_s: float = 0.0
    cpu_s: float = 0.0
    dump: bytes = None
    report: dict = field(default_factory=dict)
    sim_problem: str = ""      # the simulator did not start, stop or write its files
    sim_errors: list = field(default_factory=list)


class Programs:
    def __init__(self, build):
        self.sim = os.path.join(build, "tools", "chipsim", "yelkisp-chipsim")
        self.cli = os.path.join(build, "yelkisp-cli")

    def missing(self):
        return [path for path in (self.sim, self.cli) if not os.access(path, os.X_OK)]


def _reap(process):
    """Waits for the child; returns its exit code and CPU seconds."""
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, usage.ru_utime + usage.ru_stime


def _signal(process, number):
    if process.returncode is None:
        try:
            os.kill(process.pid, number)
        except ProcessLookupError:
            pass


def _collect(stream, into, on_line=None):
    for raw in stream:
        into.append(raw.decode("utf-8", "replace").rstrip("\r\n"))
        if on_line:
            on_line(len(into))
    stream.close()


def _start_sim(command):
    sim = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    ready = []
    reader = threading.Thread(target=lambda: ready.append(sim.stdout.readline()), daemon=True)
    reader.start()
    reader.join(SIM_READY_S)
    err_lines = []
    threading.Thread(target=_collect, args=(sim.stderr, err_lines), daemon=True).start()
    return sim, bool(ready and ready[0].strip()), err_lines


def _stop_sim(sim, result):
    _signal(sim, signal.SIGTERM)
    timer = threading.Timer(SIM_STOP_S, lambda: _signal(sim, signal.SIGKILL))
    timer.start()
    code, _ = _reap(sim)
    timer.cancel()
    if code != 0:
        result.sim_problem = result.sim_problem or f"the simulator ended with status {code}"


def _read_files(work, result):
    try:
        with open(os.path.join(work, "dump.bin"), "rb") as f:
            result.dump = f.read()
        with open(os.path.join(work, "report.txt"), encoding="utf-8") as f:
            result.report = dict(line.strip().split("=", 1) for line in f if "=" in line)
    except OSError as error:
        result.sim_problem = result.sim_problem or f"no dump or report: {error}"


class _ChipStopper:
    """Stops the simulator a set time after the CLI printed a given line."""

    def __init__(self, kill, sim, result):
        self.kill, self.sim, self.result = kill, sim, result
        self.cli = None
        self.timer = None
        self.stopped_at = None

    def on_line(self, count):
        if self.kill and count == self.kill.after_line:
            self.timer = threading.Timer(self.kill.delay_s, self._stop)
            self.timer.start()

    def _stop(self):
        self.stopped_at = time.monotonic()
        self.result.killed = self.cli.returncode is None
        _signal(self.sim, signal.SIGTERM)

    def cancel(self):
        if self.timer:
            self.timer.cancel()


def _run_cli(command, kill, sim, result, deadline):
    """Runs the CLI; stops the simulator when the step's kill comes due and
    kills the CLI itself when it outlives the deadline (a hang)."""
    stopper = _ChipStopper(kill, sim, result)
    cli = stopper.cli = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE)
    started = time.monotonic()
    readers = [threading.Thread(target=_collect, args=(cli.stdout, result.stdout, stopper.on_line), daemon=True),
               threading.Thread(target=_collect, args=(cli.stderr, result.stderr), daemon=True)]
    for reader in readers:
        reader.start()

    def overdue():
        result.hang = True
        _signal(cli, signal.SIGKILL)

    watchdog = threading.Timer(max(deadline - started, 0.0), overdue)
    watchdog.start()
    result.exit, result.cpu_s = _reap(cli)
    ended = time.monotonic()
    watchdog.cancel()
    stopper.cancel()
    result.wall_s = ended - started
    if result.killed:
        result.after_kill_s = ended - stopper.stopped_at
    for reader in readers:
        reader.join(5.0)


def _prepare(programs, base, plan, faults, fill, baud):
    """The step directory, its fill file and the simulator's command line."""
    os.makedirs(base, exist_ok=True)
    fill_path, link = os.path.join(base, "fill.bin"), os.path.join(base, "chip")
    with open(fill_path, "wb") as f:
        f.write(fill)
    command = [programs.sim, "--chip", str(plan.chip), "--link", link, "--fill-file", fill_path,
               "--dump", os.path.join(base, "dump.bin"), "--report", os.path.join(base, "report.txt"),
               "--baud", str(baud)] + faults.options()
    return link, command


def _cli_command(programs, work, plan, step, link):
    return [programs.cli] + step.cli_args(os.path.join(work, f"image.{plan.file_kind}"), link, plan.chip_argument)


def run_step(programs, work, plan, number, step, fill, baud, deadline):
    """Runs one step against a simulator of its own whose flash starts as
    `fill`; the result carries that simulator's dump and counts."""
    base = os.path.join(work, f"step{number}")
    link, sim_command = _prepare(programs, base, plan, step.faults, fill, baud)
    result = StepResult(sim_command, _cli_command(programs, work, plan, step, link), link)
    sim, ready, result.sim_errors = _start_sim(sim_command)
    if not ready:
        result.sim_problem = "the simulator did not come up"
    else:
        _run_cli(result.cli_command, step.kill, sim, result, deadline)
    _stop_sim(sim, result)
    _read_files(base, result)
    return result


def run_session(programs, work, plan, baud, deadline):
    """Runs the steps one after another against one simulator; only the
    last result carries its dump and counts."""
    base = os.path.join(work, "session")
    link, sim_command = _prepare(programs, base, plan, plan.steps[0].faults, plan.fill, baud)
    sim, ready, sim_errors = _start_sim(sim_command)
    results = []
    for step in plan.steps:
        result = StepResult(sim_command, _cli_command(programs, work, plan, step, link), link)
        result.sim_errors = sim_errors
        results.append(result)
        if not ready:
            result.sim_problem = "the simulator did not come up"
            break
        _run_cli(result.cli_command, step.kill, sim, result, deadline)
        if result.hang or step.kill:
            break
    _stop_sim(sim, results[-1])
    _read_files(base, results[-1])
    return results


def write_image_file(work, plan):
    with open(os.path.join(work, f"image.{plan.file_kind}"), "wb") as f:
        f.write(plan.file_bytes)
