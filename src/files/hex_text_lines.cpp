// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/hex_text_lines.h"

namespace yelk {

namespace {

constexpr char EndOfText = 0x1A;  // text mode: nothing after it is read
// Editors on other systems may start a UTF-8 text with a byte order mark; it
// is no character of the text, and taking it as one would lose the first record.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void HexTextLines::Feed(std::string_view piece) {
  if (Ended()) return;
  const std::size_t end = piece.find(EndOfText);
  if (end != std::string_view::npos) {
    piece = piece.substr(0, end);
    endOfText_ = true;
  }
  if (atStart_) TakeByteOrderMark(piece);
  rest_ = piece;
}

// The mark may arrive split over pieces, so its bytes are held until it is
// whole; a mere beginning of it is characters of the first line.
void HexTextLines::TakeByteOrderMark(std::string_view& piece) {
  while (markMatched_ < ByteOrderMark.size() && !piece.empty() && piece.front() == ByteOrderMark[markMatched_]) {
    ++markMatched_;
    piece.remove_prefix(1);
  }
  if (markMatched_ < ByteOrderMark.size() && piece.empty()) return;
  atStart_ = false;
  if (markMatched_ < ByteOrderMark.size()) AppendToLine(ByteOrderMark.substr(0, markMatched_));
}

bool HexTextLines::NextLine(std::string_view& line) {
  while (!ended_ && !rest_.empty()) {
    const std::size_t lineEnd = rest_.find('\n');
    const std::string_view part = rest_.substr(0, lineEnd);
    rest_ = lineEnd == std::string_view::npos ? std::string_view{} : rest_.substr(lineEnd + 1);
    if (lineEnd == std::string_view::npos) {
      AppendToLine(part);  // the line goes on in the next piece
      break;
    }
    // A whole line in the piece with at most a CR before its end, the common
    // case, is handed out where it is.
    const std::size_t cr = part.find('\r');
    if (lineLength_ == 0 && (cr == std::string_view::npos || cr + 1 == part.size())) {
      line = part.substr(0, cr);
      ended_ = line.size() >= LineLimit;
      return !ended_;
    }
    AppendToLine(part);
    if (ended_) break;
    line = {line_.data(), lineLength_};
    lineLength_ = 0;
    return true;
  }
  return false;
}

std::string_view HexTextLines::LastLine() {
  if (atStart_) AppendToLine(ByteOrderMark.substr(0, markMatched_));
  atStart_ = false;
  const bool taken = !ended_;
  ended_ = true;
  rest_ = {};
  return taken ? std::string_view(line_.data(), lineLength_) : std::string_view{};
}

void HexTextLines::AppendToLine(std::string_view part) {
  for (char c : part) {
    if (c == '\r') continue;
    if (lineLength_ + 1 >= LineLimit) {  // the line is too long: the reading ends before it
      ended_ = true;
      rest_ = {};
      return;
    }
    line_[lineLength_++] = c;
  }
}

}  // namespace yelk
