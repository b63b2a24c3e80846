// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window driven at random against a simulated chip on COM1:
// menu items, toolbar buttons, clicks and keys on the grid, the edit and fill
// dialogs, every modal window answered at random, file dialogs given paths
// good and bad, and chip commands given over each other. After every step
// the things that must always hold are checked: the GUI thread never stalls,
// the status bar's sums and the grid follow the image, the edit dialog shows
// the byte at its address; at the end of each walk, every result the window
// reported still standing is checked against the simulator's flash.
//
// The seed is printed; YELK_MONKEY_SEED plays a walk again, YELK_MONKEY_STEPS
// and YELK_MONKEY_WALKS make a longer campaign.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "com_ports.h"
#include "json_lines.h"
#include "sim_chips.h"
#include "station/station_setup.h"
#include "station/station_window.h"
#include "common/texts.h"
#include "image/device_table.h"
#include "image/image_sums.h"
#include "link/run_extent.h"
#include "settings_file.h"
#include "sim_process.h"
#include "window_monkey.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;

namespace {

constexpr int SimChip = 3;  // W78E58B, 32 KiB: the quickest runs
constexpr std::uint32_t SimLastAddress = 0x7FFF;
constexpr qint64 StallLimitMs = 1000;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A chip command's claim about the chip, checked once the simulator has
// stopped and dumped its flash. Only a claim no later write can have undone
// is kept.
struct Claim {
  enum Kind { Matches, Differs, Blank, NotBlankAt } kind;
  std::vector<std::uint8_t> image;  // Matches, Differs: the bytes compared
  std::uint32_t last = 0;           // ...up to here
  std::uint32_t address = 0;        // NotBlankAt
  QString said;
};

// The chip command given last, as the handler trace names it.
struct Given {
  QString handler;
  quint64 imageChanges = 0;  // the document's change count when given
  std::vector<std::uint8_t> image;
  int chip = 0;
  bool dataBlocksOnly = false;
};

class Walk {
 public:
  Walk(TFormularz& w, Dice& dice, const QString& files) : m_w(w), m_dice(dice), m_files(files) {
    QObject::connect(&w.Document(), &ImageDocument::BytesChanged, [this] { ++m_imageChanges; });
    QObject::connect(&w.Document(), &ImageDocument::ChipChanged, [this] { ++m_imageChanges; });
    QObject::connect(&w, &TFormularz::HandlerCalled, [this](const QString& handler) { NoteHandler(handler); });
    QObject::connect(Komunikat(w), &QLineEdit::textChanged, [this](const QString& text) { NoteMessage(text); });
  }
  // The station, once the walk has opened it.
  StationWindow* Station() const { return m_w.findChild<StationWindow*>(); }

  void Step();
  QString Trouble() const { return m_trouble; }
  // The claims still standing, for the simulator's flash.
  const std::optional<Claim>& Standing() const { return m_claim; }
  QStringList Log() const { return m_log; }
  bool OtherChipRun() const { return m_otherChip; }
  void SetChipAlwaysAnswers(bool answers) { m_chipAnswers = answers; }
  void SetExecuteAnswered(bool answered) { m_executeAnswered = answered; }
  QString CheckInvariants();

 private:
  void NoteHandler(const QString& handler);
  void NoteMessage(const QString& text);
  void ClickGrid(bool twice);
  void KeyOnGrid();
  void PokeDialog();
  void DropFile();
  void PokeStation();
  void ContextMenu();
  QString ExplainChange(const QWidget& dialog, const std::vector<std::uint8_t>& before) const;

