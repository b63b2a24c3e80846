// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the GUI's start-up: a bare QMainWindow of the main
// window's size, timed to its first showing and painting with the same clock
// and output as yelkisp (YELKISP_STARTUP_TIME), so bench/startup can set the
// two side by side.
#include <QApplication>
#include <QMainWindow>

#include "shell/startup_clock.h"

namespace {

class BareWindow : public QMainWindow {
 protected:
  void showEvent(QShowEvent* event) override {
    QMainWindow::showEvent(event);
    yelk::ReportStartupStage(yelk::StartupStage::Show);
  }
  void paintEvent(QPaintEvent* event) override {
    QMainWindow::paintEvent(event);
    yelk::ReportStartupStage(yelk::StartupStage::Paint);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  yelk::StartStartupClock();
  QApplication app(argc, argv);
  BareWindow window;
  window.resize(501, 581);
  window.show();
  return app.exec();
}
