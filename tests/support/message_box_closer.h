// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closes the modal window a GUI test opens: once the event loop runs, finds
// the active modal widget, records its text and accepts it, so a test can
// check what the user would have read instead of hanging on it.
#include <QObject>
#include <QString>
#include <QStringList>

namespace yelk::test {

class MessageBoxCloser : public QObject {
 public:
  enum class Closes {
    AnyModal,          // every modal widget that shows up
    MessageBoxesOnly,  // message boxes; a modal dialog under test stays up
  };

  // Starts watching.
  explicit MessageBoxCloser(Closes what = Closes::AnyModal, QObject* parent = nullptr);

  // Texts of the closed message boxes, or the titles of other modal windows.
  const QStringList& Texts() const { return m_texts; }
  int Count() const { return int(m_texts.size()); }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  Closes m_what;
  QStringList m_texts;
};

}  // namespace yelk::test
