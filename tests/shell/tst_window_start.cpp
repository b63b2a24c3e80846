// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a file reaches the window without the open dialog (named on the command
// line, or dropped from a file manager), the command line itself, and Qt's
// own texts in Polish.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "files/load_dialog.h"
#include "modal_script.h"
#include "shell/file_dialog_state.h"
#include "shell/gui_arguments.h"
#include "shell/qt_polish.h"
#include "test_files.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::ModalScript;
using yelk::test::WindowSession;

Q_DECLARE_METATYPE(yelk::GuiArguments::Action)

namespace {

// Sixteen bytes 0x10..0x1F at 0x0100, as Intel HEX and as a binary image.
const QByteArray HexFile = ":10010000101112131415161718191A1B1C1D1E1F77\r\n:00000001FF\r\n";
QByteArray BinaryFile() {
  QByteArray bytes(0x110, '\xFF');
  for (int i = 0; i < 16; ++i) bytes[0x100 + i] = char(0x10 + i);
  return bytes;
}

// What the load dialog showed when it came up; then it is confirmed.
struct LoadDialogSeen {
  QString fileName;
  QString fileType;
};

ModalScript::Answer Confirm(TFormularz& w, LoadDialogSeen& seen) {
  return [&w, &seen](QDialog& dialog) {
    QCOMPARE(&dialog, static_cast<QDialog*>(LoadDialog(w)));
    seen = {Find<QLineEdit>(*LoadDialog(w), "FileName")->text(), Find<QLabel>(*LoadDialog(w), "FileType")->text()};
    QTest::mouseClick(Find<QPushButton>(*LoadDialog(w), "OKBtn"), Qt::LeftButton);
  };
}

QMimeData* Urls(const QList<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

// A drag over the window and, when the window takes it, the drop.
bool DragAndDrop(TFormularz& w, QMimeData* data) {
  const QPoint at = w.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &drop);
  return drop.isAccepted();
}

}  // namespace

class TestWindowStart : public QObject {
  Q_OBJECT
 private slots:
  void arguments_data();
  void arguments();
  void qtTextsInPolish();
  void fileFromCommandLine_data();
  void fileFromCommandLine();
  void missingFileIsNotRemembered_data();
  void missingFileIsNotRemembered();
  void droppedFile();
  void dropsNotTaken_data();
  void dropsNotTaken();
  void noDropWhileADialogIsUp();
  void programCommandLine_data();
  void programCommandLine();
};

void TestWindowStart::arguments_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<GuiArguments::Action>("action");
  QTest::addColumn<QString>("file");
  using A = GuiArguments::Action;
  QTest::newRow("none") << QStringList{} << A::Run << "";
  QTest::newRow("a file") << QStringList{"prog.hex"} << A::Run << "prog.hex";
  QTest::newRow("--help") << QStringList{"--help"} << A::Help << "";
  QTest::newRow("-h wins over a file and a bad option") << QStringList{"x.hex", "--bad", "-h"} << A::Help << "";
  QTest::newRow("--version") << QStringList{"--version"} << A::Version << "";
  QTest::newRow("-- then a dash name") << QStringList{"--", "-prog.hex"} << A::Run << "-prog.hex";
  QTest::newRow("-- then --help is a file") << QStringList{"--", "--help"} << A::Run << "--help";
  QTest::newRow("a lone dash is a file") << QStringList{"-"} << A::Run << "-";
  QTest::newRow("two files") << QStringList{"a.hex", "b.hex"} << A::Error << "";
  QTest::newRow("unknown option") << QStringList{"--open", "a.hex"} << A::Error << "";
  QTest::newRow("empty name") << QStringList{""} << A::Error << "";
  QTest::newRow("Qt's -platform and its value") << QStringList{"-platform", "offscreen", "a.hex"} << A::Run << "a.hex";
  QTest::newRow("Qt's options, = and two dashes") << QStringList{"--style=fusion", "-reverse", "a.hex"} << A::Run << "a.hex";
  QTest::newRow("Qt's value is no file") << QStringList{"-stylesheet", "a.qss"} << A::Run << "";
  QTest::newRow("Qt's option without its value") << QStringList{"a.hex", "-platform"} << A::Error << "";
  QTest::newRow("a flag of Qt's takes no value") << QStringList{"-reverse=1"} << A::Error << "";
  QTest::newRow("after --, Qt's option is a file") << QStringList{"--", "-style"} << A::Run << "-style";
}

