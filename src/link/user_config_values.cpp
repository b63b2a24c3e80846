// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/user_config_values.h"

#include <QRegularExpression>

#include "link/user_config.h"
#include "link/user_config_voice.h"

namespace yelk {

namespace {

// The value as it stands in the file; none for a key that is not there. A
// list ("1, 2") is shown as it was written and taken by no reader here.
std::optional<QString> Written(QSettings& settings, const QString& key, bool* list = nullptr) {
  // Asked first, to tell a missing key from an empty value: "chip=" gives an empty string, which
  // the reader then judges.
  if (!settings.contains(key)) return std::nullopt;
  const QVariant value = settings.value(key);
  // QSettings splits an unquoted "1, 2" into a string list. The flag tells it from a quoted "1,
  // 2", which reads the same once joined.
  const bool isList = value.metaType().id() == QMetaType::QStringList;
  if (list) *list = isList;
  return isList ? value.toStringList().join(QStringLiteral(", ")) : value.toString();
}

// The shared way out for a value that cannot be taken: reports it and hands back `fallback`, so a
// reader can return the call itself. `shown` is the fallback as text, for the message only.
template <class Value>
Value Refused(QSettings& settings, const QString& key, const QString& written, Value fallback, const QString& shown) {
  UserConfigProblem problem;
  problem.kind = UserConfigProblem::Kind::BadValue;
  problem.path = UserConfigPath();
  // In group "port", the key "chip" is reported as "port/chip"; at the top level it stays "chip".
  problem.key = settings.group().isEmpty() ? key : settings.group() + '/' + key;
  problem.value = written;
  problem.fallback = shown;
  SayUserConfigProblem(problem);
  return fallback;
}

}  // namespace

// Spaces around the word and its case do not matter, so " TRUE " is true; a refused value is still
// reported as written.
bool ConfigFlag(QSettings& settings, const QString& key, bool fallback) {
  bool list = false;
  const std::optional<QString> written = Written(settings, key, &list);
  if (!written) return fallback;
  const QString word = written->trimmed().toLower();
  if (!list && (word == "true" || word == "1")) return true;
  if (!list && (word == "false" || word == "0")) return false;
  return Refused(settings, key, *written, fallback, fallback ? QStringLiteral("true") : QStringLiteral("false"));
}

int ConfigNumber(QSettings& settings, const QString& key, int fallback, int lowest, int highest) {
  bool list = false;
  const std::optional<QString> written = Written(settings, key, &list);
  if (!written) return fallback;
  bool number = false;
  // Base 10 is fixed: "010" is 10 and "0x10" is refused. A number too big for int clears `number`,
  // so it is refused like one out of range.
  const int value = written->trimmed().toInt(&number, 10);
  if (!list && number && value >= lowest && value <= highest) return value;
  return Refused(settings, key, *written, fallback, QString::number(fallback));
}

std::uint64_t ConfigCount(QSettings& settings, const QString& key, std::uint64_t fallback) {
  // The largest 19-digit number, 9999999999999999999, is below the 64-bit limit of
  // 18446744073709551615, so the conversion cannot overflow. Signs and 20-digit numbers are
  // refused.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,19}$"));
  bool list = false;
  const std::optional<QString> written = Written(settings, key, &list);
  if (!written) return fallback;
  if (!list && digits.match(written->trimmed()).hasMatch()) return written->trimmed().toULongLong();
  return Refused(settings, key, *written, fallback, QString::number(qulonglong(fallback)));
}

// Compared exactly, with neither trimming nor case folding, unlike ConfigFlag. `fallback` is not
// checked against `choices`.
QString ConfigChoice(QSettings& settings, const QString& key, const QString& fallback, const QStringList& choices) {
  bool list = false;
  const std::optional<QString> written = Written(settings, key, &list);
  if (!written) return fallback;
  if (!list && choices.contains(*written)) return *written;
  return Refused(settings, key, *written, fallback, fallback);
}

}  // namespace yelk
