# SPDX-FileCopyrightText: 2026 Yelk ISP developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The outcome a CLI step must have, worked out before the step runs.

Two small machines play the step frame by frame: the simulated boot loader
with its fault injection (what yelkisp-chipsim answers to each frame) and the
host's link rules (what a programmer must do with each answer: resend after
a damaged reply or a status 3, give up after too many errors in a row, time
out after 8 s of silence, end with the message a status calls for). The
result is the exact stdout, stderr and exit status of the CLI, the flash the
chip holds afterwards, the simulator's frame and reply counts, and how long
the step waits on time-outs.
"""
from dataclasses import dataclass, field

BLOCK = 128
FULL_REPLY = 134
SHORT_REPLY = 3
FRAME = 136
ERASED = 0xFF

REPLY_TIMEOUT_S = 8.0
RESEND_LIMIT = 100          # status 3 and damaged short replies in a row
BAD_FULL_REPLY_LIMIT = 20   # damaged full replies (counted with the above)

PROGRAM, VERIFY, ERASE, BLANK = 1, 2, 6, 9
COMMAND_OF = {"program": PROGRAM, "verify": VERIFY, "erase": ERASE, "blank": BLANK}

OK, OUTSIDE, RESEND, COUNTERS, PROGRAM_ERROR, ERASE_ERROR = 1, 2, 3, 6, 7, 8
BLANK_OK, NOT_BLANK, SHORT_OK, VERIFY_ERROR = 9, 10, 11, 12

# Statuses by which a chip would claim success without doing the work; a
# fault mix never asks the simulator for them, since no host can tell.
LYING_STATUSES = {PROGRAM: {OK, SHORT_OK}, VERIFY: {OK, SHORT_OK}, ERASE: {OK}, BLANK: {BLANK_OK}}


@dataclass
class Faults:
    """What yelkisp-chipsim is told to do wrong in one step."""
    bad_crc_every: int = 0
    status3_burst: int = 0
    status3_every: bool = False
    silence_after: int = 0
    drop_byte_reply: int = 0
    status6: bool = False
    status_for: dict = field(default_factory=dict)
    short: bool = False
    split: bool = False

    def options(self):
        args = []
        if self.short:
            args.append("--short")
        if self.split:
            args.append("--split-replies")
        if self.bad_crc_every:
            args += ["--bad-crc-every", str(self.bad_crc_every)]
        if self.status3_burst:
            args += ["--status3-burst", str(self.status3_burst),
                     "--status3-scope", "every" if self.status3_every else "first"]
        if self.silence_after:
            args += ["--silence-after", str(self.silence_after)]
        if self.drop_byte_reply == 1:
            args.append("--drop-byte")
        elif self.drop_byte_reply:
            args += ["--drop-byte-reply", str(self.drop_byte_reply)]
        if self.status6:
            args.append("--status6")
        for command, status in sorted(self.status_for.items()):
            args += ["--status-for", f"{command}:{status}"]
        return args


@dataclass
class Reply:
    status: int
    address: int = 0
    accepts: bool = False
    damaged: bool = False
    dropped: bool = False

    def size(self):
        return (SHORT_REPLY if self.status == SHORT_OK else FULL_REPLY) - self.dropped


@dataclass
class _Run:
    active: bool = False
    command: int = 0
    block: int = 0
    accepted: bool = False
    last_was_full: bool = False


class BootLoader:
    """What the simulated chip answers, fault injection included."""

    def __init__(self, last_address, faults, flash, counters):
        self.last = last_address
        self.faults = faults
        self.flash = bytearray(flash)
        self.counters = counters
        self.frames = 0
        self.replies = 0
        self.violations = 0
        self._burst_left = 0
        self._last_frame = None
        self._run = _Run()

    def answer(self, frame):
        """The reply to a frame (command, address, data), or None for silence."""
        self.frames += 1
        if self.faults.silence_after and self.frames > self.faults.silence_after:
            return None
        command, address, _ = frame
        resend = frame == self._last_frame and not self._run.accepted
        block = self._locate(command, address, resend)
        reply = self._decide(frame, resend, block)
        self._last_frame = frame
        self.replies += 1
        reply.damaged = bool(self.faults.bad_crc_every) and self.replies % self.faults.bad_crc_every == 0
        reply.dropped = self.faults.drop_byte_reply == self.replies
        self._note_acceptance(command, reply)
        return reply

    def _locate(self, command, address, resend):
        run = self._run
        if command not in (PROGRAM, VERIFY):
            run.active = False
            return 0
        if resend:
            return run.block
        if address == 0:
            self._run = _Run(True, command)
            return 0
        if not run.active or run.command != command:
            self.violations += 1
            return address
        if not run.accepted:
            self.violations += 1
            return run.block
        following = run.block + BLOCK
        if address != (following + BLOCK if run.last_was_full else following):
            self.violations += 1
        run.block = following
        return following

    def _decide(self, frame, resend, block):
        command, address, data = frame
        if self.faults.status6 and self.frames == 1:
            return Reply(COUNTERS)
        run_start = command not in (PROGRAM, VERIFY) or address == 0
        if not resend and (run_start or self.faults.status3_every):
            self._burst_left = self.faults.status3_burst
        if self._burst_left > 0:
            self._burst_left -= 1
            return Reply(RESEND)
        if command in self.faults.status_for:
            status = self.faults.status_for[command]
            return Reply(status, block, command in (PROGRAM, VERIFY) and status in (OK, SHORT_OK))
        return self._carry(command, data, block)

    def _carry(self, command, data, block):
        done = SHORT_OK if self.faults.short else OK
        if command in (PROGRAM, VERIFY) and block > self.last - (BLOCK - 1):
            return Reply(OUTSIDE, block)
        cells = self.flash[block:block + BLOCK]
        if command == PROGRAM:
            cleared = int.from_bytes(cells, "big") & int.from_bytes(data, "big")
            self.flash[block:block + BLOCK] = cleared.to_bytes(BLOCK, "big")
            return Reply(done, block, True)
        if command == VERIFY:
            if cells != data:
                return Reply(VERIFY_ERROR, block + next(i for i in range(BLOCK) if cells[i] != data[i]))
            return Reply(done, block, True)
        if command == ERASE:
            self.flash[:] = bytes([ERASED]) * len(self.flash)
            return Reply(OK)
        used = len(self.flash) - len(self.flash.lstrip(bytes([ERASED])))
        return Reply(BLANK_OK) if used == len(self.flash) else Reply(NOT_BLANK, used)

    def _note_acceptance(self, command, reply):
        run = self._run
        run.accepted = reply.accepts and not reply.damaged and not reply.dropped
        if not run.accepted or not run.active:
            return
        run.last_was_full = reply.status != SHORT_OK
        if run.block + BLOCK - 1 >= self.last:
            run.active = False


@dataclass
class Operation:
    """One engine operation of a step and how it ended."""
    name: str
    lines: list
    outcome: str          # "success", "failure", "stalled", "timeout"
    wait_s: float = 0.0   # time spent waiting for the reply time-out
    frames: int = 0       # frames the operation sent


RESEND_FRAME, NEXT_AFTER_FULL, NEXT_AFTER_SHORT = "resend", "next after full", "next after short"


class Host:
    """The link rules a programmer keeps, for one CLI invocation."""

    START_TEXT = {"program": "Programming", "verify": "Verifying", "erase": "Erasing", "blank": "BlankChecking"}

    def __init__(self, chip, texts, image, last_address):
        self.chip = chip
        self.texts = texts
        self.image = image
        self.last = last_address
        self.transfer = 0  # the engine's TransferAddress, kept between operations
        self.wire_bytes = 0

    def operate(self, name, run_last=None):
        """Plays one operation to its end against the chip. A program or
        verify run ends after the block holding `run_last` (the whole chip
        when None)."""
        command = COMMAND_OF[name]
        self.run_last = self.last if run_last is None else min(run_last, self.last)
        lines = [getattr(self.texts, self.START_TEXT[name])]
        if command in (PROGRAM, VERIFY):
            frame = (command, 0, self._block(0))
            self.transfer = BLOCK
        else:
            frame = (command, 0, bytes(BLOCK))
        self.errors, self.interval = 0, REPLY_TIMEOUT_S
        while True:
            reply = self.chip.answer(frame)
            self.wire_bytes += FRAME + (reply.size() if reply else 0)
            step = self._take(reply, command)
            if step == RESEND_FRAME:
                continue
            if step in (NEXT_AFTER_FULL, NEXT_AFTER_SHORT):
                frame = self._next_frame(frame, short=step == NEXT_AFTER_SHORT)
                if frame is not None:
                    continue
                step = ("success", [self.texts.Programmed if command == PROGRAM else self.texts.VerifyPassed])
            outcome, more = step
            return Operation(name, lines + more, outcome, self.interval if outcome == "timeout" else 0.0)

    def _take(self, reply, command):
        """What the host does with a reply: send the frame again, send the
        next block, or end with (outcome, message lines)."""
        if reply is None or reply.dropped:  # a reply short of a byte never completes
            return "timeout", [self.texts.NoResponse]
        short = reply.status == SHORT_OK
        if reply.damaged:
            if not short:
                self.interval += REPLY_TIMEOUT_S  # each damaged full reply waits 8 s longer
            return self._count_error(BAD_FULL_REPLY_LIMIT if not short else RESEND_LIMIT)
        self.interval = REPLY_TIMEOUT_S
        if reply.status == RESEND:
            return self._count_error(RESEND_LIMIT)
        if short:
            self.errors = 0
            return NEXT_AFTER_SHORT if command in (PROGRAM, VERIFY) else ("stalled", [])
        if not self._has_rule(reply.status, command):
            return "stalled", []
        self.errors = 0
        return self._ending(reply, command) or NEXT_AFTER_FULL

    def _count_error(self, limit):
        self.errors += 1
        return ("failure", [self.texts.TooManyErrors]) if self.errors >= limit else RESEND_FRAME

    def _block(self, address):
        return bytes(self.image[address:address + BLOCK])

    def _next_frame(self, frame, short):
        """The frame after an accepted block; None when the chip's last block
        was accepted. A full reply moves the frame's address one block on."""
        if self.transfer > self.run_last:
            return None
        block = self.transfer
        self.transfer += BLOCK
        return (frame[0], block if short else self.transfer, self._block(block))

    @staticmethod
    def _has_rule(status, command):
        """Whether the host knows what to do with this status in this
        operation; any other status leaves the operation stalled."""
        if status in (OUTSIDE, COUNTERS, PROGRAM_ERROR, VERIFY_ERROR):
            return True
        if status == OK:
            return command in (PROGRAM, ERASE, VERIFY)
        if status == ERASE_ERROR:
            return command == ERASE
        if status in (BLANK_OK, NOT_BLANK):
            return command == BLANK
        return False

    def _ending(self, reply, command):
        """(outcome, lines) when the status ends the operation; None to go on."""
        t = self.texts
        status = reply.status
        if status == OK:
            return ("success", [t.Erased]) if command == ERASE else None
        if status == COUNTERS:
            return "failure", t.counters(self.chip.counters)
        if status == PROGRAM_ERROR:
            return "failure", [t.at("ProgramErrorAt", reply.address)]
        if status == OUTSIDE:  # names the block last sent; wraps when nothing was sent yet
            return "failure", [t.at("AddressOutsideChip", (self.transfer - BLOCK) & 0xFFFFFFFF)]
        if status == ERASE_ERROR:
            return "failure", [t.at("NotErasedAt", reply.address)]
        if status == BLANK_OK:
            return "success", [t.Blank]
        if status == NOT_BLANK:
            return "failure", [t.at("NotBlankAt", reply.address)]
        # the command line names the block last sent, where the chip differs
        return "failure", [t.VerifyFailed, t.ChipFirstDifferingBlock + block_range(self.transfer - BLOCK)]