void TestWindowStart::arguments() {
  QFETCH(QStringList, arguments);
  std::vector<std::string> list;
  for (const QString& argument : arguments) list.push_back(argument.toStdString());
  const GuiArguments parsed = ParseGuiArguments(list);
  QTEST(parsed.action, "action");
  QTEST(QString::fromStdString(parsed.file), "file");
  QCOMPARE(parsed.error.empty(), parsed.action != GuiArguments::Action::Error);
}

// Qt's standard buttons, as in its file dialogs and the overwrite question.
void TestWindowStart::qtTextsInPolish() {
  QVERIFY(InstallQtPolish(*QCoreApplication::instance()));
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
  QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));
  QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Tak"));
}

void TestWindowStart::fileFromCommandLine_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("filter");
  QTest::newRow("HEX") << "prog.hex" << HexFile << "HEX" << 1;
  QTest::newRow("binary") << "prog.bin" << BinaryFile() << "BIN" << 2;
  QTest::newRow("binary, upper case") << "PROG.BIN" << BinaryFile() << "BIN" << 2;
  QTest::newRow("any other name is HEX") << "prog.ihx" << HexFile << "HEX" << 1;
}

// A name relative to the working directory: the load dialog shows the whole
// path, the bytes land, and the settings keep the file's directory, as after
// the open dialog.
void TestWindowStart::fileFromCommandLine() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  WindowSession s;
  TFormularz& w = *s.window;
  QVERIFY(WriteAll(s.dir.filePath(name), content));
  const QString previous = QDir::currentPath();
  QDir::setCurrent(s.dir.path());
  ModalScript modals;
  LoadDialogSeen seen;
  modals.Then(Confirm(w, seen));
  w.OpenFile(name);
  QDir::setCurrent(previous);
  QCOMPARE(seen.fileName, s.dir.filePath(name));
  QTEST(seen.fileType, "kind");
  QVERIFY(modals.MessageTexts().isEmpty());
  QCOMPARE(int(Image(w).Buffer[0x100]), 0x10);
  QCOMPARE(int(Image(w).Buffer[0x10F]), 0x1F);
  QCOMPARE(CellText(w, 1, 0x11), QStringLiteral("10"));
  QTEST(Open(w)->FilterIndex, "filter");
  const QByteArray settings = s.CloseAndReadSettings();
  QVERIFY2(settings.endsWith("\r\n" + (s.dir.path() + "/").toUtf8() + "\r\n"), settings.constData());
}

void TestWindowStart::missingFileIsNotRemembered_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::newRow("HEX") << "missing.hex" << "Can't open file";
  QTest::newRow("binary") << "missing.bin" << "Nie mogę otworzyć pliku.";
}

// The open command's message, and nothing of the name kept: the dialog
// could never have chosen it, so the settings get no directory of it.
void TestWindowStart::missingFileIsNotRemembered() {
  QFETCH(QString, name);
  WindowSession s;
  TFormularz& w = *s.window;
  ModalScript modals;
  w.OpenFile(s.dir.filePath(QStringLiteral("gone/") + name));
  QFETCH(QString, message);
  QCOMPARE(modals.MessageTexts().size(), 1);
  QCOMPARE(modals.MessageTexts().value(0), message);
  QVERIFY(Open(w)->FileName.isEmpty());
  const QByteArray written = s.CloseAndReadSettings();
  QVERIFY2(written.endsWith("\r\n0\r\n1\r\n\r\n"), written.constData());
}

void TestWindowStart::droppedFile() {
  WindowSession s;
  TFormularz& w = *s.window;
  const QString path = s.dir.filePath("dropped.bin");
  QVERIFY(WriteAll(path, BinaryFile()));
  ModalScript modals;
  LoadDialogSeen seen;
  modals.Then(Confirm(w, seen));
  std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(path)}));
  QVERIFY(DragAndDrop(w, data.get()));
  QTRY_COMPARE(seen.fileName, path);
  QCOMPARE(seen.fileType, QStringLiteral("BIN"));
  QCOMPARE(int(Image(w).Buffer[0x10F]), 0x1F);
}

