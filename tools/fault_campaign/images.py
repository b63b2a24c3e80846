# SPDX-FileCopyrightText: 2026 Yelk ISP developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Images to program, the files that carry them, and the flash a chip starts with.

An image is the chip's whole address range as the CLI loads it: each byte the
file gives at its address, 0xFF everywhere else. Files are written here, not
taken from anywhere, so every run knows exactly what the CLI should load.
"""
ERASED = 0xFF
BANK = 0x10000  # a HEX data record's 16-bit address reaches one bank


class Image:
    """A chip-sized image and which of its bytes the file gives."""

    def __init__(self, size):
        self.data = bytearray([ERASED]) * size
        self.loaded = bytearray(size)

    def put(self, start, chunk):
        self.data[start:start + len(chunk)] = chunk
        self.loaded[start:start + len(chunk)] = b"\x01" * len(chunk)

    def pieces(self):
        """The loaded bytes as maximal runs: (start, bytes)."""
        runs, start = [], self.loaded.find(1)
        while start >= 0:
            end = self.loaded.find(0, start)
            end = len(self.loaded) if end < 0 else end
            runs.append((start, bytes(self.data[start:end])))
            start = self.loaded.find(1, end)
        return runs

    def end(self):
        """One past the highest loaded address."""
        return len(self.loaded) - self.loaded[::-1].index(1)


def draw_image(rng, size, chip_banked):
    """A random image: full, a prefix from 0, scattered islands, or (on the
    128 KiB chip) islands above the first bank."""
    kinds = ["full", "prefix", "sparse"] + (["upper bank"] if chip_banked else [])
    kind = rng.choice(kinds)
    image = Image(size)
    if kind == "full":
        image.put(0, rng.randbytes(size))
    elif kind == "prefix":
        image.put(0, rng.randbytes(rng.randint(1, size)))
    else:
        low = BANK if kind == "upper bank" else 0
        for _ in range(rng.randint(1, 8)):
            length = rng.randint(1, 2048)
            start = rng.randint(low, size - length)
            image.put(start, rng.randbytes(length))
    return kind, image


def draw_fill(rng, image):
    """What the simulated flash holds before the first step."""
    size = len(image.data)
    kind = rng.choices(["blank", "the image", "random", "sparse", "image, bits added", "image, bits cleared"],
                       weights=[30, 15, 15, 15, 15, 10])[0]
    if kind == "blank":
        return kind, bytes([ERASED]) * size
    if kind == "the image":
        return kind, bytes(image.data)
    if kind == "random":
        return kind, rng.randbytes(size)
    fill = bytearray(image.data) if kind.startswith("image") else bytearray([ERASED]) * size
    for _ in range(rng.randint(1, 12)):
        address = rng.randrange(size)
        mask = 1 << rng.randrange(8)
        if kind == "image, bits cleared":
            fill[address] &= ~mask & 0xFF
        elif kind == "image, bits added":
            fill[address] |= mask
        else:
            fill[address] = rng.randrange(256)
    return kind, bytes(fill)


def binary_file(image):
    """The file's bytes from address 0 to the last loaded byte; the gaps are
    erased bytes, which load as the image has them."""
    return bytes(image.data[:image.end()])


def _record(kind, address, payload):
    body = bytes([len(payload), (address >> 8) & 0xFF, address & 0xFF, kind]) + payload
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper()


def _split(pieces, record_size):
    """Data records that never cross a bank boundary."""
    records = []
    for start, chunk in pieces:
        offset = 0
        while offset < len(chunk):
            address = start + offset
            length = min(record_size, len(chunk) - offset, BANK - address % BANK)
            records.append((address, chunk[offset:offset + length]))
            offset += length
    return records


def hex_file(rng, image):
    """Valid Intel HEX for the image, in one of several shapes: record sizes,
    record order, line ends, type-04 or type-02 bases for the upper bank,
    optional start-address records."""
    record_size = rng.choice([16, 32, rng.randint(1, 255)])
    records = _split(image.pieces(), record_size)
    if rng.random() < 0.3:
        rng.shuffle(records)
    segment_bases = rng.random() < 0.25
    lines = []
    if rng.random() < 0.3:
        lines.append(_record(4, 0, b"\x00\x00"))
    bank = 0
    for address, chunk in records:
        if address // BANK != bank:
            bank = address // BANK
            if segment_bases:
                lines.append(_record(2, 0, (bank << 12).to_bytes(2, "big")))
            else:
                lines.append(_record(4, 0, bank.to_bytes(2, "big")))
        lines.append(_record(0, address % BANK, chunk))
    if rng.random() < 0.2:
        lines.append(_record(5, 0, rng.randbytes(4)) if rng.random() < 0.5 else _record(3, 0, rng.randbytes(4)))
    lines.append(_record(1, 0, b""))
    newline = "\r\n" if rng.random() < 0.3 else "\n"
    return (newline.join(lines) + newline).encode("ascii")
