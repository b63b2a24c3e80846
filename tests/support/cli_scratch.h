// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line tool run as a separate process in a scratch directory of
// its own, for the tests of yelkisp-cli: each run gives the exit status and
// both outputs, and the test's files are written and read in that directory.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace yelk::test {

struct CliRun {
  int exitCode;  // -1: the tool crashed, or did not finish in time ("did not finish" in err)
  QByteArray out, err;
};

struct CliInput {
  QByteArray stdinBytes;  // then end of input
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString outputFile;  // standard output goes here instead of to `out`
  int timeoutMs = 60000;
};

class CliScratch {
 public:
  explicit CliScratch(QString program) : m_program(std::move(program)) {}

  bool IsValid() const { return m_dir.isValid(); }
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  QString Directory() const { return m_dir.path(); }

  CliRun Run(const QStringList& args, const CliInput& input = {}) const;
  // Writes a fixture file and returns its path; a fixture that cannot be
  // written ends the test run.
  QString Write(const QString& name, const QByteArray& content) const;
  // The file's bytes, or "(absent)" when it cannot be read.
  QByteArray Read(const QString& name) const;

 private:
  QString m_program;
  QTemporaryDir m_dir;
};

}  // namespace yelk::test