void TestWindowStart::dropsNotTaken_data() {
  QTest::addColumn<QString>("what");
  QTest::newRow("a web address") << "web";
  QTest::newRow("two files") << "two";
  QTest::newRow("a folder") << "folder";
  QTest::newRow("text, no address") << "text";
}

// Anything but one local file is refused at the drag: nothing opens.
void TestWindowStart::dropsNotTaken() {
  QFETCH(QString, what);
  WindowSession s;
  TFormularz& w = *s.window;
  const QString file = s.dir.filePath("a.hex");
  QVERIFY(WriteAll(file, HexFile));
  std::unique_ptr<QMimeData> data(new QMimeData);
  if (what == "web") data->setUrls({QUrl(QStringLiteral("https://example.com/a.hex"))});
  if (what == "two") data->setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)});
  if (what == "folder") data->setUrls({QUrl::fromLocalFile(s.dir.path())});
  if (what == "text") data->setText(file);
  ModalScript modals;
  QVERIFY(!DragAndDrop(w, data.get()));
  QTest::qWait(50);
  QVERIFY(modals.Unanswered().isEmpty());
  QVERIFY(Open(w)->FileName.isEmpty());
  QVERIFY(Find<QLineEdit>(*LoadDialog(w), "FileName")->text().isEmpty());  // nothing was staged
}

// While the load dialog is up, a second file dropped on the window is
// refused: it would replace the staged file under the dialog.
void TestWindowStart::noDropWhileADialogIsUp() {
  WindowSession s;
  TFormularz& w = *s.window;
  const QString first = s.dir.filePath("first.bin"), second = s.dir.filePath("second.hex");
  QVERIFY(WriteAll(first, BinaryFile()));
  QVERIFY(WriteAll(second, HexFile));
  ModalScript modals;
  bool secondTaken = true;
  modals.Then([&](QDialog&) {
    std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(second)}));
    secondTaken = DragAndDrop(w, data.get());
    QTest::mouseClick(Find<QPushButton>(*LoadDialog(w), "OKBtn"), Qt::LeftButton);
  });
  w.OpenFile(first);
  QVERIFY(!secondTaken);
  QCOMPARE(Open(w)->FileName, first);
  QCOMPARE(Find<QLineEdit>(*LoadDialog(w), "FileName")->text(), first);
  QCOMPARE(Find<QLineEdit>(*LoadDialog(w), "InputStop")->text(), QStringLiteral("0010F"));  // the first file, staged whole
}

void TestWindowStart::programCommandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("out");  // the start of standard output
  QTest::addColumn<QString>("err");  // the start of standard error
  QTest::newRow("--version") << QStringList{"--version"} << 0 << "yelkisp " YELK_VERSION "\n" << "";
  QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: yelkisp [OPTION]... [FILE]\n" << "";
  QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                  << "yelkisp: unknown option: --bogus\nTry 'yelkisp --help'.\n";
  QTest::newRow("two files") << QStringList{"a.hex", "b.hex"} << 2 << "" << "yelkisp: one file at a time: b.hex\n";
  QTest::newRow("Qt's option, then a bad one") << QStringList{"-platform", "offscreen", "-x"} << 2 << ""
                                              << "yelkisp: unknown option: -x\n";
}

// The program itself with no display to show a window on (X11's, as a
// machine reached by ssh has none): what it answers before any window.
void TestWindowStart::programCommandLine() {
  QFETCH(QStringList, arguments);
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  program.setProcessEnvironment(environment);
  program.start(YELKISP_GUI, arguments);
  QVERIFY(program.waitForFinished(30000));
  QTEST(program.exitCode(), "exitCode");
  QFETCH(QString, out);
  QFETCH(QString, err);
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  QCOMPARE(output.left(out.size()), out);
  const QString errors = QString::fromUtf8(program.readAllStandardError());
  QVERIFY2(errors.contains(err), qPrintable(errors));
}

QTEST_MAIN(TestWindowStart)
#include "tst_window_start.moc"