  TFormularz& m_w;
  Dice& m_dice;
  QString m_files;
  quint64 m_imageChanges = 0;
  std::optional<Given> m_given;
  std::optional<Claim> m_claim;
  QString m_trouble;
  QStringList m_log;
  bool m_otherChip = false;
  bool m_stationFollowed = false;
  bool m_chipAnswers = true;
  bool m_executeAnswered = false;
};

// The menu items and the grid's context item, as actions; the toolbar's
// buttons are clicked as widgets. Leaving and the station are not part of
// this walk.
const char* const Actions[] = {"LoadPlik", "Save1", "EditCell", "FillBuffer", "Clear1", "Start1",
                               "Stop2", "Erase1", "Blankcheck1", "Erase2", "Stop3", "Changeserialport1",
                               "Selectdevice1", "Datablocksonly1", "About1", "Edit1"};
const char* const ChipCommands[] = {"Start1", "Stop2", "Erase1", "Blankcheck1", "Erase2", "Stop3"};

void Walk::Step() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  const int kind = m_dice.Below(100);
  if (kind < 22) {
    const char* name = m_dice.Pick(Actions);
    m_log << QStringLiteral("action %1").arg(name);
    Run(m_w, name);
  } else if (kind < 40) {
    const int tab = 1 + m_dice.Below(6);
    const bool twice = m_dice.Chance(0.15);
    m_log << QStringLiteral("Tab%1%2").arg(tab).arg(twice ? " double-clicked" : "");
    if (twice)
      QTest::mouseDClick(Tab(m_w, tab), Qt::LeftButton);
    else
      QTest::mouseClick(Tab(m_w, tab), Qt::LeftButton);
  } else if (kind < 47) {
    // Two commands at once, before the window has taken in any reply.
    const char* first = m_dice.Pick(ChipCommands);
    const char* second = m_dice.Pick(ChipCommands);
    m_log << QStringLiteral("twice %1 %2").arg(first, second);
    Run(m_w, first);
    Run(m_w, second);
  } else if (kind < 58) {
    ClickGrid(m_dice.Chance(0.2));
  } else if (kind < 60) {
    ContextMenu();
  } else if (kind < 72) {
    KeyOnGrid();
  } else if (kind < 84) {
    PokeDialog();
  } else if (kind < 86) {
    DropFile();
  } else if (kind < 87) {
    const QSize size(300 + m_dice.Below(900), 200 + m_dice.Below(800));
    m_log << QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height());
    m_w.resize(size);
  } else if (kind < 89) {
    PokeStation();
  } else if (kind < 93) {
    // A patient user: a chip command left to its end, then a verify.
    const char* command = m_dice.Chance(0.6) ? "Start1" : m_dice.Pick(ChipCommands);
    m_log << QStringLiteral("patient %1, then Stop2").arg(command);
    for (const char* name : {command, "Stop2"}) {
      Run(m_w, name);
      if (!QTest::qWaitFor([this] { return !Timer(m_w)->Enabled(); }, 20000)) m_log << "  still running";
    }
  } else {
    const int ms = m_dice.Below(m_dice.Chance(0.1) ? 3000 : 400);
    m_log << QStringLiteral("wait %1").arg(ms);
    QTest::qWait(ms);
  }
}

void Walk::ClickGrid(bool twice) {
  QTableView* grid = Tablica(m_w);
  QWidget* view = grid->viewport();
  const QPoint at(m_dice.Below(view->width()), m_dice.Below(view->height()));
  m_log << QStringLiteral("grid %1 %2,%3").arg(twice ? "dblclick" : "click").arg(at.x()).arg(at.y());
  if (twice)
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
  else
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
}

void Walk::KeyOnGrid() {
  static const Qt::Key keys[] = {Qt::Key_0,      Qt::Key_7,        Qt::Key_A,    Qt::Key_F,    Qt::Key_Left,
                                 Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                 Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,  Qt::Key_Tab,  Qt::Key_Escape,
                                 Qt::Key_Return, Qt::Key_Enter};
  const Qt::Key key = m_dice.Pick(keys);
  const Qt::KeyboardModifiers mods = m_dice.Chance(0.15) ? Qt::ControlModifier : Qt::NoModifier;
  m_log << QStringLiteral("key %1%2").arg(mods ? "ctrl+" : "").arg(QKeySequence(key).toString());
  QTest::keyClick(Tablica(m_w), key, mods);
}

// The grid's context menu by a right click, then its item by keys, or Esc.
void Walk::ContextMenu() {
  QWidget* view = Tablica(m_w)->viewport();
  const QPoint at(m_dice.Below(view->width()), m_dice.Below(view->height()));
  m_log << QStringLiteral("context menu at %1,%2").arg(at.x()).arg(at.y());
  QTest::mouseClick(view, Qt::RightButton, {}, at);
  QWidget* popup = QApplication::activePopupWidget();
  if (!popup) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
    popup = QApplication::activePopupWidget();
  }
  if (!popup) return;
  m_log << QStringLiteral("  %1 up").arg(popup->objectName());
  if (m_dice.Chance(0.6)) {
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  } else {
    QTest::keyClick(popup, Qt::Key_Escape);
  }
}

// A file dropped on the window, as a file manager drops it: one file, or
// two, or a folder.
void Walk::DropFile() {
  static const char* const names[] = {"good.hex", "bad.hex", "big.bin", "small.bin", "missing.hex", "folder.hex"};
  QList<QUrl> urls{QUrl::fromLocalFile(QDir(m_files).filePath(QString::fromLatin1(m_dice.Pick(names))))};
  if (m_dice.Chance(0.1)) urls << QUrl::fromLocalFile(QDir(m_files).filePath("good.hex"));
  m_log << QStringLiteral("drop %1").arg(urls.front().toLocalFile()) + (urls.size() > 1 ? " and another" : "");
  QMimeData data;
  data.setUrls(urls);
  const QPoint at(m_w.width() / 2, m_w.height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m_w, &enter);
  if (!enter.isAccepted()) return;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m_w, &drop);
}

