// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of a random walk through a real window: a seeded dice, random
// user input into any widget, an answerer that deals with whatever modal
// window comes up (dialog, message box, file dialog) as a hasty user would,
// and a watch on the GUI thread that notes its longest stall.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QDateTime>
#include <functional>
#include <iterator>
#include <random>

#include "dialog_input.h"

namespace yelk::test {

class Dice {
 public:
  explicit Dice(std::uint64_t seed) : m_gen(seed) {}
  int Below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_gen); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_gen) < p; }
  template <class List>
  auto Pick(const List& list) -> decltype(list[0]) {
    return list[Below(int(std::size(list)))];
  }

 private:
  std::mt19937_64 m_gen;
};

// The seed from YELK_MONKEY_SEED, else from the clock; said in the output,
// so that any run can be played again.
inline std::uint64_t MonkeySeed() {
  bool ok = false;
  const std::uint64_t given = qEnvironmentVariable("YELK_MONKEY_SEED").toULongLong(&ok);
  return ok ? given : std::uint64_t(QDateTime::currentMSecsSinceEpoch());
}

inline int MonkeyNumber(const char* variable, int fallback) {
  bool ok = false;
  const int given = qEnvironmentVariableIntValue(variable, &ok);
  return ok && given > 0 ? given : fallback;
}

// What a user types into a field: mostly hex numbers of every length, now
// and then something no field takes.
inline QString RandomFieldText(Dice& dice) {
  static const char* const odd[] = {"", "0", "7FFF", "8000", "FFFF", "1FFFF", "20000", "FFFFF", "zz", "-1",
                                    " 1", "%s", "ą", "0x10", "00000000000", "FF"};
  if (dice.Chance(0.35)) return QString::fromUtf8(dice.Pick(odd));
  const int digits = 1 + dice.Below(6);
  QString text;
  for (int i = 0; i < digits; ++i) text += QChar(QLatin1Char("0123456789ABCDEFabcdef"[dice.Below(22)]));
  return text;
}

// As TypeOver, for any text: QTest types only ASCII by key, so anything else
// comes as a key event carrying its text, as an input method gives it.
inline void TypeOverAny(QLineEdit* field, const QString& text) {
  field->selectAll();
  if (text.isEmpty()) return QTest::keyClick(field, Qt::Key_Backspace);
  for (const QChar c : text) {
    if (c.unicode() < 0x80)
      QTest::keyClick(field, char(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// The parts of `root` a user can reach: enabled, visible fields and buttons.
inline QList<QWidget*> ReachableParts(QWidget& root) {
  QList<QWidget*> parts;
  for (QWidget* part : root.findChildren<QWidget*>()) {
    if (!part->isVisibleTo(&root) || !part->isEnabled()) continue;
    auto* field = qobject_cast<QLineEdit*>(part);
    if ((field && !field->isReadOnly()) || qobject_cast<QAbstractButton*>(part) || qobject_cast<QComboBox*>(part))
      parts << part;
  }
  return parts;
}

// One random user action on `root`: types into a field, clicks a button,
// picks from a list, or presses a key that dialogs answer.
inline void PokeAt(QWidget& root, Dice& dice) {
  const QList<QWidget*> parts = ReachableParts(root);
  if (parts.isEmpty() || dice.Chance(0.12)) {
    static const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Up,
                                   Qt::Key_Down, Qt::Key_Space};
    QWidget* target = root.focusWidget() ? root.focusWidget() : &root;
    QTest::keyClick(target, dice.Pick(keys));
    return;
  }
  QWidget* part = dice.Pick(parts);
  if (auto* field = qobject_cast<QLineEdit*>(part)) {
    TypeOverAny(field, RandomFieldText(dice));
    if (dice.Chance(0.2)) QTest::keyClick(field, dice.Chance(0.5) ? Qt::Key_Return : Qt::Key_Escape);
  } else if (auto* list = qobject_cast<QComboBox*>(part)) {
    if (list->count() > 0) list->setCurrentIndex(dice.Below(list->count()));
  } else {
    QTest::mouseClick(part, Qt::LeftButton);
  }
}

// Answers every modal window as it comes up, after a random few ticks:
// clicks around in it, and sooner or later closes it with one of its
// buttons or Esc. A file dialog gets one of the paths `paths` gives. The
// answer runs from the event loop, not from the tick, so that a modal the
// answer opens in turn is answered too.
class ModalAnswerer : public QObject {
 public:
  using Paths = std::function<QString(QFileDialog::AcceptMode)>;
  ModalAnswerer(Dice& dice, Paths paths) : m_dice(dice), m_paths(std::move(paths)) { startTimer(15); }

  QStringList Seen() const { return m_seen; }
  int Answered() const { return m_answered; }

 protected:
  void timerEvent(QTimerEvent*) override {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || m_busy || !m_dice.Chance(0.4)) return;
    m_busy = true;
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(modal)] {
      m_busy = false;
      if (target && target == QApplication::activeModalWidget()) Answer(*target);
    });
  }

 private:
  void Answer(QWidget& modal) {
    ++m_answered;
    if (&modal != m_last) {
      m_last = &modal;
      m_pokes = 0;
      m_seen << modal.metaObject()->className() + QStringLiteral(":") + modal.windowTitle();
    }
    const bool close = ++m_pokes > 8 || m_dice.Chance(0.35);
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) return AnswerBox(*box);
    if (auto* files = qobject_cast<QFileDialog*>(&modal)) return AnswerFiles(*files, close);
    if (!close) return PokeAt(modal, m_dice);
    if (m_dice.Chance(0.3)) return QTest::keyClick(&modal, Qt::Key_Escape);
    if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
      m_dice.Chance(0.5) ? dialog->accept() : dialog->reject();
      return;
    }
    modal.close();
  }

  void AnswerBox(QMessageBox& box) {
    const QList<QAbstractButton*> buttons = box.buttons();
    if (buttons.isEmpty() || m_dice.Chance(0.2)) return QTest::keyClick(&box, Qt::Key_Escape);
    QTest::mouseClick(m_dice.Pick(buttons), Qt::LeftButton);
  }

  void AnswerFiles(QFileDialog& files, bool close) {
    if (close && m_dice.Chance(0.3)) return files.reject();
    auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return files.reject();
    TypeOverAny(name, m_paths(files.acceptMode()));
    QTest::keyClick(name, Qt::Key_Return);
  }

  Dice& m_dice;
  Paths m_paths;
  bool m_busy = false;
  QPointer<QWidget> m_last;
  int m_pokes = 0;
  int m_answered = 0;
  QStringList m_seen;
};

// Ticks on the GUI thread and keeps the longest gap between two ticks: how
// long the thread was kept from its events at worst.
class StallWatch : public QObject {
 public:
  StallWatch() {
    m_clock.start();
    startTimer(20, Qt::PreciseTimer);
  }
  // Forgets what came before (a test's own waiting outside the event loop).
  void Reset() {
    m_clock.restart();
    m_worst = 0;
  }
  qint64 WorstMs() const { return std::max(m_worst, m_clock.elapsed()); }

 protected:
  void timerEvent(QTimerEvent*) override {
    m_worst = std::max(m_worst, m_clock.restart());
  }

 private:
  QElapsedTimer m_clock;
  qint64 m_worst = 0;
};

}  // namespace yelk::test
