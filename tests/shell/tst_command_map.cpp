// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command map: every menu item and toolbar button reaches its handler,
// the menus are laid out as the program shows them, and the edit dialog opens
// from each of its three starting points.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "com_ports.h"
#include "image/edit_dialog.h"
#include "message_box_closer.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::MessageBoxCloser;
using yelk::test::WindowSession;

// Drives the main window through its objects' names and compares what comes back with fixed
// tables. initTestCase has to run first, because it points the ports and the configuration
// directory elsewhere through state that the whole process shares. The two _data functions fill
// the rows that commands and editDialogOpeners fetch, one call per row. Each test builds its own
// WindowSession, so a dialog opened or a setting switched by one does not reach the next.
class TestCommandMap : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void commands_data();
  void commands();
  void menuLayout();
  void aboutShownModally();
  void editDialogOpeners_data();
  void editDialogOpeners();
  void toolbarCannotBeHidden();

 private:
  // A member rather than a local of initTestCase: QTemporaryDir deletes its directory when
  // destroyed, and the tests still need it.
  QTemporaryDir m_config;  // "Tylko bloki z danymi" writes the user's configuration
};

void TestCommandMap::initTestCase() {
  PortsToNowhere();
  // A failure in initTestCase makes Qt Test skip the test functions, so none runs without a valid
  // directory.
  QVERIFY(m_config.isValid());
  // Set before the first window exists; the variable stays in force for the rest of the process.
  qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void TestCommandMap::commands_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("handler");
  // Object name of the control, then the name its handler reports. The two often differ: LoadPlik
  // answers with SpeedButton1Click, and Tab1 shares Start1Click with the menu's Start1.
  const char* rows[][2] = {
      {"LoadPlik", "SpeedButton1Click"},       {"Save1", "SpeedButton2Click"},
      {"Exit1", "Exit1Click"},                 {"EditCell", "EditCellClick"},
      {"FillBuffer", "FillBufferClick"},       {"Clear1", "Clear1Click"},
      {"Start1", "Start1Click"},               {"Stop2", "Stop2Click"},
      {"Erase1", "Erase1Click"},               {"Blankcheck1", "Blankcheck1Click"},
      {"Erase2", "Tab5Click"},                 {"Stop3", "Tab6Click"},
      {"ProductionStation", "ProductionStationClick"},
      {"Changeserialport1", "Changeserialport1Click"}, {"Selectdevice1", "Selectdevice1Click"},
      {"Datablocksonly1", "Datablocksonly1Click"},
      {"About1", "About1Click"},               {"Edit1", "EditCellClick"},
      {"Tab1", "Start1Click"},                 {"Tab2", "Stop2Click"},
      {"Tab3", "Erase1Click"},                 {"Tab4", "Blankcheck1Click"},
      {"Tab5", "Tab5Click"},                   {"Tab6", "Tab6Click"},
  };
  // The control's name also names the row, so a failure says which control is wired wrongly.
  for (const auto& row : rows)
    QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestCommandMap::commands() {
  QFETCH(QString, control);
  QFETCH(QString, handler);
  WindowSession s;
  (*s.window).show();
  // The simulated mouse click below needs a window that is really on screen.
  QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
  // Must exist before the command runs: a modal box keeps its own event loop going inside the
  // click or trigger() and would hold the test there.
  MessageBoxCloser closer;
  // The file commands' dialogs are cancelled: only the dispatch counts here.
  (*s.window).SetFileDialogRunner([](FileDialogState&, FileDialogMode) { return FileChoice{}; });
  // Connected before the click, since a spy records only what is emitted after its construction.
  QSignalSpy calls(s.window.get(), &TFormularz::HandlerCalled);
  // Toolbar buttons are tried first; a name such as EditCell finds no QToolButton and falls
  // through to the menu actions.
  if (auto* button = (*s.window).findChild<QToolButton*>(control)) {
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    auto* action = (*s.window).findChild<QAction*>(control);
    QVERIFY2(action, qPrintable(control));
    QVERIFY(action->isEnabled());
    action->trigger();
  }
  // Exactly one call: a control connected twice would give 2. The check also protects the next
  // line, which reads the first record and would have none to read if nothing was called.
  QCOMPARE(calls.size(), 1);
  QCOMPARE(calls.first().first().toString(), handler);
}

// Five items on the bar; a separator between every two commands; no
// accelerators or shortcuts anywhere; a picture on every drop-down command,
// a check mark instead on Konfiguracja's setting.
void TestCommandMap::menuLayout() {
  WindowSession s;
  const QList<QAction*> bar = (*s.window).menuBar()->actions();
  QStringList captions;
  for (QAction* item : bar) captions << item->text();
  QCOMPARE(captions, (QStringList{"Plik", "Bufor", "Programowanie", "Konfiguracja", "Informacje"}));
  QCOMPARE(bar.last()->objectName(), QStringLiteral("About1"));
  // The last item is a plain command without a drop-down, which is why the loop below covers four
  // of the five.
  QVERIFY(!bar.last()->menu());
  const QStringList expected[] = {{"Otwórz", "Zapisz", "Koniec"},
                                  {"Edytuj", "Wypełnij", "Wyczyść"},
                                  {"Programuj", "Weryfikuj", "Skasuj", "Sprawdź skasowanie", "Przerwij", "WYKONAJ !",
                                   "Stanowisko produkcyjne..."},
                                  {"Ustaw port szeregowy", "Wybierz układ", "Tylko bloki z danymi"}};
  for (int m = 0; m < 4; ++m) {
    const QList<QAction*> items = bar[m]->menu()->actions();
    // n commands have n - 1 separators between them: the seven of Programowanie make 13 entries.
    // This check also keeps the index i / 2 below within the expected list.
    QCOMPARE(items.size(), 2 * expected[m].size() - 1);
    for (int i = 0; i < items.size(); ++i) {
      // Even positions hold commands and odd ones separators, so entry 4 is compared with expected
      // text 2.
      QCOMPARE(items[i]->isSeparator(), i % 2 == 1);
      if (i % 2 == 1) continue;
      QCOMPARE(items[i]->text(), expected[m][i / 2]);
      // One flag serves both checks: the setting must be checkable and without an icon, the other
      // commands the reverse.
      const bool setting = items[i]->objectName() == QLatin1String("Datablocksonly1");
      QCOMPARE(items[i]->isCheckable(), setting);
      QCOMPARE(items[i]->icon().isNull(), setting);
    }
  }
  // The search is recursive, so it also takes in actions below the window that are not on the menu
  // bar.
  for (QAction* action : (*s.window).findChildren<QAction*>()) {
    QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
    QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
  }
  QStringList tabs;
  // The captions are compared in child order. They are not the menu's: Tab2 reads "Porównaj" where
  // the menu has "Weryfikuj".
  for (QToolButton* tab : ToolBar1((*s.window))->findChildren<QToolButton*>(QRegularExpression("^Tab\\d$")))
    tabs << tab->text();
  QCOMPARE(tabs, (QStringList{"Programuj", "Porównaj", "Skasuj", "Sprawdź", "Przerwij", "WYKONAJ !"}));
}

void TestCommandMap::aboutShownModally() {
  WindowSession s;
  MessageBoxCloser closer;
  // Returns once the closer has shut the box, so the checks below look at a dialog that has
  // already been closed.
  Run((*s.window), "About1");
  QCOMPARE(closer.Texts(), QStringList{"About"});
  QWidget* about = (*s.window).findChild<QWidget*>(QStringLiteral("AboutBox"));
  QCOMPARE(about->size(), QSize(370, 173));
  QVERIFY(!about->isVisible());
}

void TestCommandMap::editDialogOpeners_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("menu Edytuj") << "menu";
  QTest::newRow("context menu Edit") << "popup";
  QTest::newRow("double click on the grid") << "double click";
}