// The station from the menu, and its Start and Przerwij: a round borrows
// the window's port (COM1, the simulator) and writes the chip.
void Walk::PokeStation() {
  StationWindow* station = Station();
  if (!station || !station->isVisible()) {
    m_log << "action ProductionStation";
    Run(m_w, "ProductionStation");
    if ((station = Station()) && !std::exchange(m_stationFollowed, true))
      QObject::connect(station, &StationWindow::RoundStarting, [this] { m_claim.reset(); });
    return;
  }
  const int kind = m_dice.Below(5);
  if (kind == 0) {
    auto* list = Named<QListWidget>(*station, "StationPorts");
    const QList<QListWidgetItem*> items = list->findItems(QStringLiteral("COM1"), Qt::MatchStartsWith);
    if (!list->isEnabled() || items.isEmpty()) return;
    m_log << "station: COM1 checked or not";
    items.front()->setCheckState(items.front()->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  } else if (kind == 1) {
    m_log << "station: Przerwij";
    QTest::mouseClick(Named<QPushButton>(*station, "StationStop"), Qt::LeftButton);
  } else if (kind == 2) {
    m_log << "station: closed";
    station->close();
  } else {
    m_log << "station: Start";
    QTest::mouseClick(Named<QPushButton>(*station, "StationStart"), Qt::LeftButton);
  }
}

// The modeless dialogs, where they are up; else the main window's own
// keys.
void Walk::PokeDialog() {
  QList<QWidget*> up;
  for (QWidget* dialog : {static_cast<QWidget*>(EditDialog(m_w)), static_cast<QWidget*>(FillDialog(m_w))})
    if (dialog->isVisible()) up << dialog;
  if (up.isEmpty()) {
    m_log << QStringLiteral("no dialog up: F-keys");
    QTest::keyClick(&m_w, m_dice.Chance(0.5) ? Qt::Key_Escape : Qt::Key_F10);
    return;
  }
  QWidget* dialog = m_dice.Pick(up);
  m_log << QStringLiteral("poke %1").arg(dialog->objectName());
  const std::vector<std::uint8_t> before(Image(m_w).Buffer.begin(), Image(m_w).Buffer.end());
  PokeAt(*dialog, m_dice);
  const QString wrong = ExplainChange(*dialog, before);
  if (!wrong.isEmpty() && m_trouble.isEmpty()) m_trouble = wrong;
}

// A change to the image a poke at the edit or fill dialog made is the one
// its fields say: the new value at the edit address, or the fill value over
// the fill range (up to the chip's end). A field left empty names no value.
QString Walk::ExplainChange(const QWidget& dialog, const std::vector<std::uint8_t>& before) const {
  const MemoryImage& image = Image(m_w);
  std::uint32_t first = 0, last = 0;
  std::uint8_t value = 0;
  bool ok = true;
  if (dialog.objectName() == QLatin1String("FillDialog")) {
    bool a = false, b = false, c = false;
    first = Named<QLineEdit>(dialog, "FillStart")->text().toUInt(&a, 16);
    last = std::min(Named<QLineEdit>(dialog, "FillStop")->text().toUInt(&b, 16), image.LastAddress);
    value = std::uint8_t(Named<QLineEdit>(dialog, "FillDataHex")->text().toUInt(&c, 16));
    ok = a && b && c;
  } else {
    first = last = EditDialog(m_w)->EditAddress();
    value = std::uint8_t(Named<QLineEdit>(dialog, "NewEdit")->text().toUInt(&ok, 16));
  }
  for (std::uint32_t address = 0; address < before.size(); ++address) {
    if (before[address] == image.Buffer[address]) continue;
    if (!ok) return {};
    if (address < first || address > last || image.Buffer[address] != value)
      return QStringLiteral("%1 wrote %2 at %3, its fields say %4 over %5..%6")
          .arg(dialog.objectName()).arg(image.Buffer[address], 2, 16).arg(address, 5, 16).arg(value, 2, 16)
          .arg(first, 5, 16).arg(last, 5, 16);
  }
  return {};
}

void Walk::NoteHandler(const QString& handler) {
  static const QStringList chipHandlers = {"Start1Click", "Stop2Click", "Erase1Click", "Blankcheck1Click",
                                           "Tab5Click", "Tab6Click"};
  if (!chipHandlers.contains(handler)) return;
  if (handler == "Tab6Click" && m_executeAnswered) m_chipAnswers = false;
  // A program or erase changes the flash: nothing said before it stands.
  if (handler == "Start1Click" || handler == "Erase1Click") m_claim.reset();
  const MemoryImage& image = Image(m_w);
  // A larger chip chosen in the window than the simulator's: runs go past
  // the simulator's last block, which it takes as a frame outside a run.
  if (image.DeviceIndex != SimChip && (handler == "Start1Click" || handler == "Stop2Click")) m_otherChip = true;
  m_given = Given{handler, m_imageChanges, std::vector<std::uint8_t>(image.Buffer.begin(), image.Buffer.end()),
                  image.DeviceIndex, Find<QAction>(m_w, "Datablocksonly1")->isChecked()};
}

// A result belongs to the chip command given last, if it is that command's
// result at all; with the image changed since, or another chip chosen,
// nothing is claimed.
void Walk::NoteMessage(const QString& text) {
  if (m_chipAnswers && text == Utf8(text::NoResponse)) m_trouble = QStringLiteral("\"%1\" from a chip that answers").arg(text);
  if (!m_given || m_given->chip != SimChip) return;
  const Given& given = *m_given;
  const bool unchanged = given.imageChanges == m_imageChanges;
  const std::uint32_t last =
      given.dataBlocksOnly
          ? std::min(SimLastAddress, LastDataBlockEnd(std::span<const std::uint8_t>(given.image).first(SimLastAddress + 1)))
          : SimLastAddress;
  static const QRegularExpression notBlank(QStringLiteral("^Pamięc układu nie skasowana w adresie: ([0-9A-F]{5})$"));
  if (given.handler == "Stop2Click" && unchanged && text == Utf8(text::VerifyPassed))
    m_claim = Claim{Claim::Matches, given.image, last, 0, text};
  else if (given.handler == "Stop2Click" && unchanged && text == Utf8(text::VerifyFailed))
    m_claim = Claim{Claim::Differs, given.image, last, 0, text};
  else if ((given.handler == "Blankcheck1Click" && text == Utf8(text::Blank)) ||
           (given.handler == "Erase1Click" && text == Utf8(text::Erased)))
    m_claim = Claim{Claim::Blank, {}, SimLastAddress, 0, text};
  else if (const auto match = notBlank.match(text); given.handler == "Blankcheck1Click" && match.hasMatch())
    m_claim = Claim{Claim::NotBlankAt, {}, 0, match.captured(1).toUInt(nullptr, 16), text};
}

QString Walk::CheckInvariants() {
  QCoreApplication::processEvents();  // a dialog just shown takes its activation
  if (!m_trouble.isEmpty()) return m_trouble;
  const MemoryImage& image = Image(m_w);
  std::uint32_t sum = 0;
  for (std::uint32_t a = 0; a <= image.LastAddress; ++a) sum += image.Buffer[a];
  const std::uint16_t crc = ImageCrc16(std::span<const std::uint8_t>(image.Buffer).first(image.LastAddress + 1));
  const auto panels = Panels(m_w);
  if (panels[1]->text() != QString::asprintf("Suma kontrolna: %04X", sum & 0xFFFF))
    return QStringLiteral("sum panel \"%1\", image sum %2").arg(panels[1]->text()).arg(sum & 0xFFFF, 4, 16);
  if (panels[2]->text() != QString::asprintf("CRC: %04X", crc))
    return QStringLiteral("CRC panel \"%1\", image CRC %2").arg(panels[2]->text()).arg(crc, 4, 16);
  const QString chipPanel = QString::fromUtf8(DeviceAt(image.DeviceIndex).statusText);
  if (panels[0]->text() != chipPanel) return QStringLiteral("chip panel \"%1\" for %2").arg(panels[0]->text(), chipPanel);
  // The port panel says whether the port is open, and which; a port lent to
  // a station round is closed and says so in its tooltip.
  SerialComm* port = CommPort(m_w);
  const bool lent = panels[3]->toolTip().contains(QStringLiteral("stanowisko"));
  if (port->Active() && panels[3]->text() != QStringLiteral("Port: COM%1").arg(port->PortNum()))
    return QStringLiteral("port panel \"%1\" with COM%2 open").arg(panels[3]->text()).arg(port->PortNum());
  if (!port->Active() && !lent && !panels[3]->text().startsWith(QStringLiteral("Port: nie podłączony")))
    return QStringLiteral("port panel \"%1\" with the port closed (%2)").arg(panels[3]->text(), panels[3]->toolTip());
  const HexGridModel& model = GridModel(m_w);
  if (model.rowCount() != int((image.LastAddress + 1) / 16))
    return QStringLiteral("grid of %1 rows for a chip ending at %2").arg(model.rowCount()).arg(image.LastAddress, 0, 16);
  QTableView* grid = Tablica(m_w);
  const int top = std::max(0, grid->rowAt(0));
  int bottom = grid->rowAt(grid->viewport()->height() - 1);
  if (bottom < 0) bottom = model.rowCount() - 1;
  for (int row = top; row <= bottom; ++row) {
    for (int column = 1; column <= 16; ++column) {
      const std::uint32_t address = std::uint32_t(row) * 16 + std::uint32_t(column - 1);
      const QString shown = model.data(model.index(row, column), Qt::DisplayRole).toString();
      if (shown != QString::asprintf("%02X", image.Buffer[address]))
        return QStringLiteral("grid shows %1 at %2, image holds %3").arg(shown).arg(address, 5, 16).arg(image.Buffer[address]);
    }
  }
  const QModelIndex current = grid->currentIndex();
  if (current.isValid() && current.row() >= model.rowCount()) return QStringLiteral("current cell past the grid");
  TEditDialog* edit = EditDialog(m_w);
  if (edit->EditAddress() > image.LastAddress)
    return QStringLiteral("edit address %1 past the chip").arg(edit->EditAddress(), 5, 16);
  if (edit->isVisible()) {
    const QString shown = Named<QLineEdit>(*edit, "CurrentEdit")->text();
    const QString held = QString::asprintf("%02X", image.Buffer[edit->EditAddress()]);
    if (shown != held)
      return QStringLiteral("edit dialog shows %1 at %2, image holds %3").arg(shown).arg(edit->EditAddress(), 5, 16).arg(held);
  }
  return {};
}

// What the flash says about a claim; empty when it holds.
QString CheckClaim(const Claim& claim, const QByteArray& flash) {
  if (flash.size() != int(SimLastAddress + 1)) return QStringLiteral("flash dump of %1 bytes").arg(flash.size());
  const auto byte = [&](std::uint32_t a) { return std::uint8_t(flash[int(a)]); };
  switch (claim.kind) {
    case Claim::Matches:
      for (std::uint32_t a = 0; a <= claim.last; ++a)
        if (byte(a) != claim.image[a])
          return QStringLiteral("\"%1\", yet the flash holds %2 at %3, the image %4")
              .arg(claim.said).arg(byte(a), 2, 16).arg(a, 5, 16).arg(claim.image[a], 2, 16);
      return {};
    case Claim::Differs:
      for (std::uint32_t a = 0; a <= claim.last; ++a)
        if (byte(a) != claim.image[a]) return {};
      return QStringLiteral("\"%1\", yet the flash holds the image up to %2").arg(claim.said).arg(claim.last, 5, 16);
    case Claim::Blank:
      for (std::uint32_t a = 0; a <= SimLastAddress; ++a)
        if (byte(a) != 0xFF) return QStringLiteral("\"%1\", yet the flash holds %2 at %3").arg(claim.said).arg(byte(a), 2, 16).arg(a, 5, 16);
      return {};
    case Claim::NotBlankAt:
      for (std::uint32_t a = 0; a < claim.address; ++a)
        if (byte(a) != 0xFF) return QStringLiteral("\"%1\", yet %2 holds data first").arg(claim.said).arg(a, 5, 16);
      if (byte(claim.address) == 0xFF) return QStringLiteral("\"%1\", yet it is erased there").arg(claim.said);
      return {};
  }
  return {};
}

// The simulated chip's line for one walk: plain, or with one of the faults
// a real line has; now and then a chip that holds data already.
QStringList LineForm(Dice& dice, const QString& fillPath) {
  QStringList form;
  switch (dice.Below(12)) {
    case 1: form << "--short"; break;
    case 2: form << "--split-replies"; break;
    case 3: form << "--bad-crc-every" << QString::number(3 + dice.Below(40)); break;
    case 4: form << "--status3-burst" << QString::number(1 + dice.Below(4)) << "--status3-scope" << "every"; break;
    case 5: form << "--drop-byte-reply" << QString::number(1 + dice.Below(200)); break;
    case 6: form << "--silence-after" << QString::number(50 + dice.Below(400)); break;
    default: break;
  }
  if (dice.Chance(0.25)) {
    QFile fill(fillPath);
    if (fill.open(QIODevice::WriteOnly)) {
      QByteArray bytes(int(SimLastAddress + 1), '\xFF');
      for (int i = 0, n = dice.Below(40); i < n; ++i) bytes[dice.Below(bytes.size())] = char(dice.Below(255));
      fill.write(bytes);
      form << "--fill-file" << fillPath;
    }
  }
  return form;
}

// Files for the file dialogs to be given: good ones, damaged ones, missing
// ones, places that cannot be written.
void MakeFiles(const QDir& dir, Dice& dice) {
  QFile hex(dir.filePath("good.hex"));
  if (hex.open(QIODevice::WriteOnly)) hex.write(":10010000214601360121470136007EFE09D2190140\n:00000001FF\n");
  QFile bad(dir.filePath("bad.hex"));
  if (bad.open(QIODevice::WriteOnly)) bad.write(":10010000214601360121470136007EFE09D2190141\n:zz\n");
  QFile bin(dir.filePath("big.bin"));
  if (bin.open(QIODevice::WriteOnly)) {
    QByteArray bytes(0x9000 + dice.Below(0x20000), '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(dice.Below(256));
    bin.write(bytes);
  }
  QFile small(dir.filePath("small.bin"));
  if (small.open(QIODevice::WriteOnly)) small.write("\x02\x00\x30\x75\x81\x60", 6);
  dir.mkdir("folder.hex");
}

QString RandomPath(const QDir& dir, Dice& dice, QFileDialog::AcceptMode mode) {
  static const char* const names[] = {"good.hex", "bad.hex", "big.bin", "small.bin", "out.hex", "out.bin",
                                      "missing.hex", "folder.hex", "out", "noext"};
  if (dice.Chance(0.1)) return QStringLiteral("/nonexistent/dir/x.hex");
  if (dice.Chance(0.05)) return QStringLiteral("/proc/version");
  if (mode == QFileDialog::AcceptSave && dice.Chance(0.05)) return QStringLiteral("/proc/yelk.hex");
  return dir.filePath(QString::fromLatin1(dice.Pick(names)));
}


// The production station in rounds: Start and Przerwij as buttons and keys,
// the set-up's fields, the ports' checklist (the simulators' items only: no
// test reaches a device of the machine), and chips' results in the log
// checked against the simulators' flash at the end.
class StationWalk {
 public:
  StationWalk(StationWindow& station, Dice& dice, const QDir& files, const QStringList& ports)
      : m_station(station), m_dice(dice), m_files(files), m_ports(ports) {}
  void Step();
  QStringList Log() const { return m_log; }

 private:
  template <class Part>
  Part* Part_(const char* name) { return Named<Part>(m_station, name); }
  void Type(const char* field, const QString& text);
  void Act();

  StationWindow& m_station;
  Dice& m_dice;
  QDir m_files;
  QStringList m_ports;
  QStringList m_log;
  QString m_notice;
};

void StationWalk::Type(const char* field, const QString& text) {
  QLineEdit* line = Part_<QLineEdit>(field);
  if (!line->isEnabled()) return;
  m_log << QStringLiteral("type %1 \"%2\"").arg(field, text);
  TypeOverAny(line, text);
  if (m_dice.Chance(0.3)) QTest::keyClick(line, Qt::Key_Tab);
}

void StationWalk::Step() {
  Act();
  const QString notice = Part_<QLabel>("StationMessage")->text();
  if (notice != m_notice) m_log << QStringLiteral("  says \"%1\"").arg(m_notice = notice);
}

void StationWalk::Act() {
  static const char* const fields[] = {"7FF0:4:be", "7FF0:4:le", "100:2:le"};
  static const char* const badFields[] = {"", "zz", "8000:4:be", "7FFE:4:be"};
  static const char* const images[] = {"app.bin", "other.bin", "missing.bin", "big.bin"};
  static const char* const numbers[] = {"missing.txt", "numbers.txt"};
  const int kind = m_dice.Below(100);
  if (kind < 18) {
    m_log << "Start";
    QTest::mouseClick(Part_<QPushButton>("StationStart"), Qt::LeftButton);
  } else if (kind < 26) {
    m_log << "Przerwij";
    QTest::mouseClick(Part_<QPushButton>("StationStop"), Qt::LeftButton);
  } else if (kind < 40) {
    static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape};
    const Qt::Key key = m_dice.Pick(keys);
    m_log << QStringLiteral("key %1").arg(QKeySequence(key).toString());
    QWidget* focus = m_station.focusWidget();
    QTest::keyClick(focus && m_dice.Chance(0.5) ? focus : &m_station, key);
  } else if (kind < 46) {
    const char* name = m_dice.Chance(0.5) ? "StationErase" : "StationVerify";
    if (!Part_<QCheckBox>(name)->isEnabled()) return;
    m_log << QStringLiteral("toggle %1").arg(name);
    QTest::mouseClick(Part_<QCheckBox>(name), Qt::LeftButton, {}, QPoint(4, 4));
  } else if (kind < 52) {
    QListWidget* list = Part_<QListWidget>("StationPorts");
    const QList<QListWidgetItem*> items = list->findItems(m_dice.Pick(m_ports), Qt::MatchContains);
    if (!list->isEnabled() || items.isEmpty()) return;
    m_log << QStringLiteral("port %1").arg(items.front()->text());
    items.front()->setCheckState(items.front()->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  } else if (kind < 56) {
    QComboBox* chip = Part_<QComboBox>("StationChip");
    if (!chip->isEnabled()) return;
    const int index = m_dice.Chance(0.7) ? SimChip - 1 : m_dice.Below(chip->count());
    m_log << QStringLiteral("chip %1").arg(index + 1);
    chip->setCurrentIndex(index);
  } else if (kind < 60) {
    QComboBox* source = Part_<QComboBox>("StationSerialSource");
    if (!source->isEnabled()) return;
    const int index = m_dice.Chance(0.9) ? m_dice.Below(2) : 2;
    m_log << QStringLiteral("source %1").arg(index);
    source->setCurrentIndex(index);
  } else if (kind < 64) {
    Type("StationSerial", QString::fromLatin1(m_dice.Chance(0.8) ? m_dice.Pick(fields) : m_dice.Pick(badFields)));
  } else if (kind < 69) {
    Type("StationSerialStart", m_dice.Chance(0.8) ? QString::number(1 + m_dice.Below(100000)) : RandomFieldText(m_dice));
  } else if (kind < 72) {
    Type("StationSerialFile", m_files.filePath(QString::fromLatin1(m_dice.Pick(numbers))));
  } else if (kind < 76) {
    Type("StationFile", m_files.filePath(QString::fromLatin1(m_dice.Pick(images))));
  } else if (kind < 79) {
    Type("StationExpectCrc", m_dice.Chance(0.7) ? QString() : RandomFieldText(m_dice));
  } else {
    const int ms = m_dice.Below(m_dice.Chance(0.1) ? 3000 : 500);
    m_log << QStringLiteral("wait %1").arg(ms);
    QTest::qWait(ms);
  }
}

// A passed chip's flash, where a verify saw it: the file, FF past it,
// except where a serial field may stand.
QString CheckPassedChip(const QJsonObject& line, const QByteArray& flash) {
  const QJsonArray steps = line["steps"].toArray();
  if (!line["ok"].toBool() || !steps.contains(QStringLiteral("verify")) || line["chip"].toString() != "W78E58B")
    return {};
  QFile file(line["file"].toString());
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("passed from %1, which is not there").arg(file.fileName());
  QByteArray expected = file.readAll().left(int(SimLastAddress + 1));
  expected += QByteArray(int(SimLastAddress + 1) - expected.size(), '\xFF');
  if (flash.size() != expected.size()) return QStringLiteral("flash dump of %1 bytes").arg(flash.size());
  for (int a = 0; a < expected.size(); ++a) {
    const bool field = (a >= 0x7FF0 && a < 0x7FF4) || (a >= 0x100 && a < 0x102) || a >= 0x7FFE;
    if (!field && flash[a] != expected[a])
      return QStringLiteral("passed (%1), yet the flash holds %2 at %3, the file %4")
          .arg(line["message"].toString()).arg(quint8(flash[a]), 2, 16).arg(a, 5, 16).arg(quint8(expected[a]), 2, 16);
  }
  return {};
}

}  // namespace

class TestWindowRandom : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void mainWindowAtRandom();
  void stationAtRandom();

 private:
  QTemporaryDir m_config;
};

