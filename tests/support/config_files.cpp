// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "config_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace yelk::test {

namespace {

const char* Nobody = "nobody";

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The inode number shows a file replaced by one with the same bytes. A failed stat gives "absent",
// so a dangling link is "absent" when followed.
QString Describe(const QString& path, bool followLink) {
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  if ((followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) return "absent";
  QString text = QStringLiteral("mode %1 ino %2").arg(st.st_mode, 0, 8).arg(st.st_ino);
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) text += QStringLiteral(" device %1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
  if (S_ISLNK(st.st_mode)) text += " -> " + QFileInfo(path).symLinkTarget();
  if (S_ISREG(st.st_mode)) {
    QFile file(path);
    text += " bytes " + (file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                                                        : QByteArray("unreadable"));
  }
  return text;
}

// 0 stands for no such entry, which Possible() relies on; it is root's own id, so it must not be
// switched to.
uid_t NobodyUid() {
  const passwd* entry = ::getpwnam(Nobody);
  return entry ? entry->pw_uid : 0;
}

gid_t NobodyGid() {
  const passwd* entry = ::getpwnam(Nobody);
  return entry ? entry->pw_gid : 0;
}

}  // namespace

ConfigHome::ConfigHome() {
  // Unset and empty both read back as empty bytes, so the flag tells the destructor whether to
  // restore or to unset.
  m_hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  m_previous = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
  QDir().mkpath(m_dir.filePath("config/yelkisp"));
  // Another user reaches the file itself, never past it.
  for (const QString& dir : {m_dir.path(), m_dir.filePath("config"), m_dir.filePath("config/yelkisp")})
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

ConfigHome::~ConfigHome() {
  // A directory of the other user's making, or a file without rights, must
  // not outlive the test.
  QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::WriteOwner);
  if (m_hadPrevious)
    qputenv("XDG_CONFIG_HOME", m_previous);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

QString ConfigHome::FilePath() const { return m_dir.filePath("config/yelkisp/yelkisp.conf"); }

// Returns an empty string once the case is set up, else the reason it is not. Nothing may be at
// the path yet: mkdir, mkfifo and link fail on an existing name.
QString ConfigHome::Make(ConfigCase kind, const QByteArray& settings, const QByteArray& absurd) {
  const QString path = FilePath();
  const QByteArray name = QFile::encodeName(path);
  switch (kind) {
    case ConfigCase::Garbage: return Write(path, settings + "this line is no setting\n") ? "" : "no file";
    // The length is given because the bytes start with a NUL, where a plain C string would end: 4
    // bytes and 10 of text make 14.
    case ConfigCase::NotText: return Write(path, settings + QByteArray("\x00\xff\xfe\x01 not text\n", 14)) ? "" : "no file";
    case ConfigCase::Directory: return QDir().mkdir(path) ? "" : "no directory";
    case ConfigCase::Fifo: return ::mkfifo(name.constData(), 0644) == 0 ? "" : "no FIFO";
    case ConfigCase::LinkToRegular:
      return Write(Scratch("elsewhere.conf"), settings) && QFile::link(Scratch("elsewhere.conf"), path) ? "" : "no link";
    case ConfigCase::LinkToDevice: {
      QString device = "/dev/null";
      if (::geteuid() == 0) {
        // A node of our own for the null device: replacing it would harm nothing.
        device = Scratch("scratch-null");
        // Device 1:3 is the null device on Linux. Even root may be refused here, as in a
        // container, so that gets its own reason.
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
          return "no scratch device can be made here";
      }
      return QFile::link(device, path) ? "" : "no link";
    }
    // The target's directory is missing too, so opening the link for writing cannot create the
    // file.
    case ConfigCase::DanglingLink: return QFile::link(Scratch("not-there/yelkisp.conf"), path) ? "" : "no link";
    case ConfigCase::Unreadable:
      if (!Write(path, settings)) return "no file";
      // Permission bits do not stop root, so mode 0 would still be readable; the file is instead
      // closed to others and has to be read as the other user.
      if (::geteuid() == 0) {
        if (!AsAnotherUser::Possible()) return "no other user to be";
        return ::chmod(name.constData(), 0600) == 0 ? "" : "no chmod";  // root's own, read as nobody
      }
      return ::chmod(name.constData(), 0) == 0 ? "" : "no chmod";
    case ConfigCase::AbsurdValues: return Write(path, settings + absurd) ? "" : "no file";
  }
  return "unknown case";
}

// A link is described twice, itself and then its target: a dangling one gives its own mode, inode
// and target, then " | absent".
QString ConfigHome::Picture() const {
  QString picture = Describe(FilePath(), false);
  if (QFileInfo(FilePath()).isSymLink()) picture += " | " + Describe(FilePath(), true);
  return picture;
}

QByteArray ConfigHome::Bytes() const {
  QFile file(FilePath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

AsAnotherUser::AsAnotherUser(bool when) {
  if (!when || ::geteuid() != 0 || !Possible()) return;
  // The group goes first: once the effective user is no longer root, the process may not change
  // its group.
  m_active = ::setegid(NobodyGid()) == 0 && ::seteuid(NobodyUid()) == 0;
}

AsAnotherUser::~AsAnotherUser() {
  if (!m_active) return;
  // The reverse order: root's user id comes back first, which gives the right to reset the group.
  // Failure is fatal, as later tests would run as the wrong user.
  if (::seteuid(0) != 0 || ::setegid(0) != 0) qFatal("cannot become root again");
}

bool AsAnotherUser::Possible() { return NobodyUid() != 0; }

// Goes in front of a command line to run a child process as the other user, supplementary groups
// dropped. An empty list means this process cannot do that.
QStringList AnotherUserPrefix() {
  const QString setpriv = QStandardPaths::findExecutable("setpriv");
  if (::geteuid() != 0 || !AsAnotherUser::Possible() || setpriv.isEmpty()) return {};
  return {setpriv, QStringLiteral("--reuid=%1").arg(NobodyUid()),
          QStringLiteral("--regid=%1").arg(NobodyGid()), "--clear-groups", "--"};
}

}  // namespace yelk::test
