// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The open and save commands through their real code paths, with files on
// disk: the file dialogs answer through the window's seam (or, in the last
// tests, are Qt's real dialogs driven by the test).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <memory>

#include "common/texts.h"
#include "files/load_dialog.h"
#include "files/safe_file_write.h"
#include "image/image_sums.h"
#include "message_box_closer.h"
#include "settings_file.h"
#include "shell/file_dialog_state.h"
#include "test_files.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::MessageBoxCloser;
using yelk::test::WindowSession;

namespace {

// The file dialogs answer `path` with `filter`, as if the user chose them.
void Choose(TFormularz& w, const QString& path, int filter) {
  // Path and filter are captured by value because the runner is called after Choose has returned.
  // It ignores the mode, so one Choose answers both a save and the open that follows it.
  w.SetFileDialogRunner([path, filter](FileDialogState&, FileDialogMode) { return FileChoice{true, path, filter}; });
}

// Runs `step` once the modal widget the command opens is up and active.
std::unique_ptr<QTimer> WhenModal(std::function<void(QWidget*)> step) {
  // The command blocks in the dialog's own event loop, so the step has to come from a timer that
  // fires inside that loop. The caller must keep the returned pointer until the command is over:
  // destroying the timer ends the polling.
  auto timer = std::make_unique<QTimer>();
  QTimer* t = timer.get();
  QObject::connect(t, &QTimer::timeout, [t, step] {
    QWidget* modal = QApplication::activeModalWidget();
    // Message boxes are passed over and left to MessageBoxCloser. A dialog that is not active yet
    // is simply tried again at the next tick.
    if (!modal || !modal->isActiveWindow() || qobject_cast<QMessageBox*>(modal)) return;
    // Stopped before the step, which may process events itself; a further tick would otherwise run
    // the step a second time.
    t->stop();
    step(modal);
  });
  t->start(10);
  return timer;
}

// The load dialog: `work` in it, then OK.
std::unique_ptr<QTimer> ConfirmLoad(TFormularz& w, std::function<void()> work = {}) {
  // The window is held by reference and must outlive the timer; in the tests the session is
  // declared first and so destroyed last.
  return WhenModal([&w, work](QWidget*) {
    // The default argument is an empty std::function, and calling one throws.
    if (work) work();
    QTest::mouseClick(Find<QPushButton>(*LoadDialog(w), "OKBtn"), Qt::LeftButton);
  });
}

// The text the sum panel ought to show, worked out afresh from the bytes now in the image.
QString SumPanel(const TFormularz& w) { return QString::fromStdString(SumText(ComputeImageSums(Image(w)))); }

}  // namespace

// The tests share a pattern: Choose fixes the answer of the file dialog, a WhenModal timer is
// armed for the dialog expected next, and only then does Run give the command, which blocks until
// that dialog closes. The order matters, as nothing after Run executes while a dialog is open.
// Files are made in the session's own directory, apart from the device and missing paths used to
// provoke errors.
class TestFileCommands : public QObject {
  Q_OBJECT
 private slots:
  void roundTrip_data();
  void roundTrip();
  void bankOneLoad();
  void cancelChangesNothing();
  void openErrors_data();
  void openErrors();
  void readErrorLeavesTheImage_data();
  void readErrorLeavesTheImage();
  void saveErrors_data();
  void saveErrors();
  void saveWithoutTemporaryFileIsRefused();
  void saveTypeChange_data();
  void saveTypeChange();
  void nameFilters();
  void realOpenDialogStartsInTheSettingsDirectory();
  void realSaveDialogTakesTheChosenType();
};

void TestFileCommands::roundTrip_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("fileSize");  // -1: not fixed
  QTest::newRow("HEX, 64 KiB chip") << 1 << 1 << "image.hex" << -1;
  QTest::newRow("HEX, 32 KiB chip") << 3 << 1 << "image.hex" << -1;
  // The binary size does not depend on the chip: the whole buffer, 0x20000 = 131072 bytes, is
  // written.
  QTest::newRow("binary") << 1 << 2 << "image.bin" << 0x20000;
  // The filter decides the format, not the extension. The 32 KiB chip here also shows that the
  // file is not cut to the chip's size.
  QTest::newRow("All Files: binary under a .hex name") << 3 << 3 << "image.hex" << 0x20000;
}

