// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Yelk ISP, the GUI program.
#include <QApplication>
#include <QTimer>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/catch_all.h"
#include "common/texts.h"
#include "shell/gui_arguments.h"
#include "shell/main_window.h"
#include "shell/qt_polish.h"
#include "shell/startup_clock.h"
#include "link/user_config.h"
#include "station/station_window.h"
#include "station/window_stop.h"
#include "ui/message_box.h"

namespace {

constexpr int UsageError = 2;

// `yelkisp --production`: the station alone, its set-up the last one with
// the options put over it, each checked before the window opens and shown
// locked in it.
int RunStation(const yelk::StationArguments& options) {
  yelk::StationSetup setup = yelk::ReadStationSetup(yelk::ReadUserConfig()->Settings());
  if (const auto error = yelk::ApplyStationArguments(options, setup)) {
    std::cerr << "yelkisp: " << error->toStdString() << "\nTry 'yelkisp --help'.\n";
    return UsageError;
  }
  {
    yelk::StationWindow station(setup, {}, nullptr, yelk::FixedByArguments(options));
    station.show();
    QApplication::exec();
  }
  yelk::WindowStop::LeaveWithoutStuckThreads(0);
  return 0;
}

// The event loop lets no exception through; one that escapes start-up or a
// handler is shown here to the person at the window, then ends the program
// through RunCatchingAll, which names it on stderr and exits with 1.
int RunWindow(int argc, char* argv[]) {
  // Help, version and a usage error need no display: answered before Qt
  // looks for one, which without a display would abort the program.
  const yelk::GuiArguments arguments = yelk::ParseGuiArguments(std::vector<std::string>(argv + 1, argv + argc));
  switch (arguments.action) {
    case yelk::GuiArguments::Action::Help: return std::cout << yelk::GuiUsage() << std::flush, 0;
    case yelk::GuiArguments::Action::Version: return std::cout << yelk::GuiVersion() << std::flush, 0;
    case yelk::GuiArguments::Action::Error:
      std::cerr << "yelkisp: " << arguments.error << "\nTry 'yelkisp --help'.\n";
      return UsageError;
    case yelk::GuiArguments::Action::Run: break;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(yelk::text::AppTitle));
  yelk::InstallQtPolish(app);
  // The production core's messages reach the window, and its station, in Polish.
  yelk::text::SetLanguage(yelk::text::Language::Polish);
  const yelk::WindowStop stop;
  try {
    if (arguments.station) return RunStation(*arguments.station);
    {
      yelk::TFormularz window;
      window.show();
      // Opened from the event loop, as a file chosen in the open dialog is:
      // its messages and the load dialog come over the shown window.
      if (!arguments.file.empty()) {
        const QString file = QString::fromLocal8Bit(arguments.file);
        QTimer::singleShot(0, &window, [&window, file] { window.OpenFile(file); });
      }
      app.exec();
    }
    yelk::WindowStop::LeaveWithoutStuckThreads(0);
  } catch (const std::exception& error) {
    yelk::ShowErrorBox(QString::fromLocal8Bit(error.what()));
    throw;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  yelk::StartStartupClock();
  return yelk::RunCatchingAll(yelk::text::GuiProgram, [&] { return RunWindow(argc, argv); });
}
