// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/database_results.h"

#include <QJsonDocument>
#include <chrono>
#include <cstdio>

#include "common/texts.h"
#include "production/database/database_deadlines.h"

namespace yelk::production {

// Stores each chip's result row through the database's thread and keeps in a file what the
// database does not take. The constructor empties the spools of earlier runs and makes a trial
// insert; Put then posts one job per row, and Finish waits for those jobs in the order they were
// posted. StoreRow runs on the database's thread and hands its verdict back through a shared
// RowDelivery, which is read only after the wait has ended as Done. m_lost steers the rest: once
// set, rows go to the spool until Resume has delivered it.
struct DatabaseResults::Pending {
  ResultRow row;
  std::shared_ptr<DatabaseJob> job;
  std::shared_ptr<RowDelivery> outcome = std::make_shared<RowDelivery>();
};

namespace {

// Compact JSON holds no line breaks, so a row takes one line of the spool.
std::string Compact(const ResultRow& row) {
  return QJsonDocument(row.fields).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

// Makes at most two attempts. A first failure on a dead connection is repeated only if Reconnect
// succeeds; a transient one on a live connection is repeated as it is. A second failure is Lost,
// unless the database is alive and the error lasting, which is Refused on either attempt.
RowDelivery StoreRow(FloorDatabase& database, const ResultRow& row) {
  for (int attempt = 0;; ++attempt) {
    try {
      InsertResultRow(database, row);
      return {RowDelivery::Stored, {}};
    } catch (const DatabaseError&) {
      // Read before Alive and Reconnect are called, so that the reason is the failed insert's own.
      const std::string reason = database.LastError();
      const bool alive = database.Alive();
      if (alive && !database.LastErrorTransient()) return {RowDelivery::Refused, reason};
      if (attempt > 0 || (!alive && !database.Reconnect())) return {RowDelivery::Lost, reason};
    }
  }
}

DatabaseResults::DatabaseResults(DatabaseThread& database, std::string station, DatabaseThread::Notice notice)
    : m_database(database),
      m_station(std::move(station)),
      m_notice(std::move(notice)),
      m_spoolPath(SpoolPath(database.Identity())) {
  m_database.Trace("spool " + m_spoolPath);
  Deliver(m_spoolPath);
  // A run that knew only the target as typed spooled under that name; the comparison keeps one
  // file from being delivered twice.
  const std::string typed = SpoolPathOfTarget(database.Target());
  if (typed != m_spoolPath) Deliver(typed);
  const std::string station_ = m_station;
  m_database.Call(text::DbProbing, deadline::Row, [station_](FloorDatabase& floor) {
    floor.TryAndRollBack([&] {
      ChipRecord probe{};
      probe.chip = probe.port = probe.message = "probe";
      InsertResultRow(floor, MakeResultRow(probe, station_));
    });
  });
}

// Row by row, each with its own deadline; a spool the database cannot take
// now stays for the next run, and this one ends before any byte is sent.
// What was set aside before is tried first, so that a row the spool sets
// aside now is not tried twice.
void DatabaseResults::Deliver(const std::string& spoolPath) {
  const auto store = [this](const QJsonObject& fields) {
    auto outcome = std::make_shared<RowDelivery>();
    const ResultRow row{fields};
    const auto job = m_database.Post(text::DbDelivering, deadline::Row,
                                     [row, outcome](FloorDatabase& floor) { *outcome = StoreRow(floor, row); });
    // On a wait that ended early the job may still be writing its outcome, so that is left unread
    // and the row counts as Lost.
    if (m_database.Wait(job) != DatabaseWait::Done) return RowDelivery{RowDelivery::Lost, m_database.LostReason()};
    return *outcome;
  };
  RetrySetAside(RejectedPath(spoolPath), store);
  const SpoolDelivery delivery = DeliverSpool(spoolPath, store);
  if (delivery.delivered > 0)
    m_notice(text::DbSpoolDelivered + std::to_string(delivery.delivered) + " (" + spoolPath + ")");
  if (delivery.rejected > 0) {
    m_rejectReason = std::to_string(delivery.rejected) + "; " + delivery.rejectReason;
    m_notice(text::DbRowsRejected + RejectedPath(spoolPath) + " (" + m_rejectReason + ")");
    m_rejectedAny = true;
  }
  // Thrown last, so that rows delivered or set aside before the loss have been announced.
  if (delivery.lost) throw DatabaseError(m_database.Failure(delivery.lostReason));
}

// Rows refused again are no fault of this run: they are named, and the run
// goes on.
void DatabaseResults::RetrySetAside(const std::string& rejectedPath, const RowStore& store) {
  const SpoolDelivery retried = RetryRejected(rejectedPath, store);
  if (retried.delivered > 0)
    m_notice(text::DbSetAsideDelivered + std::to_string(retried.delivered) + " (" + rejectedPath + ")");
  if (retried.rejected > 0)
    m_notice(text::DbStillRefused + rejectedPath + " (" + std::to_string(retried.rejected) + "; " +
             retried.rejectReason + ")");
  if (retried.lost) throw DatabaseError(m_database.Failure(retried.lostReason));
}

// Never waits: the row is on its way when Put returns.
bool DatabaseResults::Put(const ChipRecord& record) {
  auto pending = std::make_shared<Pending>();
  pending->row = MakeResultRow(record, m_station);
  if (m_lost) {
    Spool(pending->row);
    return false;
  }
  const auto began = std::chrono::steady_clock::now();
  // The job owns copies of the row and of the outcome's pointer, so it stays valid if Finish gives
  // up on it and clears m_pending.
  pending->job = m_database.Post(text::DbInserting, deadline::Row,
                                 [row = pending->row, outcome = pending->outcome, began](FloorDatabase& floor) {
                                   *outcome = StoreRow(floor, row);
                                   if (outcome->kind != RowDelivery::Stored) return;
                                   // Counted from Put, so the time includes waiting behind earlier
                                   // jobs.
                                   const std::chrono::duration<double, std::milli> ms =
                                       std::chrono::steady_clock::now() - began;
                                   char line[64];
                                   std::snprintf(line, sizeof line, "inserted a result in %.3f ms", ms.count());
                                   floor.Trace(line);
                                 });
  m_pending.push_back(pending);
  return true;
}

// One loss decides for the rows after it: if the second of three rows is overdue, the first is
// stored, and the second and third are spooled, the third without a wait. A refused row alone does
// not stop the waiting.
bool DatabaseResults::Finish() {
  bool clean = true;
  for (const auto& pending : m_pending) {
    if (!m_lost) {
      const DatabaseWait end = m_database.Wait(pending->job);
      if (end == DatabaseWait::Done && pending->outcome->kind == RowDelivery::Stored) continue;
      if (end == DatabaseWait::Done && pending->outcome->kind == RowDelivery::Refused) {
        Reject(pending->row, pending->outcome->reason);
        clean = false;
        continue;
      }
      m_lost = true;
      m_reason = end == DatabaseWait::Done      ? pending->outcome->reason
                 : end == DatabaseWait::Stopped ? text::DbStoppedWaiting + std::string(text::DbInserting)
                                                : m_database.LostReason();
    }
    Spool(pending->row);
    clean = false;
  }
  m_pending.clear();
  return clean;
}

// Returns true at once when nothing was lost. After a failed spool write it always returns false,
// since delivering the file would not bring back the row missing from it.
bool DatabaseResults::Resume() {
  if (!m_lost) return true;
  if (m_spoolFailed) return false;
  // Lets go of the open spool before Deliver works on the same file; the next Spool opens it anew.
  m_spool.reset();
  try {
    Deliver(m_spoolPath);
  } catch (const FileError&) {
    // m_lost stays set, so Put goes on spooling.
    return false;
  }
  m_lost = false;
  m_reason.clear();
  return true;
}

// Setting m_lost here also sends later rows to the spool when the row came from Reject.
void DatabaseResults::Spool(const ResultRow& row) {
  m_lost = true;
  try {
    if (!m_spool) m_spool = std::make_unique<LineFile>(m_spoolPath);
    if (m_spool->Append(Compact(row))) return;
  } catch (const FileError&) {
  }
  m_spoolFailed = true;
}

// A refused row is kept where the operator can see it; should that fail
// too, the spool keeps it.
void DatabaseResults::Reject(const ResultRow& row, const std::string& reason) {
  m_rejectedAny = true;
  // The first refusal's reason is kept for Problem; later ones stand only beside their rows.
  if (m_rejectReason.empty()) m_rejectReason = reason;
  try {
    if (!m_rejected) m_rejected = std::make_unique<LineFile>(RejectedPath(m_spoolPath), LineTarget::PathNamed);
    if (m_rejected->Append(RejectedLine(row.fields, reason))) return;
  } catch (const FileError&) {
  }
  Spool(row);
}

// Empty when no row was set aside or lost; when both happened, the refusal comes first and the
// loss on a second line.
std::string DatabaseResults::Problem() const {
  std::string problem;
  if (m_rejectedAny) problem = text::DbRowsRejected + RejectedPath(m_spoolPath) + " (" + m_rejectReason + ")";
  if (!m_lost) return problem;
  if (!problem.empty()) problem += "\n";
  const std::string reason = " (" + m_database.Target().shown + ": " + m_reason + ")";
  if (m_spoolFailed) return problem + text::DbSpoolFailed + reason + " (" + m_spoolPath + ")";
  return problem + text::DbSpooled + reason + " (" + m_spoolPath + ")";
}

}  // namespace yelk::production