// Save, clear, open with the load dialog's defaults: the same image, grid and
// sums; the directory of the opened file goes to the settings file.
void TestFileCommands::roundTrip() {
  QFETCH(int, chip);
  QFETCH(int, filter);
  QFETCH(QString, name);
  QFETCH(int, fileSize);
  // A named local, because the session is given its address.
  const QByteArray settings = SettingsFile(0, chip);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  for (int k = 0; k < 16; ++k) w.Document().SetByte(std::size_t(0x100 + k), std::uint8_t(k));
  // A byte at the very end of the chip's range, so that a save or load stopping one short is
  // noticed.
  w.Document().SetByte(Image(w).LastAddress, 0x5A);
  // A copy, not a reference: Clear1 below overwrites the buffer it is compared with.
  const auto before = Image(w).Buffer;
  const QString path = s.dir.filePath(name);
  Choose(w, path, filter);
  Run(w, "Save1");
  const QByteArray file = ReadAll(path);
  if (fileSize >= 0) QCOMPARE(file.size(), fileSize);
  // A record of 0x10 bytes at address 0100, type 00, with data 00 01 02 03 and on. Being first in
  // the file, it also shows that the erased bytes below 0x100 were left out.
  if (filter == 1) QVERIFY(file.startsWith(":1001000000010203"));

  Run(w, "Clear1");
  // Restricted to message boxes, so that the load dialog stays open for ConfirmLoad to answer.
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  const auto load = ConfirmLoad(w);
  Run(w, "LoadPlik");
  QVERIFY(closer.Texts().isEmpty());
  QCOMPARE(Find<QLineEdit>(*LoadDialog(w), "FileName")->text(), path);
  QCOMPARE(Find<QLabel>(*LoadDialog(w), "FileType")->text(), filter == 1 ? QStringLiteral("HEX") : QStringLiteral("BIN"));
  QVERIFY(Image(w).Buffer == before);
  // Column 2 is offset 1 and row 0x11 counts the heading, so the address is (0x11 - 1) * 16 + 1 =
  // 0x101, which holds 01.
  QCOMPARE(CellText(w, 2, 0x11), QStringLiteral("01"));
  QCOMPARE(Panels(w)[1]->text(), SumPanel(w));
  QCOMPARE(Tablica(w)->currentIndex().row(), 0);
  // Comes last, since it closes the window.
  const QByteArray written = s.CloseAndReadSettings();
  QVERIFY2(written.endsWith("\r\n" + (s.dir.path() + "/").toUtf8() + "\r\n"), written.constData());
}

// Bank 1 of the 128 KiB chip: the data lands 0x10000 up, the grid's current
// row shows its start, in view, and the current column stays.
void TestFileCommands::bankOneLoad() {
  const QByteArray settings = SettingsFile(0, 6);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // A start away from the expected end, so that the row must move to pass while the column must
  // not.
  Tablica(w)->setCurrentIndex(Tablica(w)->model()->index(3, 5));
  QByteArray bytes;
  for (int k = 0; k < 0x100; ++k) bytes.append(char(k));
  const QString path = s.dir.filePath("bank.bin");
  QVERIFY(WriteAll(path, bytes));
  Choose(w, path, 2);
  const auto load = ConfirmLoad(w, [&w] {
    // A failed check leaves only this lambda; ConfirmLoad still clicks OK, so the command returns.
    QVERIFY(Find<QRadioButton>(*LoadDialog(w), "RadioBank1")->isEnabled());
    Find<QRadioButton>(*LoadDialog(w), "RadioBank1")->click();
    Find<QLineEdit>(*LoadDialog(w), "BufferOffset")->setText("00010");
  });
  Run(w, "LoadPlik");
  // Bank 1 adds 0x10000 and the offset field 0x10, so the first byte lands at 0x10010 and the last
  // of 0x100 bytes at 0x1010F.
  QCOMPARE(int(Image(w).Buffer[0x10010]), 0x00);
  QCOMPARE(int(Image(w).Buffer[0x1010F]), 0xFF);
  // The last byte, FF, looks the same as an erased one; the FE before it proves that the data
  // reached this far.
  QCOMPARE(int(Image(w).Buffer[0x1010E]), 0xFE);
  // The neighbour just below the data, and then the same offset in bank 0, must both still be
  // erased.
  QCOMPARE(int(Image(w).Buffer[0x1000F]), 0xFF);
  QCOMPARE(int(Image(w).Buffer[0x00010]), 0xFF);
  const QModelIndex current = Tablica(w)->currentIndex();
  // 0x10010 / 16 = 0x1001, counted from zero in the model. CellText below counts the heading as
  // row 0 and so asks for 0x1002.
  QCOMPARE(current.row(), 0x1001);
  QCOMPARE(current.column(), 5);
  QVERIFY(Tablica(w)->viewport()->rect().contains(Tablica(w)->visualRect(current).center()));
  QCOMPARE(CellText(w, 1, 0x1002), QStringLiteral("00"));
}

