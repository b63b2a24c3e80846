// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text of the production core in the two languages it is spoken in: the
// command line's English, which scripts and logs read, and the window's
// Polish. The process chooses once, at start-up; every phrase then reads in
// that language wherever it is used, so the core builds its messages the
// same way for both faces.
#include <string>

namespace yelk::text {

enum class Language { English, Polish };

// The process's language; English until a face sets it.
void SetLanguage(Language language);
Language CurrentLanguage();

struct Phrase {
  const char* english;
  const char* polish;

  const char* c_str() const { return CurrentLanguage() == Language::Polish ? polish : english; }
  operator const char*() const { return c_str(); }
  operator std::string() const { return c_str(); }
  std::string str() const { return c_str(); }
};

// A message twice: as its reader sees it, and as the log and the stations'
// database keep it, in English whichever face wrote it, so that one failure
// is one line of a report.
struct Message {
  std::string shown;
  std::string recorded;
};

// The phrase followed by `rest` (a number, a path: the same in both).
inline Message Compose(const Phrase& phrase, const std::string& rest = {}) {
  return {phrase.str() + rest, phrase.english + rest};
}
// A text that reads the same in both (the chip's own messages).
inline Message Verbatim(const std::string& text) { return {text, text}; }

inline std::string operator+(const Phrase& phrase, const std::string& rest) { return phrase.str() + rest; }
inline std::string operator+(const std::string& start, const Phrase& phrase) { return start + phrase.c_str(); }
inline std::string operator+(const Phrase& phrase, const char* rest) { return phrase.str() + rest; }
inline std::string& operator+=(std::string& text, const Phrase& phrase) { return text += phrase.c_str(); }

}  // namespace yelk::text
