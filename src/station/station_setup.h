// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's set-up as plain values: what a round programs (a file and a
// chip, or the main window's image), its steps, the ports, the serial
// numbers and where they come from, the log and the database. Kept in the
// user's configuration file (group "station") for the next start, and made
// into the production core's options when a round starts.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>

#include "production/run_options.h"
#include "station/station_arguments.h"

class QSettings;

namespace yelk {

enum class SerialSourceKind { Start, File, Database };

struct StationSetup {
  QString file;  // empty: the main window's image
  int chip = 1;  // the device table's index
  bool erase = true;
  bool verify = true;
  QStringList ports;  // the checked ones, in the order of the checklist
  QString serialField;  // "7FF0:4:be"; empty: no serial numbers
  SerialSourceKind serialSource = SerialSourceKind::Start;
  std::uint64_t serialStart = 1;
  QString serialFile;
  QString log;
  QString database;  // a PostgreSQL URI or a SQLite file; results go there too
  QString station;   // the rows' station name; empty: the host name
  QString serialName = QStringLiteral("default");
  QString expectCrc;  // the approved image's CRC, "3C4D"; empty: any image
  // Each port a socket that starts the chip put in as soon as it answers,
  // from Start until Przerwij, instead of a round per Start.
  bool autoStart = false;

  bool operator==(const StationSetup&) const = default;
};

// The parts of the set-up, each shown by a field of the window.
enum class SetupPart {
  File, Chip, Erase, Verify, Ports, SerialField, SerialSource, SerialStart, SerialFile, SerialName, Log, Database,
  Station, ExpectCrc, AutoStart,
};

// The parts `yelkisp --production` was given on its command line: the
// window shows them and does not let them be changed; with --lock, every
// part.
struct FixedSetup {
  std::set<SetupPart> parts;
  bool all = false;

  bool Has(SetupPart part) const { return all || parts.count(part) > 0; }
};

FixedSetup FixedByArguments(const StationArguments& arguments);

// Where the station's record of the numbers it handed out into the set-up's
// field stands (production::StationNumbers); none without a field or a
// record.
std::optional<std::uint64_t> StoredNextSerial(const StationSetup& setup);

StationSetup ReadStationSetup(QSettings& settings);
void WriteStationSetup(const StationSetup& setup, QSettings& settings);

// The set-up's database as the window shows it (a URI's password as ***)
// and as the file keeps it (without its password); a SQLite file as it is.
QString ShownDatabase(const QString& target);
QString StoredDatabase(const QString& target);

// The options of `yelkisp --production` put over `setup`, each checked as
// a round would check it: an error text for a chip, a serial field, a start,
// a CRC or a database that cannot be read, a field past the chip, one device
// named twice, a file that cannot be programmed or is not the approved one,
// or a log that cannot be written. Ports are taken as yelkisp-cli takes them (PortPath).
std::optional<QString> ApplyStationArguments(const StationArguments& arguments, StationSetup& setup);

// The production core's options for the set-up; throws UsageError (with the
// command line's texts) for a set-up that cannot run: no port, a serial
// field that does not parse, a serial file without a field.
production::ProductionOptions OptionsOf(const StationSetup& setup);

}  // namespace yelk