void TestFileCommands::cancelChangesNothing() {
  WindowSession s;
  TFormularz& w = *s.window;
  const QString path = s.dir.filePath("data.bin");
  // Zeros, because they differ from the erased FF: a load that went through despite the cancel
  // would show.
  QVERIFY(WriteAll(path, QByteArray(0x40, '\0')));
  const QString sum = Panels(w)[1]->text();
  Choose(w, path, 2);
  const auto cancel =
      WhenModal([&w](QWidget*) { QTest::mouseClick(Find<QPushButton>(*LoadDialog(w), "Button1"), Qt::LeftButton); });
  Run(w, "LoadPlik");
  QCOMPARE(Find<QLineEdit>(*LoadDialog(w), "InputStop")->text(), QStringLiteral("0003F"));  // the file was staged whole
  QCOMPARE(int(Image(w).Buffer[0]), 0xFF);
  QCOMPARE(Panels(w)[1]->text(), sum);
  // The second round cancels the file dialog itself, so no load dialog follows, and the earlier
  // file name must survive.
  w.SetFileDialogRunner([](FileDialogState&, FileDialogMode) { return FileChoice{}; });
  Run(w, "LoadPlik");
  QCOMPARE(Open(w)->FileName, path);
}

void TestFileCommands::openErrors_data() {
  QTest::addColumn<int>("filter");
  QTest::addColumn<QByteArray>("content");  // "<missing>": no file
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<bool>("loaded");  // the load dialog followed and loaded
  // The two formats report a missing file with different texts.
  QTest::newRow("HEX file missing") << 1 << QByteArray("<missing>") << QStringList{"Can't open file"} << false;
  QTest::newRow("binary file missing") << 2 << QByteArray("<missing>") << QStringList{"Nie mogę otworzyć pliku."}
                                       << false;
  // The first record sums to 01 + 11 = 12, which calls for checksum EE where EF stands; the second
  // needs DC and has FF. The data, 11 at address 0 and 22 at address 1, is still staged and
  // loaded.
  QTest::newRow("two bad checksums: one message, then the dialog")
      << 1 << QByteArray(":0100000011EF\r\n:0100010022FF\r\n:00000001FF\r\n")
      << QStringList{"Błąd sumy kontrolnej w pliku HEX !"} << true;
}

void TestFileCommands::openErrors() {
  QFETCH(int, filter);
  QFETCH(QByteArray, content);
  QFETCH(QStringList, messages);
  QFETCH(bool, loaded);
  WindowSession s;
  TFormularz& w = *s.window;
  const QString path = s.dir.filePath("in.hex");
  // For the missing rows nothing is written, so the chosen path names no file.
  if (content != "<missing>") QVERIFY(WriteAll(path, content));
  Choose(w, path, filter);
  bool dialogShown = false;
  // When the file cannot be opened the timer finds no dialog to answer, and the flag stays false.
  const auto load = ConfirmLoad(w, [&dialogShown] { dialogShown = true; });
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  Run(w, "LoadPlik");
  QCOMPARE(closer.Texts(), messages);
  QCOMPARE(dialogShown, loaded);
  if (loaded) QCOMPARE(Find<QLineEdit>(*LoadDialog(w), "InputStop")->text(), QStringLiteral("00001"));
  // Address 1 holds the second record's byte when loaded, and the erased value otherwise.
  QCOMPARE(int(Image(w).Buffer[1]), loaded ? 0x22 : 0xFF);
}

