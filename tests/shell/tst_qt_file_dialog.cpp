// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's file dialog as the window runs it: in Polish (its sizes and dates
// too), and never reading inside a file, so that no directory can hang it.
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "shell/file_dialog_state.h"
#include "shell/file_dialogs.h"
#include "shell/qt_polish.h"

using namespace yelk;

namespace {

constexpr int NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3;

// Runs the open dialog in `directory`. Once its list holds `name`, hands the
// texts of that row to `look` and closes the dialog; after `patienceMs`
// without the row it closes the dialog anyway.
void ShowDialogIn(const QString& directory, const QString& name, int patienceMs,
                  const std::function<void(const QStringList&)>& look) {
  FileDialogState state;
  state.Filter = QStringLiteral("All Files (*.*)|*.*");
  state.InitialDir = directory;
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
      if (model->index(row, NameColumn, root).data().toString() != name) continue;
      QStringList texts;
      for (int column : {NameColumn, SizeColumn, TypeColumn, DateColumn})
        texts << model->index(row, column, root).data().toString();
      look(texts);
      return dialog->reject();
    }
    if (waited.elapsed() > patienceMs) dialog->reject();
  });
  poll.start(20);
  const FileChoice choice = RunQtFileDialog(nullptr, state, FileDialogMode::Open);
  QVERIFY(!choice.accepted);
}

}  // namespace

class TestQtFileDialog : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void sizesAndDatesInPolish();
  void procDoesNotHang();
};

void TestQtFileDialog::initTestCase() { InstallQtPolish(*QCoreApplication::instance()); }

// A 1536-byte file changed on 16 December 2026: the day before the month,
// a decimal comma, whatever the machine's locale.
void TestQtFileDialog::sizesAndDatesInPolish() {
  QCOMPARE(QLocale().language(), QLocale::Polish);
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("app.hex")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(1536, 'x'));
  // Written out first: a write left for close() would stamp the file anew.
  QVERIFY(file.flush());
  QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(10, 30)), QFileDevice::FileModificationTime));
  file.close();
  QStringList seen;
  ShowDialogIn(dir.path(), QStringLiteral("app.hex"), 5000, [&](const QStringList& texts) { seen = texts; });
  QCOMPARE(seen.size(), 4);
  QVERIFY2(seen[1].startsWith(QStringLiteral("1,5")), qPrintable(seen[1]));
  QCOMPARE(seen[2], QStringLiteral("Plik hex"));
  QVERIFY2(seen[3].contains(QStringLiteral("16.12.2026")), qPrintable(seen[3]));
}

// /proc holds files whose read never returns (kmsg for root) and files that
// claim a size of 0: a dialog that guessed types by reading would hang here.
void TestQtFileDialog::procDoesNotHang() {
  QElapsedTimer shown;
  shown.start();
  QStringList seen;
  ShowDialogIn(QStringLiteral("/proc"), QStringLiteral("kmsg"), 10000, [&](const QStringList& texts) { seen = texts; });
  QCOMPARE(seen.value(0), QStringLiteral("kmsg"));
  QCOMPARE(seen.value(2), QStringLiteral("Plik"));
  QVERIFY2(shown.elapsed() < 10000, "the dialog did not show /proc in time");
}

QTEST_MAIN(TestQtFileDialog)
#include "tst_qt_file_dialog.moc"
