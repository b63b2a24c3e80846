// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/result_spool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <cerrno>
#include <cstdlib>

#include "production/production_errors.h"
#include "production/database/result_row.h"

namespace yelk::cli {

namespace {

std::string StateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/yelkisp";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/state/yelkisp";
}

std::string ReadAll(int fd, const std::string& path) {
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CheckRead({FileStatus::ReadFailed, errno}, FileKind::Binary, path);
    if (n == 0) return content;
    content.append(buffer, std::size_t(n));
  }
}

// Closes the file when it goes; its lock goes with it.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// The file's name comes from the database's target without its password.
std::string SpoolPath(const DatabaseTarget& target) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(target.key), QCryptographicHash::Sha256).toHex().left(16);
  const std::string directory = StateDirectory();
  QDir().mkpath(QString::fromStdString(directory));
  return directory + "/spool-" + digest.toStdString() + ".jsonl";
}

// Under the spool's lock, which LineFile takes to append to it as well.
std::size_t DeliverSpool(FloorDatabase& database, const std::string& path) {
  const Descriptor spool{::open(path.c_str(), O_RDWR | O_CLOEXEC)};
  if (spool.fd < 0 && errno == ENOENT) return 0;
  if (spool.fd < 0) CheckRead({FileStatus::CantOpen, errno}, FileKind::Binary, path);
  while (::flock(spool.fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::size_t rows = 0;
  const std::string content = ReadAll(spool.fd, path);
  if (content.empty()) return 0;
  database.InTransaction([&] {
    for (const QByteArray& line : QByteArray::fromStdString(content).split('\n')) {
      const QJsonDocument row = QJsonDocument::fromJson(line);
      if (!row.isObject()) continue;  // an empty line, or one a power cut tore
      InsertResultRow(database, {row.object()});
      ++rows;
    }
  });
  if (::ftruncate(spool.fd, 0) != 0 || ::fsync(spool.fd) != 0) CheckWrite({FileStatus::WriteFailed, errno}, path);
  return rows;
}

}  // namespace yelk::cli