void TestCommandMap::editDialogOpeners() {
  QFETCH(QString, way);
  WindowSession s;
  TFormularz& w = *s.window;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // Hidden at the start, so its being visible later is the work of the way under test.
  QVERIFY(!EditDialog(w)->isVisible());
  if (way == "menu") {
    w.findChild<QAction*>(QStringLiteral("EditCell"))->trigger();
  } else if (way == "popup") {
    // The popup menu itself is never opened; its first action is triggered directly.
    PopupMenu1(w)->actions().first()->trigger();
  } else {
    // Model rows leave out the heading, so row 2, column 3 is the byte at 2 * 16 + 2 = 0x22. The
    // click goes to the viewport, whose coordinates visualRect() uses.
    const QModelIndex cell = Tablica(w)->model()->index(2, 3);
    QTest::mouseDClick(Tablica(w)->viewport(), Qt::LeftButton, {}, Tablica(w)->visualRect(cell).center());
  }
  QVERIFY(EditDialog(w)->isVisible());
  QVERIFY(!EditDialog(w)->isModal());
}

// A right click on the menu bar or the toolbar offers nothing that would hide
// the toolbar's commands.
void TestCommandMap::toolbarCannotBeHidden() {
  WindowSession s;
  TFormularz& w = *s.window;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  for (QWidget* target : {static_cast<QWidget*>(w.menuBar()), static_cast<QWidget*>(ToolBar1(w))}) {
    // Two pixels in from the right edge, at half height: for a bar 501 wide, x is 499.
    const QPoint at(target->width() - 2, target->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    // Delivered synchronously, so a menu opened in answer would already be the active popup on the
    // next line.
    QApplication::sendEvent(target, &click);
    QWidget* popup = QApplication::activePopupWidget();
    // Closed before the check, because a failing QVERIFY2 returns at once and would leave the
    // popup open for the next test. Afterwards the pointer is only compared with null.
    if (popup) popup->close();
    QVERIFY2(!popup, qPrintable(target->objectName()));
    QVERIFY(ToolBar1(w)->isVisible());
  }
}

QTEST_MAIN(TestCommandMap)
#include "tst_command_map.moc"
