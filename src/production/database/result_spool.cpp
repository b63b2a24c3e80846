// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/result_spool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cerrno>
#include <vector>

#include "files/safe_file_write.h"
#include "production/line_file.h"
#include "production/production_errors.h"
#include "production/state_directory.h"

namespace yelk::production {

namespace {

// Moves rows from a database's spool, or from the rejected file beside it, to a delivery callback,
// and keeps on disk what was not stored. Each delivery reads its file whole under a lock, offers
// the rows one by one and gathers the lines that stay in memory. The file is changed only after
// the last line, so an exception on the way leaves it as it was and its rows are offered again;
// their ids make that harmless. DeliverSpool rewrites the spool in place, while RetryRejected
// replaces or removes the rejected file by its path.
std::string Digest(const std::string& text) {
  // Sixteen hex digits are the first 8 bytes of the hash. The file name is found again only
  // through this value, so another hash or length would leave rows already spooled under a name no
  // one looks up.
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
      .toHex()
      .left(16)
      .toStdString();
}

std::string ReadAll(int fd, const std::string& path) {
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Relies on CheckRead throwing for a failed status: a negative n must not reach the append
    // below, where it would turn into a huge size.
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

// What a spooled line must hold to be a row; why not, when it does not.
std::string NotARow(const QByteArray& line, bool torn, QJsonObject& row) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError) return torn ? "a torn line" : "not JSON";
  // The row is filled before it is judged, so callers may use it only when the returned reason is
  // empty.
  row = document.object();
  if (!document.isObject() || !row["id"].isString() || row["id"].toString().isEmpty() || !row["time"].isString() ||
      !row["ok"].isBool() || !row["steps"].isString())
    return "not a result row";
  return {};
}

// The lines that stay, written back in place of the spool's content.
void WriteBack(int fd, const std::string& path, const std::string& kept) {
  // Cuts the same file down instead of replacing it, so a writer that already has the spool open
  // and waits for the lock still appends to the right file. With nothing kept, an empty file
  // remains.
  if (::ftruncate(fd, 0) != 0) CheckWrite({FileStatus::WriteFailed, errno}, path);
  std::size_t done = 0;
  while (done < kept.size()) {
    // Writes at explicit offsets because ReadAll left the descriptor's own position at the old
    // end; a plain write would start there and leave a gap of zero bytes before the rows.
    const ssize_t n = ::pwrite(fd, kept.data() + done, kept.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) CheckWrite({FileStatus::WriteFailed, errno}, path);
    done += std::size_t(n);
  }
  if (::fsync(fd) != 0) CheckWrite({FileStatus::WriteFailed, errno}, path);
}

}  // namespace

std::string SpoolPath(const std::string& identity) { return InStateDirectory("spool-" + Digest(identity) + ".jsonl"); }

std::string SpoolPathOfTarget(const DatabaseTarget& target) {
  return InStateDirectory("spool-" + Digest(target.key) + ".jsonl");
}

std::string RejectedLine(QJsonObject row, const std::string& reason) {
  // Assigning replaces a reason already there, so a row refused many times still carries one.
  row[RejectReasonField] = QString::fromStdString(reason);
  return QJsonDocument(row).toJson(QJsonDocument::Compact).toStdString();
}

std::string RejectedPath(const std::string& spoolPath) {
  // Without a slash, rfind gives npos and slash + 1 wraps to 0: the whole path is the name and the
  // directory part is empty. With one, /s/spool-ab.jsonl becomes /s/rejected-ab.jsonl.
  const std::size_t slash = spoolPath.rfind('/');
  std::string name = spoolPath.substr(slash + 1);
  if (name.rfind("spool-", 0) == 0) name = name.substr(6);
  return spoolPath.substr(0, slash + 1) + "rejected-" + name;
}

