// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/user_config_text.h"

#include <cerrno>
#include <cstring>

#include "common/texts.h"

namespace yelk {

namespace {

using Kind = UserConfigProblem::Kind;

// Binds the language once, so the functions below pass only a phrase. Any language but Polish
// gives the English words; places such as %1 are left for the caller to fill with arg().
struct Words {
  text::Language language;
  QString operator()(const text::Phrase& phrase) const {
    return QString::fromUtf8(language == text::Language::Polish ? phrase.polish : phrase.english);
  }
};

// No default label, so a compiler that checks enum switches can point out a type added later.
const text::Phrase& TypeWords(FileType type) {
  switch (type) {
    case FileType::Directory: return text::UserConfigIsDirectory;
    case FileType::Fifo: return text::UserConfigIsFifo;
    case FileType::CharDevice: return text::UserConfigIsCharDevice;
    case FileType::BlockDevice: return text::UserConfigIsBlockDevice;
    case FileType::Socket: return text::UserConfigIsSocket;
    case FileType::Regular:
    case FileType::Other: break;
  }
  return text::UserConfigIsOther;
}

// The system's own words, but for the reasons a user meets with this file.
QString Reason(int error, const Words& words) {
  switch (error) {
    case EACCES:
    case EPERM: return words(text::UserConfigNoPermission);
    case ENOENT: return words(text::UserConfigLinkNowhere);
    case ELOOP: return words(text::UserConfigLinkLoop);
    case ENOTDIR: return words(text::UserConfigNotADirectory);
    case EISDIR:
    case EINVAL: return words(text::UserConfigLeadsToNoFile);
    case EWOULDBLOCK: return words(text::UserConfigLocked);
    case ENOSPC: return words(text::UserConfigDiskFull);
    case EROFS: return words(text::UserConfigReadOnly);
    default: break;
  }
  // strerror speaks the C locale's language and encoding, not the one chosen in `words`, hence
  // fromLocal8Bit.
  return QString::fromLocal8Bit(std::strerror(error));
}

// Gives only the middle of the message. The three kinds that break have whole sentences of their
// own in UserConfigProblemText, which returns before calling this.
QString WhatIsWrong(const UserConfigProblem& problem, const Words& words) {
  switch (problem.kind) {
    case Kind::NotRegular: return words(TypeWords(problem.type));
    case Kind::Unreadable: return words(text::UserConfigCantRead).arg(Reason(problem.error, words));
    case Kind::BadLine:
      // Lines count from 1, so 0, the field's default, means that no single line is to blame.
      return problem.line > 0 ? words(text::UserConfigBadLine).arg(problem.line) : words(text::UserConfigNoSettings);
    case Kind::NotText: return words(text::UserConfigNotText);
    case Kind::TooLarge: return words(text::UserConfigTooLarge);
    case Kind::NotSaved:
    case Kind::BadValue:
    case Kind::BadBinding: break;
  }
  return {};
}

}  // namespace

QString UserConfigProblemText(const UserConfigProblem& problem, text::Language language) {
  const Words words{language};
  if (problem.kind == Kind::NotSaved)
    return words(text::UserConfigNotSaved).arg(problem.path, Reason(problem.error, words));
  // One arg() call with all the texts fills the places in a single pass: a value from the file
  // that itself holds "%2" is shown as it stands. Chained calls would replace it.
  if (problem.kind == Kind::BadValue)
    return words(text::UserConfigBadValue).arg(problem.path, problem.key, problem.value, problem.fallback);
  if (problem.kind == Kind::BadBinding)
    return words(text::UserConfigBadBinding).arg(problem.path, problem.key, problem.value);
  // The path is filled in before the pieces are joined, so a percent sign in it meets no later
  // arg().
  return words(text::UserConfigFile).arg(problem.path) + WhatIsWrong(problem, words) +
         words(text::UserConfigLeftAsItIs);
}

}  // namespace yelk
