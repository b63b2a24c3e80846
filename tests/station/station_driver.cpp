// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The station as `yelkisp --production` runs it (its window offscreen, its
// stop signals, its way out), with an operator who presses Start: the tests
// send real signals to this process at chosen moments of a round.
//
// station-driver [--from-menu] [--rounds N] [--results-db TARGET] [OPTIONS]
// OPTIONS are yelkisp --production's. --from-menu opens the main window and
// its station from the menu, with these options as the station's set-up.
// --results-db gives the results a database while the numbers come from a
// start or a serial file. On stdout: "working" once every tile works in a
// round, "notice: TEXT" as the station's message changes, "round ended".
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/texts.h"
#include "link/user_config.h"
#include "shell/main_window.h"
#include "station/port_tile.h"
#include "station/station_setup.h"
#include "station/station_window.h"
#include "station/window_stop.h"

using namespace yelk;

namespace {

struct Driving {
  bool fromMenu = false;
  int rounds = 1;
  std::string resultsDb;
  std::vector<std::string> production;
};

Driving ReadOptions(int argc, char** argv) {
  Driving driving;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--from-menu")
      driving.fromMenu = true;
    else if (argument == "--rounds" && i + 1 < argc)
      driving.rounds = std::stoi(argv[++i]);
    else if (argument == "--results-db" && i + 1 < argc)
      driving.resultsDb = argv[++i];
    else
      driving.production.push_back(argument);
  }
  return driving;
}

// Says on stdout what the test waits for, polling as a person looks.
void Report(StationWindow& station, int rounds) {
  auto* poll = new QTimer(&station);
  auto shown = std::make_shared<QString>();
  auto working = std::make_shared<bool>(false);
  QObject::connect(poll, &QTimer::timeout, &station, [&station, shown, working] {
    const QString notice = station.findChild<QLabel*>("StationMessage")->text();
    if (notice != *shown) std::cout << "notice: " << (*shown = notice).toStdString() << std::endl;
    bool all = !station.Tiles().empty();
    for (const PortTile* tile : station.Tiles())
      all = all && tile->CurrentState() == PortTile::State::Working && !tile->ProgressText().isEmpty();
    if (all && !*working) std::cout << "working" << std::endl;
    *working = all;
  });
  poll->start(20);
  auto done = std::make_shared<int>(0);
  QObject::connect(&station, &StationWindow::RoundFinished, &station, [&station, done, rounds] {
    std::cout << "round ended" << std::endl;
    if (++*done < rounds)
      QTimer::singleShot(0, &station, &StationWindow::StartRound);
    else
      QTimer::singleShot(0, qApp, &QApplication::quit);
  });
  QTimer::singleShot(0, &station, &StationWindow::StartRound);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  text::SetLanguage(text::Language::Polish);
  const WindowStop stop;
  const Driving driving = ReadOptions(argc, argv);
  StationArguments arguments;
  if (const auto error = ParseStationArguments(driving.production, arguments)) {
    std::cerr << "station-driver: " << *error << std::endl;
    return 2;
  }
  StationSetup setup = ReadStationSetup(ReadUserConfig()->Settings());
  if (const auto error = ApplyStationArguments(arguments, setup)) {
    std::cerr << "station-driver: " << error->toStdString() << std::endl;
    return 2;
  }
  if (!driving.resultsDb.empty()) setup.database = QString::fromStdString(driving.resultsDb);
  {
    std::unique_ptr<TFormularz> window;
    std::unique_ptr<StationWindow> alone;
    StationWindow* station = nullptr;
    if (driving.fromMenu) {
      ChangeUserConfig([&setup](QSettings& settings) { WriteStationSetup(setup, settings); });
      window = std::make_unique<TFormularz>();
      window->show();
      window->StationCommand();
      station = window->findChild<StationWindow*>();
    } else {
      alone = std::make_unique<StationWindow>(setup, StationWindow::ImageSource{}, nullptr, FixedByArguments(arguments));
      alone->show();
      station = alone.get();
    }
    Report(*station, driving.rounds);
    app.exec();
  }
  WindowStop::LeaveWithoutStuckThreads(0);
  return 0;
}
