// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/log_line.h"

#include <cstdint>
#include <limits>

#include "common/texts.h"

namespace yelk::report {

namespace {

// A strict reader of one JSON text: it fails at the first byte that breaks
// the grammar, and says where.
class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text) : m_text(text) {}

  bool Failed() const { return m_failed; }
  // Counts bytes from 1, not characters, so a letter of two bytes moves it by two.
  std::size_t Column() const { return m_at + 1; }
  bool AtEnd() {
    SkipSpace();
    return m_at == m_text.size();
  }
  // A miss is no failure, which lets callers try for an optional comma or bracket; the spaces
  // before it are passed over all the same.
  bool Take(char c) {
    SkipSpace();
    if (m_at < m_text.size() && m_text[m_at] == c) return ++m_at, true;
    return false;
  }
  bool Expect(char c) { return Take(c) || Fail(); }
  // The end of the text reads as '\0', which matches no value's first byte, so callers need no
  // check of their own.
  char Peek() {
    SkipSpace();
    return m_at < m_text.size() ? m_text[m_at] : '\0';
  }
  bool String(std::string& out);
  bool Literal(std::string_view word) {
    SkipSpace();
    if (m_text.substr(m_at, word.size()) != word) return Fail();
    m_at += word.size();
    return true;
  }
  // A whole number from 0 to 2^64 - 1; false (not failed) when the number is
  // of another kind, which SkipValue then passes over.
  bool Unsigned(std::uint64_t& value);
  bool SkipValue(int depth = 0);
  // Returns false so that a caller can fail and return in one statement. The position stays where
  // it is, since Column() reports it.
  bool Fail() {
    m_failed = true;
    return false;
  }

 private:
  // A line feed is not skipped, though JSON counts it as space: LogReader::Read has already cut
  // the lines there.
  void SkipSpace() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r')) ++m_at;
  }
  bool Escape(std::string& out);
  bool Number();

  std::string_view m_text;
  std::size_t m_at = 0;
  bool m_failed = false;
};

// U+20AC takes the third branch and becomes E2 82 AC. Surrogate halves must not get here; Escape
// joins or refuses them first.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

bool HexQuad(std::string_view text, std::size_t at, std::uint32_t& value) {
  if (at + 4 > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    value = value * 16 + std::uint32_t(digit);
  }
  return true;
}

// Entered with m_at on the backslash and left with it just past the whole escape, where String
// goes on.
bool JsonCursor::Escape(std::string& out) {
  if (++m_at >= m_text.size()) return Fail();
  const char c = m_text[m_at++];
  switch (c) {
    case '"': case '\\': case '/': out += c; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'u': break;
    // m_at is already past the unknown letter; stepping back makes Column() point at it.
    default: --m_at; return Fail();
  }
  std::uint32_t code;
  if (!HexQuad(m_text, m_at, code)) return Fail();
  m_at += 4;
  // Characters above U+FFFF are written as two escapes, a high and a low half. D83D and DE00 give
  // 0x10000 + 0xF400 + 0x200, which is U+1F600. A high half without its low one fails.
  if (code >= 0xD800 && code < 0xDC00) {
    std::uint32_t low;
    if (m_text.substr(m_at, 2) != "\\u" || !HexQuad(m_text, m_at + 2, low) || low < 0xDC00 || low > 0xDFFF)
      return Fail();
    m_at += 6;
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  } else if (code >= 0xDC00 && code < 0xE000) {
    return Fail();
  }
  AppendUtf8(out, code);
  return true;
}

bool JsonCursor::String(std::string& out) {
  out.clear();
  if (!Take('"')) return Fail();
  while (m_at < m_text.size()) {
    // The plain bytes up to the next quote or backslash go in at once.
    std::size_t end = m_at;
    while (end < m_text.size() && m_text[end] != '"' && m_text[end] != '\\' && std::uint8_t(m_text[end]) >= 0x20) ++end;
    out.append(m_text.data() + m_at, end - m_at);
    m_at = end;
    // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative
    // there and fail as control characters.
    if (m_at == m_text.size() || std::uint8_t(m_text[m_at]) < 0x20) return Fail();
    if (m_text[m_at] == '"') return ++m_at, true;
    if (!Escape(out)) return false;
  }
  return Fail();
}

