# SPDX-FileCopyrightText: 2026 Yelk ISP developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A run's plan, drawn from its own seeded generator: the chip, the image and
its file, the flash the chip starts with, the CLI steps, each step's fault
mix (one mix for a session, whose steps all meet one simulator), and the
outcome of every step worked out in advance.

Each run draws from Random(f"{seed}:{index}"), so one run is reproduced
alone (--only) exactly as it was drawn within the whole campaign.
"""
import random
from dataclasses import dataclass, field

from . import images
from .model import (BLANK, ERASE, LYING_STATUSES, PROGRAM, VERIFY, COMMAND_OF, BootLoader, Faults,
                    StepPrediction, predict_step)

SESSION_RUN_SHARE = 0.3   # runs whose steps all meet one simulator, as on a production line
TIMEOUT_RUN_SHARE = 0.12  # runs with one step that waits out the 8 s reply time-out
KILL_RUN_SHARE = 0.08     # runs whose last step loses its chip mid-run
MAX_STEP_SECONDS = 8.0    # a fault mix whose transfer would take longer is drawn again
MAX_STEP_FRAMES = 6000
SECONDS_PER_FRAME = 0.0008  # one unpaced exchange over a pty, measured
SPLIT_PAUSES_S = 0.010      # a split reply's two 5 ms pauses

# Statuses a fault may make the chip answer with; those that would claim
# success without the work are left out per command.
WRONG_STATUSES = [0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x55, 0xFF]


@dataclass
class Kill:
    after_line: int   # stop the simulator once the CLI printed this many lines ...
    delay_s: float    # ... and this long after


@dataclass
class Step:
    command: str  # program, verify, erase, blank
    erase: bool = False
    verify: bool = False
    faults: Faults = field(default_factory=Faults)
    kill: Kill = None
    prediction: StepPrediction = None

    def operations(self):
        if self.command != "program":
            return [self.command]
        return ["erase"] * self.erase + ["program"] + ["verify"] * self.verify

    def cli_args(self, file, port, chip_argument):
        args = [self.command] + ([file] if self.command in ("program", "verify") else [])
        args += ["--port", port, "--chip", chip_argument]
        if self.command != "program":
            return args
        # program erases and verifies unless told not to
        return args + ["--erase" if self.erase else "--no-erase", "--verify" if self.verify else "--no-verify"]

    def describe(self):
        flags = "".join([" --erase"] * self.erase + [" --verify"] * self.verify)
        faults = " ".join(self.faults.options()) or "no faults"
        kill = f", simulator stopped {self.kill.delay_s * 1000:.0f} ms after line {self.kill.after_line}" \
            if self.kill else ""
        return f"{self.command}{flags} [{faults}{kill}]"


@dataclass
class RunPlan:
    index: int
    chip: int
    chip_argument: str  # how the CLI is told the chip: its number or its name
    image_kind: str
    image: bytes
    file_kind: str  # hex or bin
    file_bytes: bytes
    fill_kind: str
    fill: bytes
    steps: list
    session: bool  # one simulator for all steps, with one fault mix

    def describe(self):
        session = ", one simulator for all steps" if self.session else ""
        return (f"chip {self.chip_argument}, {self.image_kind} image in a {self.file_kind} file, "
                f"flash at start: {self.fill_kind}{session}")

    def expected_seconds(self, baud):
        """Transfer and time-outs the steps should take, for the run's time limit."""
        return sum(step.prediction.wait_s + _transfer_seconds(step.prediction, step.faults, baud)
                   for step in self.steps)


def _transfer_seconds(prediction, faults, baud):
    """Unpaced, the exchanges' own cost; paced, the time on the wire."""
    unpaced = prediction.frames * (SECONDS_PER_FRAME + (SPLIT_PAUSES_S if faults.split else 0.0))
    return max(unpaced, prediction.wire_bytes * 10 / baud if baud else 0.0)


def _draw_steps(rng):
    steps = []
    for _ in range(rng.randint(1, 4)):
        command = rng.choices(["program", "verify", "erase", "blank"], weights=[40, 20, 20, 20])[0]
        program = command == "program"
        steps.append(Step(command, erase=program and rng.random() < 0.5, verify=program and rng.random() < 0.5))
    return steps


def _draw_faults(rng, operations):
    """A mix of the faults that do not silence the chip, or none."""
    faults = Faults()
    if rng.random() < 0.3:
        return faults
    faults.short = rng.random() < 0.25
    faults.split = rng.random() < 0.12
    if rng.random() < 0.4:
        faults.bad_crc_every = rng.choice([1, 2, 3, 4, 5, 7, 10, 19, 20, 21, 50, 200])
    if rng.random() < 0.4:
        faults.status3_every = rng.random() < 0.4
        faults.status3_burst = rng.choice([1, 2, 3, 5, 18, 19, 20, 50, 98, 99, 100, 101, 150])
    faults.status6 = rng.random() < 0.1
    if rng.random() < 0.15:
        command = rng.choice([COMMAND_OF[name] for name in operations] + [PROGRAM, VERIFY, ERASE, BLANK])
        faults.status_for[command] = rng.choice([s for s in WRONG_STATUSES if s not in LYING_STATUSES[command]])
    return faults


