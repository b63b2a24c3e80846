// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of a HEX file's text as a file opened in text mode gives them,
// taken piece by piece as the file is read: only the line being read is kept,
// so a file of any size (or an endless pipe) reads in constant memory.
#include <array>
#include <cstddef>
#include <string_view>

namespace yelk {

class HexTextLines {
 public:
  // A line this long (CRs not counted) or longer ends the reading; the lines
  // before it count.
  static constexpr std::size_t LineLimit = 600;

  // The next piece of the text; the lines it completes come from NextLine.
  void Feed(std::string_view piece);
  // The next complete line of the pieces fed, without its CRs. False when the
  // piece is used up (a line it leaves open waits for the next piece) or the
  // text has ended. The line stays valid until the next call.
  bool NextLine(std::string_view& line);
  // True once nothing more of the text counts: 0x1A was met or a line was
  // too long. The caller need not read on.
  bool Ended() const { return ended_ || endOfText_; }
  // At the end of the input: the last line, which had no line end (empty if
  // there is none). Nothing is taken after it.
  std::string_view LastLine();

 private:
  void TakeByteOrderMark(std::string_view& piece);
  void AppendToLine(std::string_view part);

  std::string_view rest_;              // of the piece fed last, not yet split
  std::array<char, LineLimit> line_;   // a line that spans pieces or holds CRs
  std::size_t lineLength_ = 0;
  std::size_t markMatched_ = 0;        // bytes of a byte order mark at the start
  bool atStart_ = true;
  bool endOfText_ = false;             // 0x1A in the piece fed last
  bool ended_ = false;
};

}  // namespace yelk