void TestFileCommands::readErrorLeavesTheImage_data() {
  QTest::addColumn<int>("filter");
  QTest::newRow("HEX") << 1;
  QTest::newRow("binary") << 2;
}

// A read that fails part way (here the first read of /proc/self/mem, EIO)
// loads nothing: a message, no load dialog, the image stays.
void TestFileCommands::readErrorLeavesTheImage() {
  QFETCH(int, filter);
  if (!QFile::exists("/proc/self/mem")) QSKIP("no /proc/self/mem here");
  WindowSession s;
  TFormularz& w = *s.window;
  const QString before = s.dir.filePath("before.bin");
  // A good file is loaded first, so that the image to be preserved differs from an erased one.
  QVERIFY(WriteAll(before, QByteArray(0x40, '\x11')));
  Choose(w, before, 2);
  int dialogs = 0;
  const auto load = ConfirmLoad(w, [&dialogs] { ++dialogs; });
  Run(w, "LoadPlik");
  QCOMPARE(dialogs, 1);
  // Copied before the failing read, for comparison with the buffer after it.
  const auto image = Image(w).Buffer;

  Choose(w, "/proc/self/mem", filter);
  // No dialog should come. If one does, this counts it and cancels it, so the test fails on the
  // count instead of hanging.
  const auto cancel = WhenModal([&dialogs, &w](QWidget*) {
    ++dialogs;
    QTest::mouseClick(Find<QPushButton>(*LoadDialog(w), "Button1"), Qt::LeftButton);
  });
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  Run(w, "LoadPlik");
  QCOMPARE(closer.Texts(), QStringList{QString::fromUtf8(text::FileReadError)});
  // Still the one dialog from the first, successful load.
  QCOMPARE(dialogs, 1);
  QVERIFY(Image(w).Buffer == image);
  QCOMPARE(int(Image(w).Buffer[0x3F]), 0x11);
}

void TestFileCommands::saveErrors_data() {
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("message");
  QTest::newRow("HEX into a missing directory") << 1 << "/nonexistent-dir/x.hex" << "Nie mogę otworzyć pliku.";
  QTest::newRow("binary into a missing directory") << 2 << "/nonexistent-dir/x.bin" << "Nie mogę otworzyć pliku.";
  // The device /dev/full can be opened but refuses writes with ENOSPC, so this row reaches the
  // write error and not the open error.
  QTest::newRow("binary onto a full disk") << 2 << "/dev/full" << QString::fromUtf8(text::FileWriteError);
}

void TestFileCommands::saveErrors() {
  QFETCH(int, filter);
  QFETCH(QString, path);
  QFETCH(QString, message);
  WindowSession s;
  Choose(*s.window, path, filter);
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  Run((*s.window), "Save1");
  // Exactly one message: a second report of the same failure would also fail here.
  QCOMPARE(closer.Texts(), QStringList{message});
}

// A file that could only be overwritten in place, because no temporary file
// can be made beside it (the maker of temporary files fails here as on a disk
// without a free inode), is not saved: the message says why, the file stays.
void TestFileCommands::saveWithoutTemporaryFileIsRefused() {
  WindowSession s;
  const QString path = s.dir.filePath("keep.bin");
  QVERIFY(WriteAll(path, "keep"));
  // Fails in the manner of mkstemp(): -1 is returned and errno gives the reason.
  SetTemporaryFileMakerForTests([](char*) {
    errno = ENOSPC;
    return -1;
  });
  Choose(*s.window, path, 2);
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  Run((*s.window), "Save1");
  // Taken out before the comparisons, because a failing QCOMPARE returns at once and would leave
  // the failing maker in place for later tests.
  SetTemporaryFileMakerForTests(nullptr);
  QCOMPARE(closer.Texts(), QStringList{QString::fromUtf8(text::FileNoTemporary)});
  QCOMPARE(ReadAll(path), QByteArray("keep"));
}

