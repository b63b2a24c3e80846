// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One command's help against the tool's table of options: `help COMMAND`
// and `COMMAND --help` give the same text, with a line for every option the
// command accepts and an example that uses only those options; --help alone
// keeps the whole text.
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "cli/command_options.h"
#include "cli_scratch.h"

using namespace yelk;
using Run = yelk::test::CliRun;

namespace {

// A string_view need not end in a null, so its size is passed along with the pointer.
QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// Builds the set of option names the command may use. The long names come from the table's rules;
// the short forms are added here by hand, and only beside their long form, so a command without
// --port does not get -p either. A new short form has to be added here and in the patterns of
// oneCommand().
QSet<QString> Accepted(const QString& command) {
  QSet<QString> accepted;
  for (const cli::OptionRule& rule : cli::OptionsOf(command.toStdString())) {
    accepted.insert(Latin1(rule.name));
    if (rule.name == "--port") accepted.insert("-p");
    if (rule.name == "--chip") accepted.insert("-c");
  }
  return accepted;
}

}  // namespace

// Qt Test runs the private slots, calling each test once per row of its _data slot. If
// initTestCase() fails, none of the tests run.
class TestCliHelp : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(cli_.IsValid()); }
  void oneCommand_data();
  void oneCommand();
  void wholeText_data();
  void wholeText();
  void refused_data();
  void refused();

 private:
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
};

void TestCliHelp::oneCommand_data() {
  QTest::addColumn<QString>("command");
  // newRow() takes a C string, so the names in CommandNames must end in a null.
  for (std::string_view name : cli::CommandNames) QTest::newRow(name.data()) << Latin1(name);
}

void TestCliHelp::oneCommand() {
  QFETCH(QString, command);
  const Run asked = cli_.Run({"help", command});
  // Each command gets --port COM1 ahead of --help, without asking Accepted() first: the help must
  // still win, with exit code 0 and the same text.
  const Run option = cli_.Run({command, "--port", "COM1", "--help"});
  QCOMPARE(asked.exitCode, 0);
  QCOMPARE(asked.err, QByteArray());
  QCOMPARE(option.exitCode, 0);
  QCOMPARE(option.out, asked.out);
  const QString help = QString::fromUtf8(asked.out);
  // The usage line of "ports" ends right after its name; for the others a space must follow, with
  // more of the usage behind it.
  QVERIFY2(help.startsWith("Usage: yelkisp-cli " + command + (command == "ports" ? "\n" : " ")), qPrintable(help));
  QVERIFY2(!help.contains("Commands:"), "the whole text, not the command's");

  // Every option the command takes has a line of its own with a text.
  for (const QString& option : Accepted(command)) {
    // The short forms share a line with their long option, which the optional prefix in the
    // pattern covers.
    if (option == "-p" || option == "-c") continue;
    // Matches two spaces, an optional "-p, " or "-c, ", the option, an optional one-word value,
    // then spaces and text. MultilineOption lets ^ match at the start of each line.
    const QRegularExpression line("^  (-[pc], )?" + QRegularExpression::escape(option) + "( [^ ]+)? +\\S",
                                  QRegularExpression::MultilineOption);
    QVERIFY2(line.match(help).hasMatch(), qPrintable(option));
  }
  // The opposite direction: an option listed in the help must also be in the table. Capture 2 is
  // the long name without the short prefix.
  const QRegularExpression anyOption("^  (-[pc], )?(--[a-z-]+)", QRegularExpression::MultilineOption);
  for (auto match = anyOption.globalMatch(help); match.hasNext();) {
    const QString option = match.next().captured(2);
    QVERIFY2(Accepted(command).contains(option), qPrintable(option));
  }

  // The example is a command line of this command with its own options.
  const qsizetype example = help.indexOf("Example:\n  ");
  QVERIFY(example >= 0);
  // 11 is the length of "Example:\n  " (8 + 1 + 2), so the words start at the program's name;
  // section() keeps that one line.
  const QStringList words = help.mid(example + 11).section('\n', 0, 0).split(' ');
  QCOMPARE(words.mid(0, 2), QStringList({"yelkisp-cli", command}));
  // Short forms in the example pass too, since Accepted() holds them.
  for (const QString& word : words)
    if (word.startsWith('-')) QVERIFY2(Accepted(command).contains(word), qPrintable(word));
}

void TestCliHelp::wholeText_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("--help") << QStringList{"--help"};
  QTest::newRow("-h") << QStringList{"-h"};
  QTest::newRow("help") << QStringList{"help"};
  // Order matters: --help ahead of the command gives the whole text, while after the command it
  // gives that command's own.
  QTest::newRow("--help before a command") << QStringList{"--help", "program"};
}

void TestCliHelp::wholeText() {
  QFETCH(QStringList, args);
  const Run run = cli_.Run(args);
  QCOMPARE(run.exitCode, 0);
  // The line start, the indent and the space after the name keep a mention in running text, or a
  // longer name with the same beginning, from counting.
  for (std::string_view name : cli::CommandNames)
    QVERIFY2(run.out.contains("\n  " + QByteArray(name.data(), qsizetype(name.size())) + " "), name.data());
}

void TestCliHelp::refused_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("err");
  QTest::newRow("no such command") << QStringList{"help", "frobnicate"}
                                   << QByteArray("yelkisp-cli: unknown command: frobnicate");
  QTest::newRow("a misspelt command") << QStringList{"help", "verfiy"}
                                      << QByteArray("yelkisp-cli: unknown command: verfiy (did you mean verify?)");
  QTest::newRow("two commands") << QStringList{"help", "sum", "convert"}
                                << QByteArray("yelkisp-cli: wrong number of arguments");
}

void TestCliHelp::refused() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, err);
  const Run run = cli_.Run(args);
  QCOMPARE(run.exitCode, 2);
  QCOMPARE(run.out, QByteArray());
  // Only the first line of the error output is fixed; more may follow it.
  QCOMPARE(run.err.split('\n').first(), err);
}

QTEST_GUILESS_MAIN(TestCliHelp)
#include "tst_cli_help.moc"