// Checks the grammar only and computes no value, so a number of any size passes.
bool JsonCursor::Number() {
  SkipSpace();
  const auto digits = [&] {
    const std::size_t first = m_at;
    while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
    return m_at > first;
  };
  if (m_at < m_text.size() && m_text[m_at] == '-') ++m_at;
  // A leading zero stands alone: of "01" only the 0 is taken, and the caller then fails at the 1,
  // where it looks for a comma or a bracket.
  if (m_at < m_text.size() && m_text[m_at] == '0') ++m_at;
  else if (!digits()) return Fail();
  if (m_at < m_text.size() && m_text[m_at] == '.' && (++m_at, !digits())) return Fail();
  if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
    ++m_at;
    if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) ++m_at;
    if (!digits()) return Fail();
  }
  return true;
}

bool JsonCursor::Unsigned(std::uint64_t& value) {
  SkipSpace();
  // Reads ahead on a copy, so that after false m_at still stands at the number's first byte.
  std::size_t at = m_at;
  value = 0;
  while (at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9') {
    const std::uint64_t digit = std::uint64_t(m_text[at] - '0');
    // Tested before multiplying, as the product would wrap. After 1844674407370955161 a last digit
    // 5 still fits and gives 2^64 - 1, while a 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
    ++at;
  }
  // Refuses a value with no digits, which a minus sign also leads to, and a zero with digits after
  // it.
  if (at == m_at || (m_text[m_at] == '0' && at > m_at + 1)) return false;
  if (at < m_text.size() && (m_text[at] == '.' || m_text[at] == 'e' || m_text[at] == 'E')) return false;
  m_at = at;
  return true;
}

// Objects and arrays nest no deeper than a log line ever would.
bool JsonCursor::SkipValue(int depth) {
  // Bounds the recursion, so that a line of nothing but opening brackets cannot use up the stack:
  // a value inside 33 of them fails.
  if (depth > 32) return Fail();
  std::string scratch;
  switch (Peek()) {
    case '"': return String(scratch);
    case 't': return Literal("true");
    case 'f': return Literal("false");
    case 'n': return Literal("null");
    case '[':
      Take('[');
      // The empty array is settled first because the loop wants a value after each comma; "[1,]"
      // therefore fails.
      if (Take(']')) return true;
      do {
        if (!SkipValue(depth + 1)) return false;
      } while (Take(','));
      return Expect(']');
    case '{':
      Take('{');
      if (Take('}')) return true;
      do {
        if (!String(scratch) || !Expect(':') || !SkipValue(depth + 1)) return false;
      } while (Take(','));
      return Expect('}');
    // Whatever starts no other value ends here, the end of the text included, and fails for want
    // of a digit.
    default: return Number();
  }
}

// One bit each, so that LineReader::seen can hold the set of fields read.
enum Field : unsigned {
  Time = 1, Chip = 2, Steps = 4, Ok = 8, Message = 16, FileField = 32, Serial = 64, Stopped = 128
};

// Walks the line's one object and writes the fields straight into the record. It stops in two
// ways: broken JSON marks the cursor as failed, while good JSON with an unfit value sets
// `problem`.
struct LineReader {
  JsonCursor json;
  ResultRecord& record;
  std::string key, value;
  unsigned seen = 0;
  std::optional<std::string> problem;

