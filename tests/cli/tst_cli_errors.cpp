// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// TranslateErrors, the one place where yelkisp-cli's errors become a message
// and an exit status: whatever a command throws, the program ends with a
// message and a status, never by std::terminate.
#include <QTest>
#include <functional>
#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>

#include "cli/cli_errors.h"

using namespace yelk::cli;
using namespace yelk::production;

using Thrower = std::function<int()>;
Q_DECLARE_METATYPE(Thrower)

class TestCliErrors : public QObject {
  Q_OBJECT
 private slots:
  void everyExceptionEndsInAStatus_data();
  void everyExceptionEndsInAStatus();
};

void TestCliErrors::everyExceptionEndsInAStatus_data() {
  QTest::addColumn<Thrower>("command");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("err");
  QTest::newRow("out of memory") << Thrower([]() -> int { throw std::bad_alloc(); }) << 1
                                 << QByteArray("yelkisp-cli: out of memory\n");
  QTest::newRow("a library's std::exception") << Thrower([]() -> int { throw std::length_error("vector too long"); })
                                              << 1 << QByteArray("yelkisp-cli: vector too long\n");
  QTest::newRow("not even a std::exception") << Thrower([]() -> int { throw 42; }) << 1
                                             << QByteArray("yelkisp-cli: unexpected error\n");
  // The typed errors are caught before the catch-all takes them for a failure.
  QTest::newRow("a file error keeps its status") << Thrower([]() -> int { throw FileError("Can't open file"); }) << 3
                                                 << QByteArray("Can't open file\n");
  QTest::newRow("a usage error keeps its status") << Thrower([]() -> int { throw UsageError("unknown option"); })
                                                  << 2
                                                  << QByteArray("yelkisp-cli: unknown option\nTry 'yelkisp-cli --help'.\n");
}

void TestCliErrors::everyExceptionEndsInAStatus() {
  QFETCH(Thrower, command);
  QFETCH(int, status);
  QFETCH(QByteArray, err);
  std::ostringstream captured;
  std::streambuf* const saved = std::cerr.rdbuf(captured.rdbuf());
  int returned = -1;
  bool escaped = false;
  try {
    returned = TranslateErrors(command);
  } catch (...) {
    escaped = true;
  }
  std::cerr.rdbuf(saved);
  QVERIFY2(!escaped, "the exception escaped");
  QCOMPARE(returned, status);
  QCOMPARE(QByteArray::fromStdString(captured.str()), err);
}

QTEST_GUILESS_MAIN(TestCliErrors)
#include "tst_cli_errors.moc"