@dataclass
class StepPrediction:
    stdout: list
    stderr: list
    exit: int
    operations: list
    flash: bytes        # the chip's flash after the step
    frames: int         # frames the step sends
    replies: int        # replies it gets
    chip_counts: dict   # the simulator's frames, replies and violations after the step
    wait_s: float
    wire_bytes: int
    # the closing lines of a step cut short after `started` operations began
    closing: object = lambda started: []

    @property
    def timed_out(self):
        return any(op.outcome == "timeout" for op in self.operations)


def block_range(address):
    """A block's range as the command line writes it, "00A80–00AFF"."""
    first = address // BLOCK * BLOCK
    return f"{first:05X}\u2013{first + BLOCK - 1:05X}"


def last_data_block_end(image, last_address):
    """The last address of the chip's last block holding a byte other than
    FF: where the command line ends a program run (the first block's when the
    image holds nothing)."""
    data = image[:last_address + 1]
    used = max((i for i, byte in enumerate(data) if byte != ERASED), default=0)
    return used // BLOCK * BLOCK + BLOCK - 1


def run_ends(step, image, last_address):
    """Where each operation of a step ends its run, None for the whole chip:
    program ends after the image's data; the verify of a program step too
    when the step erased, else it compares the whole chip."""
    ops = step.operations()
    data_end = last_data_block_end(image, last_address)
    ends = []
    for name in ops:
        if name == "program" or (name == "verify" and step.command == "program" and "erase" in ops):
            ends.append(data_end)
        else:
            ends.append(None)
    return ends