// Under the spool's lock, which LineFile takes to append to it as well.
SpoolDelivery DeliverSpool(const std::string& path, const std::function<RowDelivery(const QJsonObject&)>& deliver) {
  SpoolDelivery result;
  const Descriptor spool{::open(path.c_str(), O_RDWR | O_CLOEXEC)};
  // No spool is the normal case when the database has taken every row so far.
  if (spool.fd < 0 && errno == ENOENT) return result;
  if (spool.fd < 0) CheckRead({FileStatus::CantOpen, errno}, FileKind::Binary, path);
  while (::flock(spool.fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  const QByteArray content = QByteArray::fromStdString(ReadAll(spool.fd, path));
  if (content.isEmpty()) return result;
  const QList<QByteArray> lines = content.split('\n');
  std::string kept;
  std::unique_ptr<LineFile> rejected;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    if (line.trimmed().isEmpty()) continue;
    // Once the database is gone, the remaining lines are kept unread and in their order; even bad
    // ones wait for the next delivery.
    if (result.lost) {
      kept += line.toStdString() + "\n";
      continue;
    }
    QJsonObject row;
    // A file that ends in a newline splits into an empty last piece, which is skipped above. A
    // last piece with text therefore lacks its newline, and if it does not parse it counts as an
    // append cut short.
    std::string reason = NotARow(line, i + 1 == lines.size(), row);
    // A line that is no row is set aside exactly as it stands; only a refused row is written anew,
    // with its reason.
    std::string setAside = line.toStdString();
    if (reason.empty()) {
      const RowDelivery delivery = deliver(row);
      if (delivery.kind == RowDelivery::Stored) {
        ++result.delivered;
        continue;
      }
      if (delivery.kind == RowDelivery::Lost) {
        result.lost = true;
        result.lostReason = delivery.reason;
        kept += line.toStdString() + "\n";
        continue;
      }
      reason = delivery.reason;
      setAside = RejectedLine(row, reason);
    }
    try {
      // Opened at the first line to set aside, so a clean delivery creates no rejected file. It is
      // named by path because RetryRejected may put a new file there.
      if (!rejected) rejected = std::make_unique<LineFile>(RejectedPath(path), LineTarget::PathNamed);
      if (!rejected->Append(setAside)) throw FileError(rejected->WriteError());
    } catch (const FileError& error) {
      // Nothing leaves the spool unless it is kept elsewhere: the rest waits.
      result.lost = true;
      result.lostReason = error.what();
      kept += line.toStdString() + "\n";
      continue;
    }
    // Only the first rejection is described. Its number counts from 1 and includes blank lines, so
    // it matches the line in the spool as it was before this delivery.
    if (result.rejected++ == 0) result.rejectReason = "line " + std::to_string(i + 1) + ": " + reason;
  }
  WriteBack(spool.fd, path, kept);
  return result;
}

// The lock is held until the file is replaced: an append waiting for it then
// finds the new file by its path.
SpoolDelivery RetryRejected(const std::string& path, const std::function<RowDelivery(const QJsonObject&)>& deliver) {
  SpoolDelivery result;
  const Descriptor file{OpenLockedAsNamed(path)};
  if (file.fd < 0 && errno == ENOENT) return result;
  if (file.fd < 0) CheckRead({FileStatus::CantOpen, errno}, FileKind::Binary, path);
  const QByteArray content = QByteArray::fromStdString(ReadAll(file.fd, path));
  const QList<QByteArray> lines = content.split('\n');
  std::string kept;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    if (line.trimmed().isEmpty()) continue;
    QJsonObject row;
    // Only whether a reason came back matters here, not its wording, so the torn flag can be false
    // for the last line too.
    if (result.lost || !NotARow(line, false, row).empty()) {
      kept += line.toStdString() + "\n";
      continue;
    }
    // The reason is no column of the result: the callback gets the row as it was first written,
    // and a new refusal adds its own reason below.
    row.remove(RejectReasonField);
    const RowDelivery delivery = deliver(row);
    if (delivery.kind == RowDelivery::Stored) {
      ++result.delivered;
    } else if (delivery.kind == RowDelivery::Lost) {
      result.lost = true;
      result.lostReason = delivery.reason;
      kept += line.toStdString() + "\n";
    } else {
      if (result.rejected++ == 0) result.rejectReason = "line " + std::to_string(i + 1) + ": " + delivery.reason;
      kept += RejectedLine(row, delivery.reason) + "\n";
    }
  }
  // Rows refused again for the same reason give the same text, because QJsonObject keeps its keys
  // sorted; the file is then left untouched.
  if (kept == content.toStdString()) return result;
  if (kept.empty()) {
    // A file that is already gone is what was wanted, so ENOENT is no error.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) CheckWrite({FileStatus::WriteFailed, errno}, path);
    return result;
  }
  const auto bytes = reinterpret_cast<const std::uint8_t*>(kept.data());
  CheckWrite(WriteWholeFileSafely(path, {bytes, kept.size()}), path);
  return result;
}

}  // namespace yelk::production
