// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "small_filesystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <vector>

namespace yelk::test {

SmallFilesystem::SmallFilesystem(std::size_t bytes) {
  if (!m_dir.isValid()) {
    m_why = QStringLiteral("no temporary directory");
    return;
  }
  const QByteArray where = QFile::encodeName(m_dir.path());
  const std::string size = "size=" + std::to_string(bytes);
  // The size option caps what the tmpfs will hold, so Fill() can reach its end quickly.
  m_mounted = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
  if (!m_mounted) m_why = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
}

SmallFilesystem::~SmallFilesystem() {
  // Detaching works even while files there are still open, and it comes before m_dir's own
  // destructor removes the directory.
  if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallFilesystem::Fill() {
  // Appending makes a repeated call add to the filler instead of rewriting blocks it already has.
  const int fd = ::open(QFile::encodeName(Path("filler")).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'F');
  std::size_t size = block.size();
  // Whole blocks first, then ever smaller pieces for what is left of the last one.
  while (size > 0) {
    const ssize_t n = ::write(fd, block.data(), size);
    if (n < 0 && errno == EINTR) continue;
    // Failures halve the piece from 4096 down to 1, then 0, which ends the loop.
    if (n <= 0) size /= 2;
  }
  // Taken from the last failed write, before close() can change errno; any other error gives
  // false.
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

}  // namespace yelk::test
