"""The program's own message texts, read from src/common/texts.h so that the
campaign expects exactly what the program is meant to print."""
import os
import re

_STRING = r'"((?:[^"\\]|\\.)*)"'
_CONSTANT = re.compile(r"inline constexpr const char\*\s+(\w+)\s*=\s*((?:" + _STRING + r"\s*)+);")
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
