# SPDX-FileCopyrightText: 2026 Yelk ISP developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Sets a step's result against its prediction and against the chip.

Two kinds of checks, kept apart on purpose:
  - claims: every success message the CLI printed must be backed by the flash
    dump itself (independent of the model): after a verify success the flash
    is the image; after program, the flash it started with (or erased flash)
    with the image's zero bits cleared; after erase or blank, all 0xFF;
  - prediction: stdout, stderr, exit status, flash and the simulator's counts
    are those worked out before the step ran.
"""
ERASED = 0xFF

HIGH_CPU_SHARE = 0.20  # a CLI waiting on a silent line should sleep

# Failure classes, worst first; a step counts in the first that applies.
FALSE_SUCCESS = "false success"
HANG = "hang"
WRONG_MESSAGE = "wrong message"
FLASH_OFF = "flash off prediction"
LINK_OFF = "link off prediction"
SIM_FAULT = "simulator fault"
FAILING_CLASSES = [FALSE_SUCCESS, HANG, WRONG_MESSAGE, FLASH_OFF, LINK_OFF, SIM_FAULT]


class Verdict:
    def __init__(self):
        self.problem = None   # one of FAILING_CLASSES, or None
        self.detail = ""
        self.successes_backed = 0
        self.expected_failure = False
        self.waited = False   # the step waited on a silent line
        self.cpu_share = 0.0

    def fail(self, problem, detail):
        if self.problem is None or FAILING_CLASSES.index(problem) < FAILING_CLASSES.index(self.problem):
            self.problem, self.detail = problem, detail


def _and(a, b):
    return (int.from_bytes(a, "big") & int.from_bytes(b, "big")).to_bytes(len(a), "big")


def _first_difference(a, b):
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), None)


def _erased_or_image(dump, image):
    return all(d == ERASED or d == i for d, i in zip(dump, image))


def check_claims(step, texts, stdout, dump, image, before, verdict):
    """Every success message against the flash the chip holds."""
    claims = {texts.Erased: "erase", texts.Programmed: "program", texts.VerifyPassed: "verify", texts.Blank: "blank"}
    said = [claims[line] for line in stdout if line in claims]
    if not said:
        return
    if dump is None or len(dump) != len(image):
        verdict.fail(SIM_FAULT, "success printed but the simulator left no flash dump of the chip's size")
        return
    blank = bytes([ERASED]) * len(dump)
    erased = "erase" in said
    wants = []
    if "verify" in said:
        wants.append(("verify", image))
    if "program" in said:
        wants.append(("program", _and(blank if erased else before, image)))
    if erased and "program" not in said and "program" in step.operations():
        if not _erased_or_image(dump, image):
            verdict.fail(FALSE_SUCCESS, "erase claimed, but the flash holds bytes neither erased nor the image's")
            return
    elif erased and "program" not in said:
        wants.append(("erase", blank))
    if "blank" in said:
        wants.append(("blank", blank))
    for claim, want in wants:
        if dump != want:
            at = _first_difference(dump, want)
            verdict.fail(FALSE_SUCCESS, f"{claim} claimed, but the flash differs at {at:05X}: "
                                        f"{dump[at]:02X}, expected {want[at]:02X}")
            return
    verdict.successes_backed += len(said)


def lost_port_line(texts, device):
    """What a CLI that lost its port prints on stderr before it exits with 1."""
    return texts.PortLostMidRun.replace("%s", device)


def _allowed_outcomes(step, texts, device, killed):
    """(stdout, stderr, exit) the step may end with. A step whose chip was
    stopped may also end at once with the lost port, after any of the lines
    it had printed by then."""
    p = step.prediction
    yield p.stdout, p.stderr, p.exit
    if not killed:
        return
    lines = p.stdout[:len(p.stdout) - len(p.closing(len(p.operations)))]
    starts = {op.lines[0] for op in p.operations}
    for cut in range(step.kill.after_line, len(lines) + 1):
        started = sum(1 for line in lines[:cut] if line in starts)
        yield lines[:cut] + p.closing(started), [lost_port_line(texts, device)], 1


def check_outcome(step, texts, result, verdict):
    got = (result.stdout, result.stderr, result.exit)
    allowed = list(_allowed_outcomes(step, texts, result.link, result.killed))
    if got in [tuple(a) for a in allowed]:
        return True
    want = allowed[0]
    verdict.fail(WRONG_MESSAGE, f"expected exit {want[2]}, stdout {want[0][-2:]}, stderr {want[1]}; "
                                f"got exit {result.exit}, stdout {result.stdout[-2:]}, stderr {result.stderr[-2:]}")
    return False


def check_prediction(step, result, verdict):
    p = step.prediction
    if result.dump is not None and result.dump != p.flash:
        at = _first_difference(result.dump, p.flash)
        where = f"{at:05X}: {result.dump[at]:02X}, expected {p.flash[at]:02X}" if at is not None else "size"
        verdict.fail(FLASH_OFF, f"flash differs at {where}")
    counts = {name: int(result.report.get(name, -1)) for name in p.chip_counts}
    want = p.chip_counts
    if counts != want:
        said = [line for line in result.sim_errors if "violation" in line][:1]
        verdict.fail(LINK_OFF, f"simulator counted {counts}, expected {want} {' '.join(said)}")


def ending(texts, result):
    """A short name for how a step ended, for the campaign's tally."""
    if result.hang:
        return "hang"
    if result.exit == 0:
        return "success"
    if result.stderr == [lost_port_line(texts, result.link)]:
        return "port lost"
    if result.stderr == [texts.ChipStalled]:
        return "stalled"
    # the command line's own closing lines say nothing of how the engine ended
    said = [line for line in result.stdout
            if not line.startswith((texts.StepsRun, texts.ChipFirstDifferingBlock))]
    last = said[-1] if said else ""
    named = {"NoResponse": "time-out", "TooManyErrors": "too many errors", "VerifyFailed": "verify failed",
             "NotBlankAt": "not blank", "ProgramErrorAt": "program error", "NotErasedAt": "not erased",
             "AddressOutsideChip": "outside chip"}
    for name, kind in named.items():
        if last.startswith(getattr(texts, name).split("%")[0]):
            return kind
    if last.startswith(texts.counter_formats[-1].split("%")[0]):
        return "counter report"
    return "other"


def judge_step(step, texts, result, image, before, dumped=True):
    """`before` is the flash the step began with; `dumped` is false for a
    session's earlier steps, whose flash no dump shows."""
    verdict = Verdict()
    if result.sim_problem:
        verdict.fail(SIM_FAULT, result.sim_problem)
    if result.hang:
        verdict.fail(HANG, f"the CLI ran {result.wall_s:.1f} s and was killed")
    if dumped:
        check_claims(step, texts, result.stdout, result.dump, image, before, verdict)
    if result.hang:
        return verdict
    outcome_right = check_outcome(step, texts, result, verdict)
    if dumped and not result.killed:
        check_prediction(step, result, verdict)
    verdict.waited = step.prediction.timed_out and not result.killed
    verdict.cpu_share = result.cpu_s / result.wall_s if result.wall_s > 0 else 0.0
    verdict.expected_failure = outcome_right and result.exit != 0 and verdict.problem is None
    return verdict
