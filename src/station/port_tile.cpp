// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/port_tile.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "common/texts.h"

namespace yelk {

namespace {

// Sizes against the window's font: the state is read from furthest away.
constexpr double NameScale = 1.6;
constexpr double WordScale = 2.6;
constexpr double LineScale = 1.4;

// Both pointers refer to string literals, which live as long as the program, so the struct is
// copied freely.
struct Colours {
  const char* background;
  const char* text;
};

Colours ColoursOf(PortTile::State state) {
  switch (state) {
    case PortTile::State::Passed: return {"#1e8c3a", "#ffffff"};
    case PortTile::State::Unverified: return {"#1565c0", "#ffffff"};
    case PortTile::State::Failed: return {"#c62828", "#ffffff"};
    case PortTile::State::Stopped: return {"#616161", "#ffffff"};
    case PortTile::State::Working: return {"#f9d71c", "#000000"};
    case PortTile::State::Opening: return {"#e0e0e0", "#000000"};
    // Waiting leaves the switch for the neutral colours below, which also serve a state that has
    // no case of its own.
    case PortTile::State::Waiting: break;
  }
  return {"#f5f5f5", "#000000"};
}

QLabel* MakeLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  // A long error wraps onto more lines instead of forcing the tile wider.
  label->setWordWrap(true);
  return label;
}

// The engine's message tells which step a chip is in.
QString StepWord(const QString& message) {
  // The match is on the whole text: a message that differs by one letter yields an empty word, and
  // Message() then leaves the state alone.
  if (message == QString::fromUtf8(text::Erasing)) return QString::fromUtf8(text::StationErasing);
  if (message == QString::fromUtf8(text::Programming)) return QString::fromUtf8(text::StationProgramming);
  if (message == QString::fromUtf8(text::Verifying)) return QString::fromUtf8(text::StationVerifying);
  return {};
}

}  // namespace

PortTile::PortTile(const QString& port, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Tile:") + port);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  m_name = MakeLabel("TileName", this);
  m_word = MakeLabel("TileState", this);
  m_progress = MakeLabel("TileProgress", this);
  m_serial = MakeLabel("TileSerial", this);
  m_message = MakeLabel("TileMessage", this);
  for (QLabel* label : {m_name, m_word, m_progress, m_serial, m_message}) layout->addWidget(label);
  m_name->setText(ShortName(port));
  m_name->setToolTip(port);
  // Needs the five labels in place, as ApplyFonts writes to each of them. Reset then gives the
  // tile its first word and colours.
  ApplyFonts();
  Reset();
}

QString PortTile::ShortName(const QString& port) {
  // A path that ends in a slash has no file name, so the port is shown whole.
  QString name = QFileInfo(port).fileName();
  if (name.isEmpty()) name = port;
  // usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0: the adapter's serial tells
  // the sockets apart.
  if (name.startsWith("usb-")) {
    // For the name above, "usb-" is cut off, then everything from "-if", which leaves
    // FTDI_FT232R_USB_UART_A1B2C3. The part after the last underscore is A1B2C3. Without "-if" the
    // index is -1 and left() keeps the whole string. With no underscore, or nothing after it, the
    // full file name is returned.
    QString middle = name.mid(4);
    middle = middle.left(middle.indexOf("-if"));
    const qsizetype underscore = middle.lastIndexOf('_');
    if (underscore >= 0 && underscore + 1 < middle.size()) return middle.mid(underscore + 1);
  }
  return name;
}

void PortTile::Reset() {
  // The verdict goes together with the texts. If it stayed, ShowTakeOut could bring the previous
  // chip's result back for the next one.
  m_verdict.reset();
  m_portDown = false;
  SetState(State::Waiting, QString::fromUtf8(text::StationWaiting));
  m_progress->clear();
  m_serial->clear();
  m_message->clear();
}

void PortTile::PortFailed(const QString& error) {
  // m_verdict is left as it was, so a chip's result outlasts a port failure and ShowTakeOut can
  // restore it.
  SetState(State::Failed, QString::fromUtf8(text::StationFailed));
  m_message->setText(error);
}

void PortTile::Started(const QVariant& serial) {
  SetState(State::Opening, QString::fromUtf8(text::StationOpening));
  // A fresh counter, so the time left is not worked out from the previous chip's progress. The
  // verdict, message and progress line are not cleared here but in Reset.
  m_progressText = {};
  m_serial->setText(serial.isValid() ? QString::fromUtf8(text::StationSerialLabel) + serial.toString() : QString());
}

bool PortTile::HasEnded() const {
  // Failed counts as ended whether the chip or the port failed. ShowTakeOut needs m_portDown to
  // tell the two apart.
  return m_state == State::Passed || m_state == State::Unverified || m_state == State::Failed ||
         m_state == State::Stopped;
}

void PortTile::Message(const QString& text) {
  m_message->setText(text);
  // A message that arrives after the verdict is still shown, but it cannot turn the tile back to
  // Working.
  if (HasEnded()) return;
  const QString step = StepWord(text);
  if (!step.isEmpty()) SetState(State::Working, step);
}

void PortTile::Progress(int position) {
  // Positions count only once a step message has made the tile Working. A late one after Ended
  // would otherwise overwrite the unverified note or the request to take the chip out.
  if (m_state != State::Working) return;
  const std::string bar = m_progressText.Update(position, SteadyMs());
  const QString shown = QString::fromStdString(bar);
  if (shown != m_progress->text()) m_progress->setText(shown);
}

