// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_scratch.h"

#include <QProcess>

#include "test_files.h"

namespace yelk::test {

// A program that cannot be started also comes back as -1 with "did not finish". With an output
// file set, `out` is empty.
CliRun CliScratch::Run(const QStringList& args, const CliInput& input) const {
  QProcess process;
  process.setProcessEnvironment(input.environment);
  process.setWorkingDirectory(m_dir.path());
  if (!input.outputFile.isEmpty()) process.setStandardOutputFile(input.outputFile);
  process.start(m_program, args);
  // QProcess buffers these bytes until the child takes them, and closing the channel afterwards
  // lets them go out before end of input.
  process.write(input.stdinBytes);
  process.closeWriteChannel();
  if (!process.waitForFinished(input.timeoutMs)) {
    process.kill();
    // Waiting again after the kill reaps the child before its remaining output is read.
    process.waitForFinished();
    return {-1, process.readAllStandardOutput(), "did not finish"};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
          process.readAllStandardError()};
}

QString CliScratch::Write(const QString& name, const QByteArray& content) const {
  const QString path = m_dir.filePath(name);
  if (!WriteAll(path, content)) qFatal("cannot write a fixture");
  return path;
}

QByteArray CliScratch::Read(const QString& name) const { return ReadAll(m_dir.filePath(name)); }

}  // namespace yelk::test