def steps_run_line(texts, step, ends, last_address, started):
    """The command line's closing "steps run: ..." of a program step of more
    than one operation: the operations it started, with their ranges."""
    ops = step.operations()
    if step.command != "program" or len(ops) < 2 or started == 0:
        return []
    names = [name if name not in ("program", "verify") else
             f"{name} 00000\u2013{(last_address if end is None else min(end, last_address)):05X}"
             for name, end in zip(ops[:started], ends[:started])]
    return [texts.StepsRun + ", ".join(names)]


def predict_step(step, texts, counters, last_address, image, flash, chip=None):
    """Plays a CLI step (its operations one after another, stopping at the
    first that does not succeed) and returns what it must give. `chip` is the
    simulator of a session whose earlier steps it already answered; without
    it the step meets a fresh simulator holding `flash`."""
    chip = chip or BootLoader(last_address, step.faults, flash, counters)
    frames_at_start, replies_at_start = chip.frames, chip.replies
    host = Host(chip, texts, image, last_address)
    operations = []
    ends = run_ends(step, image, last_address)
    for name, end in zip(step.operations(), ends):
        frames_before = chip.frames
        operations.append(host.operate(name, end))
        operations[-1].frames = chip.frames - frames_before
        if operations[-1].outcome != "success":
            break
    ended = operations[-1].outcome
    return StepPrediction(
        stdout=[line for op in operations for line in op.lines] +
        steps_run_line(texts, step, ends, last_address, len(operations)),
        stderr=[texts.ChipStalled] if ended == "stalled" else [],
        exit=0 if ended == "success" else 1,
        operations=operations,
        flash=bytes(chip.flash),
        frames=chip.frames - frames_at_start,
        replies=chip.replies - replies_at_start,
        chip_counts={"frames": chip.frames, "replies": chip.replies, "violations": chip.violations},
        wait_s=sum(op.wait_s for op in operations),
        wire_bytes=host.wire_bytes,
        closing=lambda started: steps_run_line(texts, step, ends, last_address, started),
    )