// An unverified chip says so in words under its state, for whoever cannot
// tell its colour from green.
void PortTile::Ended(production::ChipOutcome outcome, const QString& result, const QVariant& serial) {
  // Cleared before the switch, because the unverified case writes its note into this same label.
  m_progress->clear();
  switch (outcome) {
    case production::ChipOutcome::Passed: SetState(State::Passed, QString::fromUtf8(text::StationPassed)); break;
    case production::ChipOutcome::Unverified:
      SetState(State::Unverified, QString::fromUtf8(text::StationUnverified));
      m_progress->setText(QString::fromUtf8(text::StationUnverifiedNote));
      break;
    case production::ChipOutcome::Failed: SetState(State::Failed, QString::fromUtf8(text::StationFailed)); break;
    case production::ChipOutcome::Stopped: SetState(State::Stopped, QString::fromUtf8(text::StationStopped)); break;
  }
  // An empty result keeps the last message, and an invalid serial keeps the number that Started
  // showed.
  if (!result.isEmpty()) m_message->setText(result);
  if (serial.isValid()) m_serial->setText(QString::fromUtf8(text::StationSerialLabel) + serial.toString());
  // Kept exactly as passed in, so that ShowTakeOut can replay this call later.
  m_verdict = Verdict{outcome, result, serial};
}

void PortTile::Socket(production::SocketState state, const QString& detail) {
  using production::SocketState;
  switch (state) {
    case SocketState::WaitingForChip:
      // Reset drops the verdict, the port flag and the old texts. The state is then already
      // Waiting, so the next line changes only the word and not the palette.
      Reset();
      SetState(State::Waiting, QString::fromUtf8(text::StationInsertChip));
      return;
    case SocketState::TakeOut: return ShowTakeOut();
    case SocketState::WaitingForDatabase:
      SetState(State::Opening, QString::fromUtf8(text::StationWaitingDb));
      m_message->setText(detail);
      return;
    case SocketState::NoPort:
      // Marks the Failed state as the port's, so the next TakeOut shows the chip's verdict in its
      // place.
      m_portDown = true;
      PortFailed(detail);
      return;
    // A socket that takes no more chips asks for none: a chip put in now
    // would not start.
    case SocketState::Closed:
      // Only a tile that asks for a chip or is still opening goes back to plain waiting. A
      // finished tile keeps its result, and a Working one runs on.
      if (StateWord() == QString::fromUtf8(text::StationInsertChip) || m_state == State::Opening) Reset();
      return;
    case SocketState::Running: return;
  }
}

// Under the chip's verdict, after what the verdict says below it
// ("bez sprawdzenia"); in its place for a chip with no verdict here (the
// last shift's, left in). A port that came back finds the chip it left:
// its verdict is shown again, never the port's BŁĄD.
void PortTile::ShowTakeOut() {
  // The exchange reads the flag and clears it in one step, so one port failure triggers one
  // restore. A tile that has not ended, such as one waiting for the database, takes the same way.
  if (std::exchange(m_portDown, false) || !HasEnded()) {
    // A copy, because Ended takes result and serial by reference and assigns m_verdict itself.
    if (const std::optional<Verdict> verdict = m_verdict) {
      Ended(verdict->outcome, verdict->result, verdict->serial);
    } else {
      m_message->clear();
      return SetState(State::Waiting, QString::fromUtf8(text::StationTakeOutWord));
    }
  }
  const QString takeOut = QString::fromUtf8(text::StationTakeOut);
  const QString shown = m_progress->text();
  // TakeOut may be reported more than once for a chip, and the endsWith test stops the request
  // from being added again. An unverified chip reads "NOTE · REQUEST", a passed one just the
  // request.
  if (!shown.endsWith(takeOut)) m_progress->setText(shown.isEmpty() ? takeOut : shown + " · " + takeOut);
}

QString PortTile::StateWord() const { return m_word->text(); }
QString PortTile::SerialText() const { return m_serial->text(); }
QString PortTile::MessageText() const { return m_message->text(); }
QString PortTile::ProgressText() const { return m_progress->text(); }

void PortTile::SetState(State state, const QString& word) {
  // The empty word covers the first call from the constructor: m_state already starts as Waiting,
  // so comparing states alone would leave the tile uncoloured.
  const bool recolour = state != m_state || !m_word->text().size();
  m_state = state;
  if (m_word->text() != word) m_word->setText(word);
  if (!recolour) return;
  const Colours colours = ColoursOf(state);
  QPalette colouring = palette();
  colouring.setColor(QPalette::Window, QColor(colours.background));
  colouring.setColor(QPalette::WindowText, QColor(colours.text));
  setPalette(colouring);
}

// The window's font changed (the system's size): the tile's type follows.
void PortTile::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) ApplyFonts();
  QFrame::changeEvent(event);
}

void PortTile::SetScale(double scale) {
  // An unchanged scale returns early and spares five font changes.
  if (scale == m_scale) return;
  m_scale = scale;
  ApplyFonts();
}

void PortTile::ApplyFonts() {
  const auto scaled = [this](QLabel* label, double scale, bool bold) {
    // Starts from the tile's own font and not the label's, so repeated calls do not compound. With
    // a 10-point font and m_scale 0.5 the state word gets 10 * 2.6 * 0.5 = 13 points. The floor of
    // 1 keeps the size valid, since setPointSizeF needs a value above zero.
    QFont type = font();
    type.setPointSizeF(std::max(1.0, type.pointSizeF() * scale * m_scale));
    type.setBold(bold);
    label->setFont(type);
  };
  scaled(m_name, NameScale, true);
  scaled(m_word, WordScale, true);
  scaled(m_progress, LineScale, false);
  scaled(m_serial, LineScale, true);
  scaled(m_message, std::max(1.0, m_scale), false);
}

}  // namespace yelk