  bool WrongType(const std::string& name) {
    problem = text::ReportLineWrongField + name;
    return false;
  }
  bool StringField(const std::string& name, std::string& out) {
    return json.Peek() == '"' ? json.String(out) : WrongType(name);
  }
  bool StepsField() {
    if (json.Peek() != '[') return WrongType("steps");
    json.Take('[');
    record.steps.clear();
    if (json.Take(']')) return true;
    do {
      if (json.Peek() != '"') return WrongType("steps");
      if (!json.String(value)) return false;
      record.steps.push_back(value);
    } while (json.Take(','));
    return json.Expect(']');
  }
  bool OptionalText(std::optional<std::string>& out) {
    // One letter is enough to choose the branch; Literal then checks the whole word.
    if (json.Peek() == 'n') return out.reset(), json.Literal("null");
    if (json.Peek() != '"') return WrongType(key);
    // An existing string is kept and overwritten, so its room is used again.
    if (!out) out.emplace();
    return json.String(*out);
  }
  bool SerialField() {
    if (json.Peek() == 'n') return record.serial.reset(), json.Literal("null");
    std::uint64_t number;
    if (!json.Unsigned(number)) return WrongType("serial");
    record.serial = number;
    return true;
  }
  bool TimeField() {
    if (!StringField("time", value)) return false;
    const auto time = ParseUtcTime(value);
    if (!time) {
      problem = text::ReportLineBadTime + value;
      return false;
    }
    record.time = *time;
    return true;
  }
  bool Flag(const char* name, bool& out) {
    const char c = json.Peek();
    if (c != 't' && c != 'f') return WrongType(name);
    out = c == 't';
    return json.Literal(out ? "true" : "false");
  }
  bool Value() {
    // The bit is set only once the value has been read. A key that comes twice is read twice, and
    // the later value stays.
    const auto mark = [&](Field field, bool read) { return read && (seen |= field, true); };
    if (key == "time") return mark(Time, TimeField());
    if (key == "chip") return mark(Chip, StringField(key, record.chip));
    if (key == "steps") return mark(Steps, StepsField());
    if (key == "ok") return mark(Ok, Flag("ok", record.ok));
    if (key == "stopped") return mark(Stopped, Flag("stopped", record.stopped));
    if (key == "message") return mark(Message, StringField(key, record.message));
    if (key == "file") return mark(FileField, OptionalText(record.file));
    if (key == "serial") return mark(Serial, SerialField());
    // Needs no bit: when the line names no station, the one the caller put into the record stays.
    if (key == "station") return StringField(key, record.station);
    return json.SkipValue();
  }
  void Read() {
    if (!json.Expect('{')) return;
    // An empty object is good JSON; ReadLogLine then reports the first required field as absent.
    if (json.Take('}')) return;
    do {
      if (!json.String(key) || !json.Expect(':') || !Value()) return;
    } while (json.Take(','));
    // Text after the closing brace damages the line too.
    if (json.Expect('}') && !json.AtEnd()) json.Fail();
  }
};

// The order decides which absent field is named when several are.
constexpr std::pair<Field, const char*> Required[] = {
    {Time, "time"}, {Chip, "chip"}, {Steps, "steps"}, {Ok, "ok"}, {Message, "message"}};

}  // namespace

// When a reason comes back, the record may hold some fields of this line and some of the one
// before, so it must not be used.
std::optional<std::string> ReadLogLine(std::string_view line, ResultRecord& record) {
  LineReader reader{JsonCursor(line), record, {}, {}, 0, std::nullopt};
  reader.Read();
  if (reader.problem) return reader.problem;
  if (reader.json.Failed())
    return text::ReportLineNotJson + std::to_string(reader.json.Column()) + ")";
  for (const auto& [field, name] : Required)
    if (!(reader.seen & field)) return text::ReportLineNoField + std::string(name);
  // The record still holds the previous line's values; without these resets a line with no file or
  // serial would take over its predecessor's.
  if (!(reader.seen & FileField)) record.file.reset();
  if (!(reader.seen & Serial)) record.serial.reset();
  // Comes last because the answer is drawn from the record, which must be complete by then.
  if (!(reader.seen & Stopped)) record.stopped = StoppedByItsWords(record);
  return std::nullopt;
}

}  // namespace yelk::report