void TestFileCommands::saveTypeChange_data() {
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("afterSave");  // after a save with that filter
  QTest::newRow("HEX Files") << 1 << "hex" << "hex";
  QTest::newRow("BINARY Files") << 2 << "bin" << "bin";
  // Choosing this type clears the extension, but the save that follows writes binary and leaves
  // "bin" behind.
  QTest::newRow("All Files: none, then bin after the binary save") << 3 << "" << "bin";
}

void TestFileCommands::saveTypeChange() {
  QFETCH(int, filter);
  QFETCH(QString, extension);
  QFETCH(QString, afterSave);
  WindowSession s;
  TFormularz& w = *s.window;
  QCOMPARE(Save(w)->DefaultExt, QStringLiteral("hex"));
  // Called directly, as a change of type without a save; the Save1 below then checks what a
  // completed save leaves.
  w.SaveTypeChange(filter);
  QCOMPARE(Save(w)->DefaultExt, extension);
  Choose(w, s.dir.filePath("out"), filter);
  Run(w, "Save1");
  QCOMPARE(Save(w)->DefaultExt, afterSave);
  QCOMPARE(Save(w)->FilterIndex, filter);
}

void TestFileCommands::nameFilters() {
  // Both letter cases are spelt out, so IMAGE.HEX is offered as well as image.hex; the single star
  // also takes names without a dot.
  QCOMPARE(QtNameFilters(QString::fromUtf8(text::FileFilter)),
           (QStringList{"HEX Files (*.hex *.HEX)", "BINARY Files (*.bin *.BIN)", "All Files (*)"}));
}

void TestFileCommands::realOpenDialogStartsInTheSettingsDirectory() {
  WindowSession s;
  TFormularz& w = *s.window;
  // No runner is set in this test, so the command opens the real dialog.
  Open(w)->InitialDir = s.dir.path();
  // Kept to show that browsing in the dialog does not move the process's working directory.
  const QString before = QDir::currentPath();
  QString shownDirectory;
  QString shownFilter;
  // The lambda only records what the dialog shows; the comparisons wait until Run has returned and
  // the dialog is gone.
  const auto look = WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    shownDirectory = dialog->directory().path();
    shownFilter = dialog->selectedNameFilter();
    // Ends the dialog's event loop so that Run can return; as a cancel, it must leave FileName
    // empty.
    dialog->reject();
  });
  Run(w, "LoadPlik");
  QCOMPARE(shownDirectory, s.dir.path());
  QCOMPARE(shownFilter, QStringLiteral("HEX Files (*.hex *.HEX)"));
  QCOMPARE(QDir::currentPath(), before);
  QVERIFY(Open(w)->FileName.isEmpty());
}

// The user picks "BINARY Files" in the running dialog and types a name
// without an extension: the default extension follows, the binary writer runs.
void TestFileCommands::realSaveDialogTakesTheChosenType() {
  WindowSession s;
  TFormularz& w = *s.window;
  Save(w)->InitialDir = s.dir.path();
  const auto save = WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("hex"));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    types->setCurrentIndex(1);
    // setCurrentIndex() does not emit textActivated(), which Qt keeps for a choice made by the
    // user, so the signal is raised by hand.
    emit types->textActivated(types->currentText());
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("bin"));
    // Typed without an extension: the .bin in the name read back below can only come from the
    // default suffix.
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(s.dir.filePath("out"));
    // Called by name because accept() is protected in QFileDialog.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  Run(w, "Save1");
  // The full buffer size shows that the binary writer ran; HEX text of an erased image would not
  // have this length.
  QCOMPARE(ReadAll(s.dir.filePath("out.bin")).size(), 0x20000);
  // FilterIndex counts from one and the combo box from zero, so entry 1 chosen above is filter 2.
  QCOMPARE(Save(w)->FilterIndex, 2);
}

QTEST_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
