# SPDX-FileCopyrightText: 2026 Yelk ISP developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the campaign takes from the program's own sources, so that each fact
keeps one home: the message texts (src/common/texts.h), the chip table
(src/image/device_table.h) and the simulator's status-6 counter values."""
import os
import re

_STRING = r'"((?:[^"\\]|\\.)*)"'
_CONSTANT = re.compile(r"inline constexpr const char\*\s+(\w+)\s*=\s*((?:" + _STRING + r"\s*)+);")
# A text in both languages: the command line's English is the first.
_PHRASE = re.compile(r"inline constexpr Phrase\s+(\w+)\s*\{\s*((?:" + _STRING + r"\s*)+),")
_ESCAPES = {"n": "\n", "t": "\t"}
_ARRAY = re.compile(r"inline constexpr const char\*\s+(\w+)\[\d*\]\s*=\s*\{(.*?)\};", re.S)


def _unquote(literals):
    text = "".join(m.group(1) for m in re.finditer(_STRING, literals))
    return re.sub(r"\\(.)", lambda m: _ESCAPES.get(m.group(1), m.group(1)), text)


def _hex5(template, value):
    return template.replace("%05hlX", "%05X" % value)


class Texts:
    def __init__(self, top):
        with open(os.path.join(top, "src", "common", "texts.h"), encoding="utf-8") as f:
            source = f.read()
        self._all = {m.group(1): _unquote(m.group(2)) for m in _CONSTANT.finditer(source)}
        self._all.update({m.group(1): _unquote(m.group(2)) for m in _PHRASE.finditer(source)})
        arrays = {m.group(1): [_unquote(s.group(0)) for s in re.finditer(_STRING, m.group(2))]
                  for m in _ARRAY.finditer(source)}
        self.counter_formats = arrays["CounterFormats"]

    def __getattr__(self, name):
        try:
            return self._all[name]
        except KeyError:
            raise AttributeError(f"src/common/texts.h has no text {name}") from None

    def at(self, name, address):
        """A message with its five-digit hex address, as the engine formats it."""
        return _hex5(self._all[name], address)

    def counters(self, values):
        return [_hex5(template, value) for template, value in zip(self.counter_formats, values)]


def chip_table(top):
    """{index: (name, size)} for the chips 1..6, in the table's order."""
    with open(os.path.join(top, "src", "image", "device_table.h"), encoding="utf-8") as f:
        rows = re.findall(r'\{"(\w+)",\s*(0x[0-9A-Fa-f]+),', f.read())
    return {index: (name, int(last, 16) + 1) for index, (name, last) in enumerate(rows, start=1)}


def reported_counters(top):
    """The counter values the simulator puts in its status-6 report."""
    with open(os.path.join(top, "tools", "chipsim", "chip_simulator.h"), encoding="utf-8") as f:
        match = re.search(r"ReportedCounters\s*=\s*\{([^}]*)\}", f.read())
    return [int(value, 0) for value in match.group(1).split(",")]


class Sources:
    """Everything above, read once."""

    def __init__(self, top):
        self.texts = Texts(top)
        self.chips = chip_table(top)
        self.counters = reported_counters(top)
