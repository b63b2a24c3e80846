// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file of lines that only ever grows by whole lines (the log, the spool of
// results the database did not take). Each line is appended under an
// exclusive lock, so that processes sharing the file neither interleave nor
// cut each other's lines, and forced to the disk.
#include <cstddef>
#include <string>

namespace yelk::production {

// Where the lines go: into the file that was opened, or into the one the path
// names at each line, for a file that another process may replace whole or
// remove under the same lock (the rejected file of the spool).
enum class LineTarget { FileOpened, PathNamed };

class LineFile {
 public:
  // Opens the file for appending, creating it if need be. Throws FileError
  // when it cannot.
  explicit LineFile(std::string path, LineTarget target = LineTarget::FileOpened);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Appends `line` and a line end, whole or not at all: a short or failed
  // write is cut back to where the line began. A file that does not end in a
  // line end (left so by a crash) first gets one. False on failure, with the
  // system's reason kept for WriteError.
  bool Append(const std::string& line);
  // Before lines are due: opens the path for appending again and takes the
  // file that is there now (one moved away or deleted since is no place for
  // them), then checks that it takes a write at all (/dev/full does not) and
  // that its filesystem has room for `bytes` more. Throws FileError, naming
  // the path and the reason, when not.
  void CheckRoom(std::size_t bytes);
  // "TEXT (PATH: REASON)", as CheckWrite words it.
  std::string WriteError() const;
  const std::string& Path() const { return m_path; }

 private:
  bool LockNamedFile();
  bool AppendUnlocked(const std::string& line);

  std::string m_path;
  LineTarget m_target;
  int m_fd = -1;
  int m_error = 0;
};

// Opens `path` for reading and writing and takes its exclusive lock, the one
// LineFile appends under; should the path name another file once the lock is
// held (replaced or removed meanwhile), that one is opened and locked instead.
// -1 with errno set when there is no file (ENOENT) or it cannot be opened.
int OpenLockedAsNamed(const std::string& path);

}  // namespace yelk::production
