// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_scratch.h"

#include <QFile>
#include <QProcess>

namespace yelk::test {

// Runs the program to its end on each call, inside the scratch directory where Write and Read also
// keep their files, so a relative name means the same file to the tool and the test.
CliRun CliScratch::Run(const QStringList& args, const CliInput& input) const {
  QProcess process;
  process.setProcessEnvironment(input.environment);
  process.setWorkingDirectory(m_dir.path());
  if (!input.outputFile.isEmpty()) process.setStandardOutputFile(input.outputFile);
  process.start(m_program, args);
  process.write(input.stdinBytes);
  // A tool that reads its input to the end would otherwise wait until the timeout.
  process.closeWriteChannel();
  if (!process.waitForFinished(input.timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return {-1, process.readAllStandardOutput(), "did not finish"};
  }
  // A crash also gives -1, but err then holds the tool's own error output, which tells it from a
  // timeout.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
          process.readAllStandardError()};
}

QString CliScratch::Write(const QString& name, const QByteArray& content) const {
  QFile file(m_dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) qFatal("cannot write a fixture");
  return file.fileName();
}

QByteArray CliScratch::Read(const QString& name) const {
  QFile file(m_dir.filePath(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

}  // namespace yelk::test