def _add_silence(rng, faults, prediction):
    """Silence after a frame the step really sends, or a byte dropped from a
    reply it really gets, so that the step waits out the time-out."""
    if prediction.frames < 2 or rng.random() < 0.5:
        faults.drop_byte_reply = rng.randint(1, prediction.replies)
    else:
        faults.silence_after = rng.randint(1, prediction.frames - 1)  # the next frame goes unanswered


def _predict_with_faults(rng, step, silent, context, flash, baud):
    """Draws fault mixes until one costs at most a little more than the step
    without faults (on a paced line) or MAX_STEP_SECONDS (unpaced)."""
    step.faults = Faults()
    clean = predict_step(step, *context, flash)
    budget = max(MAX_STEP_SECONDS, 1.5 * _transfer_seconds(clean, step.faults, baud))
    for _ in range(20):
        step.faults = _draw_faults(rng, step.operations())
        prediction = predict_step(step, *context, flash)
        if silent:
            _add_silence(rng, step.faults, prediction)
            prediction = predict_step(step, *context, flash)
        if prediction.frames <= MAX_STEP_FRAMES and _transfer_seconds(prediction, step.faults, baud) <= budget:
            return prediction
    step.faults = Faults()
    return clean


def _predict_session(steps, faults, context, fill, baud):
    """Predicts the steps in turn against one simulator; returns the cost."""
    texts, counters, last_address, _ = context
    chip = BootLoader(last_address, faults, fill, counters)
    for step in steps:
        step.faults = faults
        step.prediction = predict_step(step, *context, fill, chip)
    return sum(_transfer_seconds(step.prediction, faults, baud) for step in steps)


def _draw_session(rng, steps, silent, context, fill, baud):
    """A fault mix for a whole session, drawn as for a single step. Silence
    would silence every later step as well, so a session's time-out comes
    from a dropped byte alone."""
    budget = max(MAX_STEP_SECONDS * len(steps), 1.5 * _predict_session(steps, Faults(), context, fill, baud))
    operations = [name for step in steps for name in step.operations()]
    for _ in range(20):
        faults = _draw_faults(rng, operations)
        cost = _predict_session(steps, faults, context, fill, baud)
        if silent:
            faults.drop_byte_reply = rng.randint(1, steps[-1].prediction.chip_counts["replies"])
            cost = _predict_session(steps, faults, context, fill, baud)
        if sum(step.prediction.frames for step in steps) <= MAX_STEP_FRAMES and cost <= budget:
            return
    _predict_session(steps, Faults(), context, fill, baud)


def _plant_lie(step, context, flash):
    """A chip that claims its first operation succeeded without doing it."""
    command = COMMAND_OF[step.operations()[0]]
    step.faults = Faults(status_for={command: min(LYING_STATUSES[command])})
    return predict_step(step, *context, flash)


def _draw_kill(rng, step, baud):
    """Stop the simulator while one of the step's operations runs (or just
    after it ended, when the delay outlasts the operation)."""
    p = step.prediction
    index = rng.randrange(len(p.operations))
    after_line = sum(len(op.lines) for op in p.operations[:index]) + 1
    duration = _transfer_seconds(p, step.faults, baud) * p.operations[index].frames / max(p.frames, 1)
    step.kill = Kill(after_line, rng.uniform(0.0, 1.2 * duration + 0.002))


def _chip_argument(rng, chip, name):
    return rng.choice([str(chip), name, name.lower()])


def draw_run(seed, index, sources, baud=0, plant_lie=False):
    """The run's plan. With `plant_lie` every step's chip lies instead (a
    check of the campaign itself: it must report false successes)."""
    rng = random.Random(f"{seed}:{index}")
    chip = rng.choice(sorted(sources.chips))
    name, size = sources.chips[chip]
    chip_argument = _chip_argument(rng, chip, name)
    image_kind, image = images.draw_image(rng, size, size > images.BANK)
    file_kind = rng.choice(["hex", "bin"])
    file_bytes = images.hex_file(rng, image) if file_kind == "hex" else images.binary_file(image)
    fill_kind, fill = images.draw_fill(rng, image)
    steps = _draw_steps(rng)
    session = rng.random() < SESSION_RUN_SHARE and not plant_lie
    silent_step = rng.randrange(len(steps)) if rng.random() < TIMEOUT_RUN_SHARE else None
    killed = rng.random() < KILL_RUN_SHARE
    context = (sources.texts, sources.counters, size - 1, bytes(image.data))
    if session:
        _draw_session(rng, steps, silent_step is not None, context, fill, baud)
    else:
        flash = fill
        for number, step in enumerate(steps):
            step.prediction = _predict_with_faults(rng, step, number == silent_step, context, flash, baud)
            if plant_lie:
                step.prediction = _plant_lie(step, context, flash)
            flash = step.prediction.flash
    if killed and not plant_lie:
        _draw_kill(rng, steps[-1], baud)
    return RunPlan(index, chip, chip_argument, image_kind, bytes(image.data), file_kind, file_bytes,
                   fill_kind, fill, steps, session)
