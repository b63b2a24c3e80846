// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A round's view for the production core's own tests: it keeps what the
// round told it, as lines in the order they came and per port, so that a
// test compares them whole; a hook lets a test look at the files and the
// database at the moment a chip starts or ends.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "production/round_view.h"

namespace yelk::test {

// One chip's engine view: every line it was shown, the message line's
// changes among them, as a reader of the console saw them.
class ChipLines : public EngineView {
 public:
  void SetMessage(const std::string& text) override { lines << QString::fromStdString(text); }
  void SetProgress(int) override {}
  void ShowMessage(const std::string& text) override { lines << QString::fromStdString(text); }
  void ShowError(const std::string& text) override { lines << "error: " + QString::fromStdString(text); }
  void RefreshGrid() override {}

  QStringList lines;
};

class RecordingView : public production::RoundView {
 public:
  explicit RecordingView(std::size_t ports) : m_chips(ports) {}

  // Everything, in order. A port's events start with its index: "0 opened",
  // "1 not opened: WHY", "0 started #41", "0 ended ok: RESULT", "0 not started"
  // (a stop kept it from starting), "0 note: TEXT"; the round's are
  // "round 1", "round ended", "waiting: LINE", "notice: LINE" and
  // "database: connected, 0 spooled".
  QStringList events;
  // The lines of each port's engine view in the last round.
  QStringList LinesOf(std::size_t port) const { return m_chips[port].lines; }
  // One port's events, in order, without the index.
  QStringList EventsOf(std::size_t port) const;
  std::optional<production::RoundReport> lastReport;
  std::vector<production::DatabaseStatus> statuses;
  QStringList notices;  // of both kinds
  // Called as each chip starts and as each ends, after the event is kept.
  std::function<void(std::size_t port)> chipStarted;
  std::function<void(std::size_t port)> chipEnded;
  // Called with each notice, after it is kept.
  std::function<void(const QString& line)> noticed;

  void RoundStarted(int round) override {
    for (auto& chip : m_chips) chip.lines.clear();
    events << QString("round %1").arg(round);
  }
  EngineView& ChipView(std::size_t port) override { return m_chips[port]; }
  production::TracingPort::LineSink Trace(std::size_t) override { return nullptr; }
  void PortOpened(std::size_t port, const std::string& error) override {
    Add(port, error.empty() ? "opened" : "not opened: " + QString::fromStdString(error));
  }
  void ChipStarted(std::size_t port, std::optional<std::uint64_t> serial) override {
    Add(port, serial ? QString("started #%1").arg(*serial) : QString("started"));
    if (chipStarted) chipStarted(port);
  }
  void ChipEnded(std::size_t port, const production::ChipSummary& chip) override {
    if (!chip.started)
      Add(port, "not started");
    else
      Add(port, QString(chip.ok ? "ended ok: " : "ended failed: ") + QString::fromStdString(chip.result));
    if (chipEnded) chipEnded(port);
  }
  void ChipNote(std::size_t port, const std::string& text) override {
    Add(port, "note: " + QString::fromStdString(text));
  }
  void RoundEnded(const production::RoundReport& report) override {
    lastReport = report;
    events << "round ended";
  }
  void Notice(production::NoticeKind kind, const std::string& line) override {
    notices << QString::fromStdString(line);
    events << (kind == production::NoticeKind::Waiting ? "waiting: " : "notice: ") + notices.last();
    if (noticed) noticed(notices.last());
  }
  void DatabaseChanged(const production::DatabaseStatus& status) override {
    statuses.push_back(status);
    events << QString("database: %1, %2 spooled")
                  .arg(status.connected ? "connected" : "lost")
                  .arg(status.spooled);
  }

 private:
  void Add(std::size_t port, const QString& event) { events << QString("%1 %2").arg(port).arg(event); }

  std::vector<ChipLines> m_chips;
};

inline QStringList RecordingView::EventsOf(std::size_t port) const {
  QStringList own;
  const QString prefix = QString("%1 ").arg(port);
  for (const QString& event : events)
    if (event.startsWith(prefix)) own << event.mid(prefix.size());
  return own;
}

}  // namespace yelk::test
