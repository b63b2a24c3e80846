// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the modal windows a GUI test opens, in the order they come: each
// dialog gets the next scripted answer (which may set its controls and then
// click a button), and message boxes are recorded and accepted as they come.
// A dialog with no answer left is recorded by its title and rejected, so a
// test that opens more dialogs than it expects fails instead of hanging.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>

class QDialog;

namespace yelk::test {

class ModalScript : public QObject {
 public:
  using Answer = std::function<void(QDialog&)>;

  explicit ModalScript(QObject* parent = nullptr);

  void Then(Answer answer) { m_answers.push_back(std::move(answer)); }
  // Checks the radio button named `radio` (none for an empty name) and
  // clicks the button named `button`.
  static Answer Click(const QString& button, const QString& radio = {});

  const QStringList& MessageTexts() const { return m_messages; }
  // The message boxes' informative texts (what stands under the text), in
  // the same order.
  const QStringList& MessageDetails() const { return m_details; }
  const QStringList& Unanswered() const { return m_unanswered; }
  int AnswersLeft() const { return int(m_answers.size()); }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::deque<Answer> m_answers;
  QStringList m_messages;
  QStringList m_details;
  QStringList m_unanswered;
  QPointer<QWidget> m_answering;  // not answered twice while it closes
};

}  // namespace yelk::test