void TestWindowRandom::initTestCase() {
  // Every COM named, none bound by the dialog to a device of this machine.
  PortsToNowhere(2);
  QVERIFY(m_config.isValid());
  qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void TestWindowRandom::mainWindowAtRandom() {
  const std::uint64_t seed = MonkeySeed();
  const int walks = MonkeyNumber("YELK_MONKEY_WALKS", 2);
  const int steps = MonkeyNumber("YELK_MONKEY_STEPS", 50);
  qInfo("seed %llu, %d walks of %d steps (YELK_MONKEY_SEED, _WALKS, _STEPS)", (unsigned long long)seed, walks, steps);
  Dice dice(seed);
  for (int walk = 0; walk < walks; ++walk) {
    SimProcess sim(YELKISP_CHIPSIM);
    QTemporaryDir simFiles;
    const QStringList line = LineForm(dice, simFiles.filePath("flash.bin"));
    qInfo().noquote() << "walk" << walk << "line:" << line.join(' ');
    QVERIFY(sim.start(QStringList{"--chip", QString::number(SimChip)} + line));
    PointPort(1, sim.device().toLocal8Bit());
    const QByteArray settings = SettingsFile(1, SimChip);
    WindowSession s(&settings);
    TFormularz& w = *s.window;
    const QDir files(s.dir.path());
    MakeFiles(files, dice);
    ModalAnswerer answerer(dice, [&](QFileDialog::AcceptMode mode) { return RandomPath(files, dice, mode); });
    ShowActive(&w);
    Walk monkey(w, dice, files.path());
    // A reply cut short or never sent is a chip that does not answer.
    monkey.SetChipAlwaysAnswers(!line.contains("--drop-byte-reply") && !line.contains("--silence-after"));
    // Such a chip answers even an execute frame, whose reply nobody waits
    // for: given at once after it, the next command takes it for its own.
    monkey.SetExecuteAnswered(line.contains("--status3-burst"));
    StallWatch stalls;
    for (int step = 0; step < steps; ++step) {
      monkey.Step();
      const QString broken = monkey.CheckInvariants();
      const qint64 stall = stalls.WorstMs();
      if (!broken.isEmpty() || stall > StallLimitMs) {
        qWarning().noquote() << "walk" << walk << "steps:\n  " << monkey.Log().join("\n  ");
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("seed %1 walk %2 step %3: %4").arg(seed).arg(walk).arg(step).arg(broken)));
        QVERIFY2(false, qPrintable(QStringLiteral("seed %1 walk %2 step %3: GUI thread stalled %4 ms").arg(seed).arg(walk).arg(step).arg(stall)));
      }
    }
    // Whatever runs ends; then the chip tells whether what was said holds.
    // Now and then the window is closed with a command on the line.
    // The window closed over a station round asks first.
    if (StationWindow* station = monkey.Station(); station && dice.Chance(0.5)) {
      if (!station->isVisible()) Run(w, "ProductionStation");
      QTest::mouseClick(Named<QPushButton>(*station, "StationStart"), Qt::LeftButton);
      QTest::qWait(dice.Below(50));
      Run(w, "Exit1");
      // Closed, the main window ends the program and the station with it;
      // kept open (No at the question), the station stays too.
      if (s.window->isVisible() && !station->isVisible())
        QFAIL(qPrintable(QStringLiteral("seed %1 walk %2: the main window %3, the station %4, round %5, asked: %6")
                             .arg(seed).arg(walk).arg(s.window->isVisible() ? "open" : "closed")
                             .arg(station->isVisible() ? "open" : "closed").arg(station->RoundRunning())
                             .arg(answerer.Seen().join(", "))));
    }
    if (StationWindow* station = monkey.Station()) {
      station->StopRound();
      QTRY_VERIFY_WITH_TIMEOUT(!station->RoundRunning(), 20000);
    }
    const int end = dice.Below(3);
    if (end == 0) {
      Run(w, "Erase2");
      QTest::qWait(300);
    } else if (end == 1) {
      // The last word on the chip: a verify or blank check left to its end.
      Run(w, "Erase2");
      Run(w, dice.Chance(0.7) ? "Stop2" : "Blankcheck1");
      QVERIFY(QTest::qWaitFor([&] { return !Timer(w)->Enabled(); }, 20000));
    } else {
      Run(w, dice.Pick(ChipCommands));
      QTest::qWait(dice.Below(30));
    }
    s.window->close();
    s.window.reset();
    QVERIFY(sim.stop());
    if (!monkey.OtherChipRun() && sim.report().value("violations", 99) != 0) {
      qWarning().noquote() << "walk" << walk << "steps:\n  " << monkey.Log().join("\n  ");
      QFAIL(qPrintable(QStringLiteral("seed %1 walk %2: the simulator saw %3 violations: %4")
                           .arg(seed).arg(walk).arg(sim.report().value("violations", 99)).arg(QString::fromLocal8Bit(sim.errors()))));
    }
    if (monkey.Standing()) {
      const QString wrong = CheckClaim(*monkey.Standing(), sim.dump());
      if (!wrong.isEmpty()) qWarning().noquote() << "walk" << walk << "steps:\n  " << monkey.Log().join("\n  ");
      QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("seed %1 walk %2: %3").arg(seed).arg(walk).arg(wrong)));
    }
    if (qEnvironmentVariableIsSet("YELK_MONKEY_LOG")) qInfo().noquote() << monkey.Log().join("\n  ");
    qInfo("walk %d: %d modal answers; claim %s", walk, answerer.Answered(),
          monkey.Standing() ? qPrintable(monkey.Standing()->said) : "none");
  }
}

