// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_survey.h"

#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <vector>

#include "link/serial_devices.h"

namespace yelk {

namespace {

// Where serial programs (QSerialPort among them, minicom, picocom) leave
// their "LCK..ttyUSB0" files.
const char* const LockDirectories[] = {"/var/lock", "/run/lock", "/var/spool/locks", "/tmp"};

// The lock file's name is the device's path below /dev with each "/" made
// "_": LCK..ttyUSB0, LCK..pts_3.
qint64 LiveLockHolder(const QString& device) {
  QString portName = device;
  if (portName.startsWith(QLatin1String("/dev/"))) portName.remove(0, 5);
  const QString name = QStringLiteral("LCK..") + portName.replace(QLatin1Char('/'), QLatin1Char('_'));
  for (const char* directory : LockDirectories) {
    QFile lock(QDir(QString::fromLatin1(directory)).filePath(name));
    if (!lock.open(QIODevice::ReadOnly)) continue;
    const qint64 pid = lock.readLine().trimmed().toLongLong();
    // Signal 0 delivers nothing and only tests that the process exists; EPERM means that it exists
    // but we may not signal it. The pid > 0 test must come first: kill() takes 0 and negative
    // numbers as process groups, and a line that is not a number parses to 0. A stale file does
    // not end the search, as a later directory may hold a live one.
    if (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) return pid;
  }
  return 0;
}

}  // namespace

DeviceAccess SurveyDevice(const QString& path) {
  DeviceAccess access;
  const QByteArray native = QFile::encodeName(path);
  access.exists = QFileInfo::exists(path);
  if (!access.exists) return access;
  access.readWrite = ::access(native.constData(), R_OK | W_OK) == 0;
  // Links are resolved first, so a /dev/serial/by-id name is looked up under the ttyUSB0 form that
  // the lock file's name is made from.
  access.lockHolder = LiveLockHolder(QFileInfo(path).canonicalFilePath());
  return access;
}

QStringList StableNames(const QString& path) {
  QStringList names;
  const QString target = QFileInfo(path).canonicalFilePath();
  const QDir byId(StableNameDirectory());
  // QDir::System is needed for these links to be listed, since they lead to device nodes and not
  // to regular files.
  for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
    if (link.canonicalFilePath() == target) names << link.absoluteFilePath();
  return names;
}

// getgrnam_r: the station's rounds ask from a thread of their own.
bool InDialoutGroup() {
  group entry {};
  group* dialout = nullptr;
  std::vector<char> buffer(16384);
  int error = 0;
  // A group of many members (a directory service's) needs more room.
  while ((error = ::getgrnam_r("dialout", &entry, buffer.data(), buffer.size(), &dialout)) == ERANGE &&
         buffer.size() < (std::size_t(1) << 24))
    buffer.resize(buffer.size() * 2);
  if (error != 0 || !dialout) return true;
  if (::getegid() == dialout->gr_gid) return true;
  std::vector<gid_t> groups(std::size_t(::getgroups(0, nullptr)));
  const int count = ::getgroups(int(groups.size()), groups.data());
  for (int i = 0; i < count; ++i)
    if (groups[std::size_t(i)] == dialout->gr_gid) return true;
  return false;
}

QString AccessText(const DeviceAccess& access) {
  if (!access.exists) return QStringLiteral("absent");
  if (!access.readWrite)
    return InDialoutGroup() ? QStringLiteral("no permission (no read/write access)")
                            : QStringLiteral("no permission (not in the dialout group)");
  if (access.lockHolder) return QStringLiteral("in use by process %1").arg(access.lockHolder);
  return QStringLiteral("ok");
}

}  // namespace yelk
