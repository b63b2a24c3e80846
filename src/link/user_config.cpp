// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/user_config.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cerrno>
#include <optional>
#include <span>

#include "files/regular_file_read.h"
#include "files/safe_file_write.h"
#include "link/user_config_voice.h"

namespace yelk {

namespace {

using Kind = UserConfigProblem::Kind;
using Outcome = RegularFileRead::Outcome;

constexpr std::size_t MaxBytes = 1 << 20;  // a settings file is a few hundred bytes
constexpr mode_t SavedMode = 0600;         // the station's set-up names its database
constexpr mode_t DirectoryMode = 0700;
constexpr int LockWaitMs = 2000;           // another program's save takes milliseconds

UserConfigProblem Problem(Kind kind, int error = 0) {
  UserConfigProblem problem;
  problem.kind = kind;
  problem.path = UserConfigPath();
  problem.error = error;
  return problem;
}

// The first line QSettings would not take as a setting, a section or a
// comment (';'): its line number, 0 when none is found.
int FirstBadLine(const QByteArray& bytes) {
  int number = 0;
  for (const QByteArray& raw : bytes.split('\n')) {
    ++number;
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') ? !line.contains(']') : !line.contains('=')) return number;
  }
  return 0;
}

bool IsText(const QByteArray& bytes) {
  if (bytes.contains('\0')) return false;
  QStringDecoder utf8(QStringDecoder::Utf8);
  (void)QString(utf8(bytes));
  return !utf8.hasError();
}

// Why the bytes read are no settings; none when they are.
std::optional<UserConfigProblem> ReadProblem(const RegularFileRead& read) {
  switch (read.outcome) {
    case Outcome::Read:
      if (!IsText(QByteArray::fromStdString(read.bytes))) return Problem(Kind::NotText);
      return std::nullopt;
    case Outcome::Absent: return std::nullopt;
    case Outcome::NotRegular: {
      UserConfigProblem problem = Problem(Kind::NotRegular);
      problem.type = read.type;
      return problem;
    }
    case Outcome::CantRead: return Problem(Kind::Unreadable, read.error);
    case Outcome::TooLarge: break;
  }
  return Problem(Kind::TooLarge);
}

}  // namespace

// The private copy QSettings works on, and the bytes it was made from.
struct UserConfig::Copy {
  QTemporaryFile file{QDir::tempPath() + QStringLiteral("/yelkisp-config-XXXXXX")};
  QByteArray original;
};

UserConfig::UserConfig(std::unique_ptr<Copy> copy) : m_copy(std::move(copy)) {}

UserConfig::~UserConfig() = default;

// Joins the fixed file name to Qt's generic configuration directory, and opens a new QSettings on
// that path for every call.
QString UserConfigPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/yelkisp/yelkisp.conf";
}

// A copy that cannot be made (no temporary directory) leaves the settings
// unknown, as a file that cannot be read does.
std::unique_ptr<UserConfig> ReadUserConfig() {
  const RegularFileRead read = ReadRegularFile(QFile::encodeName(UserConfigPath()).toStdString(), MaxBytes);
  std::optional<UserConfigProblem> problem = ReadProblem(read);
  auto copy = std::make_unique<UserConfig::Copy>();
  if (!problem) copy->original = QByteArray::fromStdString(read.bytes);
  if (!copy->file.open() || copy->file.write(copy->original) != copy->original.size() || !copy->file.flush()) {
    if (!problem) problem = Problem(Kind::Unreadable, EIO);
    copy->original.clear();
    copy->file.resize(0);
  }
  std::unique_ptr<UserConfig> config(new UserConfig(std::move(copy)));
  config->m_settings = std::make_unique<QSettings>(config->m_copy->file.fileName(), QSettings::IniFormat);
  // QSettings reads on the first question, and only then knows its status.
  (void)config->m_settings->allKeys();
  if (!problem && config->m_settings->status() == QSettings::FormatError) {
    problem = Problem(Kind::BadLine);
    problem->line = FirstBadLine(config->m_copy->original);
    config->m_settings->clear();
  }
  config->m_known = !problem;
  if (problem)
    SayUserConfigProblem(*problem);
  else
    UserConfigReadWell();
  return config;
}

namespace {

// The missing directories on the way to the file, each for the user alone
// (as the configuration directory should be).
int MakeDirectories(const QString& directory) {
  const QFileInfo info(directory);
  if (info.isDir()) return 0;
  if (info.exists() || info.isSymLink()) return ENOTDIR;
  if (const int error = MakeDirectories(info.path())) return error;
  if (::mkdir(QFile::encodeName(directory).constData(), DirectoryMode) == 0 || errno == EEXIST) return 0;
  return errno;
}

bool Refuse(int error) {
  SayUserConfigProblem(Problem(Kind::NotSaved, error));
  return false;
}

bool Save(const QByteArray& bytes) {
  const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
  const FileResult saved = WriteWholeFileSafely(QFile::encodeName(UserConfigPath()).toStdString(), data,
                                                SaveRules{.regularOnly = true, .mode = SavedMode});
  if (saved.status != FileStatus::Ok) return Refuse(saved.systemError != 0 ? saved.systemError : EIO);
  UserConfigSavedWell();
  return true;
}

// EWOULDBLOCK: another program holds the lock (it never let go of it).
int LockError(QLockFile::LockError error) {
  switch (error) {
    case QLockFile::LockFailedError: return EWOULDBLOCK;
    case QLockFile::PermissionError: return EACCES;
    case QLockFile::NoError:
    case QLockFile::UnknownError: break;
  }
  return EIO;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Under the lock QSettings took for the file, so that two programs saving at
// once each keep the other's change. A file that cannot be read was said by
// its reading; a save that changes nothing leaves the file untouched.
bool ChangeUserConfig(const std::function<void(QSettings&)>& change) {
  const QString path = UserConfigPath();
  if (!ReadUserConfig()->Known()) return false;  // looked at before anything is made beside it
  if (const int error = MakeDirectories(QFileInfo(path).path())) return Refuse(error);
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.tryLock(LockWaitMs)) return Refuse(LockError(lock.error()));
  const std::unique_ptr<UserConfig> config = ReadUserConfig();
  if (!config->Known()) return false;
  change(config->Settings());
  config->Settings().sync();
  if (config->Settings().status() != QSettings::NoError) return Refuse(EIO);
  const QByteArray bytes = FileBytes(config->m_copy->file.fileName());
  if (bytes == config->m_copy->original) return true;
  return Save(bytes);
}

}  // namespace yelk
