// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion and the man page against the tool's own table of
// options: the completion is a shell script written by hand, so this test is
// what keeps it offering exactly what each command accepts. The completion
// runs in a real bash, with the two bash-completion helpers it calls
// stubbed (the package is only recommended).
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "cli/command_options.h"
#include "image/device_table.h"

using namespace yelk;

namespace {

const QString Completion = QStringLiteral(YELK_SOURCE_DIR "/packaging/completion/yelkisp-cli");
const QString ManInclude = QStringLiteral(YELK_SOURCE_DIR "/packaging/man/yelkisp-cli.h2m");

// What the completion offers for the words typed so far; the last is the
// word being completed.
QSet<QString> Offered(const QStringList& words) {
  QString script = R"(
_init_completion() { words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; }
_filedir() { :; }
complete() { :; }
. "$1"
shift
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
_yelkisp_cli
printf '%s\n' "${COMPREPLY[@]}"
)";
  QProcess bash;
  bash.start("bash", QStringList{"-c", script, "bash", Completion, "yelkisp-cli"} + words);
  if (!bash.waitForFinished(10000) || bash.exitCode() != 0) return {"(bash failed)"};
  QSet<QString> offered;
  for (const QString& line : QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    offered.insert(line);
  return offered;
}

// The table's options of a command, with the short forms -p and -c.
QSet<QString> Accepted(std::string_view command) {
  QSet<QString> accepted;
  for (const cli::OptionRule& rule : cli::OptionsOf(command)) {
    accepted.insert(QString::fromLatin1(rule.name.data(), qsizetype(rule.name.size())));
    if (rule.name == "--port") accepted.insert("-p");
    if (rule.name == "--chip") accepted.insert("-c");
  }
  return accepted;
}

}  // namespace

class TestCliCompletion : public QObject {
  Q_OBJECT
 private slots:
  void commands();
  void optionsOfEachCommand_data();
  void optionsOfEachCommand();
  void chipValues();
  void manPageListsEveryOption();
};

void TestCliCompletion::commands() {
  QSet<QString> expected = {"--help", "--version"};
  for (std::string_view name : cli::CommandNames) expected.insert(QString::fromLatin1(name.data(), qsizetype(name.size())));
  QCOMPARE(Offered({""}), expected);
}

void TestCliCompletion::optionsOfEachCommand_data() {
  QTest::addColumn<QString>("command");
  for (std::string_view name : cli::CommandNames) {
    const QString command = QString::fromLatin1(name.data(), qsizetype(name.size()));
    QTest::newRow(qPrintable(command)) << command;
  }
}

void TestCliCompletion::optionsOfEachCommand() {
  QFETCH(QString, command);
  QSet<QString> offered = Offered({command, "-"});
  offered.remove("--help");
  QCOMPARE(offered, Accepted(command.toStdString()));
}

void TestCliCompletion::chipValues() {
  QSet<QString> chips;
  for (int i = 1; i <= DeviceCount; ++i) chips << QString::number(i) << QString::fromLatin1(DeviceAt(i).name);
  QCOMPARE(Offered({"erase", "--chip", ""}), chips);
  QCOMPARE(Offered({"program", "-c", ""}), chips);
}

// Every option of every command has its own entry under OPTIONS.
void TestCliCompletion::manPageListsEveryOption() {
  QFile file(ManInclude);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(file.readAll());
  const qsizetype begin = page.indexOf("[OPTIONS]");
  const qsizetype end = page.indexOf("\n[", begin + 1);
  QVERIFY(begin >= 0 && end > begin);
  const QString options = page.mid(begin, end - begin);
  for (std::string_view command : cli::CommandNames) {
    for (const QString& option : Accepted(command)) {
      QString escaped = option;
      escaped.replace("-", "\\-");
      const QRegularExpression entry("^\\.B[IR]? .*" + QRegularExpression::escape(escaped) + "(?![a-z\\\\])",
                                     QRegularExpression::MultilineOption);
      QVERIFY2(entry.match(options).hasMatch(), qPrintable(option));
    }
  }
}

QTEST_GUILESS_MAIN(TestCliCompletion)
#include "tst_cli_completion.moc"
