// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small filesystem of a test's own, to fill as a disk fills: a tmpfs
// mounted on a temporary directory, where the test may mount one (as root,
// outside a container that forbids it). A test that cannot have one skips
// what needs it.
#include <QString>
#include <QTemporaryDir>
#include <cstddef>

namespace yelk::test {

class SmallFilesystem {
 public:
  explicit SmallFilesystem(std::size_t bytes);
  // Unmounts it, whatever is still in it.
  ~SmallFilesystem();
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  bool IsMounted() const { return m_mounted; }
  // Why it could not be mounted, for the test's skip message.
  const QString& Why() const { return m_why; }
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  // Writes a file of its own until the filesystem takes no more.
  bool Fill();

 private:
  QTemporaryDir m_dir;
  bool m_mounted = false;
  QString m_why;
};

}  // namespace yelk::test