void TestWindowRandom::stationAtRandom() {
  const std::uint64_t seed = MonkeySeed();
  const int steps = MonkeyNumber("YELK_MONKEY_STATION_STEPS", 60);
  qInfo("seed %llu, %d station steps (YELK_MONKEY_SEED, _STATION_STEPS)", (unsigned long long)seed, steps);
  Dice dice(seed);
  text::SetLanguage(text::Language::Polish);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QDir files(dir.path());
  qputenv("XDG_STATE_HOME", files.filePath("state").toLocal8Bit());
  for (const char* name : {"app.bin", "other.bin"}) {
    QFile image(files.filePath(name));
    QVERIFY(image.open(QIODevice::WriteOnly));
    QByteArray bytes(0x400 + dice.Below(0x2000), '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(dice.Below(256));
    image.write(bytes);
  }
  QFile big(files.filePath("big.bin"));
  QVERIFY(big.open(QIODevice::WriteOnly) && big.write(QByteArray(0x9000, '\x11')) == 0x9000);
  big.close();
  Sims sims = StartSims(2);
  StationSetup setup;
  setup.file = files.filePath("app.bin");
  setup.chip = SimChip;
  setup.ports = Devices(sims);
  setup.serialField = "7FF0:4:be";
  setup.serialStart = 41;
  setup.log = files.filePath("line.jsonl");
  ModalAnswerer answerer(dice, [&](QFileDialog::AcceptMode) { return files.filePath("x"); });
  StationWindow station(setup);
  ShowActive(&station);
  StationWalk monkey(station, dice, files, Devices(sims));
  StallWatch stalls;
  for (int step = 0; step < steps; ++step) {
    monkey.Step();
    const qint64 stall = stalls.WorstMs();
    if (stall > StallLimitMs) {
      qWarning().noquote() << "steps:\n  " << monkey.Log().join("\n  ");
      QFAIL(qPrintable(QStringLiteral("seed %1 step %2: GUI thread stalled %3 ms").arg(seed).arg(step).arg(stall)));
    }
  }
  station.StopRound();
  QTRY_VERIFY_WITH_TIMEOUT(!station.RoundRunning(), 20000);
  QMap<QString, QJsonObject> last;
  QMap<qint64, QString> given;
  for (const QJsonObject& line : JsonLines(setup.log)) {
    last[line["port"].toString()] = line;
    if (line["serial"].isNull() || !line["ok"].toBool()) continue;
    const qint64 serial = line["serial"].toInteger();
    QVERIFY2(!given.contains(serial), qPrintable(QStringLiteral("seed %1: number %2 given twice").arg(seed).arg(serial)));
    given.insert(serial, line["port"].toString());
  }
  for (auto& sim : sims) {
    QVERIFY(sim->stop());
    const QString wrong = CheckPassedChip(last.value(sim->device()), sim->dump());
    if (!wrong.isEmpty()) qWarning().noquote() << "steps:\n  " << monkey.Log().join("\n  ");
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("seed %1 %2: %3").arg(seed).arg(sim->device(), wrong)));
  }
  if (qEnvironmentVariableIsSet("YELK_MONKEY_LOG")) {
    qInfo().noquote() << monkey.Log().join("\n  ");
    for (const QJsonObject& line : JsonLines(setup.log)) qInfo().noquote() << QJsonDocument(line).toJson(QJsonDocument::Compact);
  }
  qInfo("%d chips logged, %d numbers given, %d modal answers", int(JsonLines(setup.log).size()), int(given.size()),
        answerer.Answered());
}

QTEST_MAIN(TestWindowRandom)
#include "tst_window_random.moc"
