// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_setup.h"

#include <QFileInfo>
#include <algorithm>
#include <QSettings>
#include <QSysInfo>

#include "common/number_text.h"
#include "common/texts.h"
#include "image/device_table.h"
#include "link/user_config_values.h"
#include "production/database/database_target.h"
#include "production/database/target_redaction.h"
#include "production/image_checks.h"
#include "production/port_identity.h"
#include "production/production_errors.h"
#include "production/serial_source.h"
#include "production/station_numbers.h"
#include "station/station_image.h"

namespace yelk {

namespace {

// Carries a StationSetup between its other forms: the saved settings, the command line's options
// and the core's ProductionOptions. ReadStationSetup() and WriteStationSetup() share one group and
// its keys, so a key has to change in both. ApplyStationArguments() lays the given options over a
// set-up and returns an error text, while OptionsOf() makes what the core runs on and throws
// UsageError. Reading checks little, so a set-up may hold text that is refused only in
// OptionsOf(), such as a bad serial field.
const char* SourceName(SerialSourceKind kind) {
  switch (kind) {
    case SerialSourceKind::File: return "file";
    case SerialSourceKind::Database: return "database";
    case SerialSourceKind::Start: break;
  }
  return "start";
}

// The reverse of SourceName(), with the same words. A missing or unknown word counts from the
// start.
SerialSourceKind SourceOf(const QString& name) {
  if (name == "file") return SerialSourceKind::File;
  if (name == "database") return SerialSourceKind::Database;
  return SerialSourceKind::Start;
}

// Blanks alone count as not given, and blanks around a value are dropped: " a.log " gives "a.log".
std::optional<std::string> NonEmpty(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return text.trimmed().toStdString();
}

}  // namespace

std::optional<std::uint64_t> StoredNextSerial(const StationSetup& setup) {
  const auto field = ParseSerialField(setup.serialField.trimmed().toStdString());
  if (!field) return std::nullopt;
  try {
    return production::ReadNextSerial(production::StationNumbersPath(*field));
  } catch (const production::FileError&) {
    return std::nullopt;  // a record that cannot be read refuses the round, which says why
  }
}

// A value the file holds but a set-up cannot (chip=99, serialStart=-5) is
// said and replaced by its default; texts are taken as they are, and a bad
// one is refused at Start as the panel's own would be.
StationSetup ReadStationSetup(QSettings& settings) {
  StationSetup setup;
  settings.beginGroup("station");
  setup.file = settings.value("file").toString();
  setup.chip = ConfigNumber(settings, "chip", DefaultDeviceIndex, 1, DeviceCount);
  setup.erase = ConfigFlag(settings, "erase", true);
  setup.verify = ConfigFlag(settings, "verify", true);
  setup.ports = settings.value("ports").toStringList();
  setup.serialField = settings.value("serial").toString();
  setup.serialSource = SourceOf(ConfigChoice(settings, "serialSource", "start", {"start", "file", "database"}));
  setup.serialStart = ConfigCount(settings, "serialStart", setup.serialStart);
  setup.serialFile = settings.value("serialFile").toString();
  setup.log = settings.value("log").toString();
  setup.database = settings.value("db").toString();
  setup.station = settings.value("station").toString();
  setup.serialName = settings.value("serialName", setup.serialName).toString();
  setup.expectCrc = settings.value("expectCrc").toString();
  setup.autoStart = ConfigFlag(settings, "autoStart", false);
  settings.endGroup();
  return setup;
}

// The database is kept without its password, whatever the round made of it.
void WriteStationSetup(const StationSetup& setup, QSettings& settings) {
  settings.beginGroup("station");
  settings.setValue("file", setup.file);
  settings.setValue("chip", setup.chip);
  settings.setValue("erase", setup.erase);
  settings.setValue("verify", setup.verify);
  settings.setValue("ports", setup.ports);
  settings.setValue("serial", setup.serialField);
  settings.setValue("serialSource", SourceName(setup.serialSource));
  settings.setValue("serialStart", qulonglong(setup.serialStart));
  settings.setValue("serialFile", setup.serialFile);
  settings.setValue("log", setup.log);
  settings.setValue("db", StoredDatabase(setup.database));
  settings.setValue("station", setup.station);
  settings.setValue("serialName", setup.serialName);
  settings.setValue("expectCrc", setup.expectCrc);
  settings.setValue("autoStart", setup.autoStart);
  settings.endGroup();
}

namespace {

enum class TargetKind { File, Uri, Refused };

// As the rounds will take it: a SQLite file's path is kept as it is, even
// one that holds ':' and '@'.
TargetKind KindOf(const QString& target) {
  try {
    return production::ParseDatabaseTarget(target.toStdString()).postgres ? TargetKind::Uri : TargetKind::File;
  } catch (const production::UsageError&) {
    return TargetKind::Refused;
  }
}

// `uriForm` of a PostgreSQL URI; a SQLite file's path as it is; a target
// the rounds would refuse, redacted whole.
QString TargetForm(const QString& target, std::string (*uriForm)(const std::string&)) {
  switch (KindOf(target)) {
    case TargetKind::File: return target;
    case TargetKind::Uri: return QString::fromStdString(uriForm(target.toStdString()));
    case TargetKind::Refused: break;
  }
  return QString::fromStdString(production::Redacted(target.toStdString()));
}

}  // namespace

QString ShownDatabase(const QString& target) { return TargetForm(target, production::Masked); }

QString StoredDatabase(const QString& target) { return TargetForm(target, production::WithoutPassword); }

FixedSetup FixedByArguments(const StationArguments& arguments) {
  FixedSetup fixed;
  fixed.all = arguments.lock;
  const std::pair<bool, SetupPart> given[] = {
      {arguments.file.has_value(), SetupPart::File},
      {arguments.chip.has_value(), SetupPart::Chip},
      {arguments.erase.has_value(), SetupPart::Erase},
      {arguments.verify.has_value(), SetupPart::Verify},
      {!arguments.ports.empty(), SetupPart::Ports},
      {arguments.serial.has_value(), SetupPart::SerialField},
      {arguments.serialStart.has_value(), SetupPart::SerialStart},
      {arguments.serialFile.has_value(), SetupPart::SerialFile},
      {arguments.serialName.has_value(), SetupPart::SerialName},
      {arguments.log.has_value(), SetupPart::Log},
      {arguments.db.has_value(), SetupPart::Database},
      {arguments.station.has_value(), SetupPart::Station},
      {arguments.expectCrc.has_value(), SetupPart::ExpectCrc},
      {arguments.autoStart, SetupPart::AutoStart},
      // The options that say where the numbers come from (as ApplyStationArguments).
      {arguments.serialFile || arguments.db || arguments.serialStart || arguments.serial, SetupPart::SerialSource},
  };
  for (const auto& [yes, part] : given)
    if (yes) fixed.parts.insert(part);
  return fixed;
}

namespace {

QString Said(const std::string& what, const std::string& value) {
  return QString::fromStdString(what) + ": " + QString::fromStdString(value);
}

// A log is appended to: an existing one must be a file that takes writes,
// a new one needs a directory that does.
std::optional<QString> LogProblem(const QString& log) {
  const QFileInfo file(log);
  if (file.exists() ? file.isFile() && file.isWritable() : QFileInfo(file.absolutePath()).isWritable())
    return std::nullopt;
  return Said(text::StationLogUnwritable.str(), log.toStdString());
}

// What a round would refuse, said before the window opens: the values the
// command line gave, against the chip and the ports of the set-up.
std::optional<QString> LaunchProblem(const StationArguments& arguments, const StationSetup& setup) {
  try {
    if (arguments.serial) {
      const std::optional<SerialField> field = ParseSerialField(*arguments.serial);
      if (!field) return Said(text::CliBadSerialField, *arguments.serial);
      if (!SerialFieldFits(*field, DeviceAt(setup.chip).lastAddress)) return QString::fromUtf8(text::SerialPastChip.c_str());
    }
    // Numbers counted from a start given here must fit the field.
    const std::optional<SerialField> field = ParseSerialField(setup.serialField.trimmed().toStdString());
    if ((arguments.serial || arguments.serialStart) && field && setup.serialSource == SerialSourceKind::Start)
      production::CheckRoundNumbers(*field, setup.serialStart, std::size_t(std::max<qsizetype>(1, setup.ports.size())));
    if (arguments.db) production::ParseDatabaseTarget(*arguments.db);
    if (arguments.log)
      if (auto problem = LogProblem(setup.log)) return problem;
    if ((arguments.file || arguments.expectCrc) && !setup.file.isEmpty()) {
      const MemoryImage image = LoadStationImage(setup.file.toStdString(), setup.chip);
      const std::optional<std::uint16_t> crc = production::ParseExpectedCrc(setup.expectCrc.toStdString());
      const ImageVerdict verdict = RoundImageWatch().Judge(image, setup.file.toStdString(), crc, std::nullopt);
      if (verdict.refusal) return QString::fromStdString(*verdict.refusal);
    }
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  return std::nullopt;
}

}  // namespace

// The numbers come from where the options say, as for yelkisp-cli program:
// a serial file, else the database, else counted from the start.
std::optional<QString> ApplyStationArguments(const StationArguments& arguments, StationSetup& setup) {
  const auto text = [](const std::optional<std::string>& value, QString& into) {
    if (value) into = QString::fromStdString(*value);
  };
  if (arguments.file) setup.file = QString::fromStdString(*arguments.file);
  if (arguments.chip) {
    const std::optional<int> chip = ParseDeviceIndex(*arguments.chip);
    if (!chip) return QString::fromUtf8(text::OptionBadChip.c_str()) + ": " + QString::fromStdString(*arguments.chip);
    setup.chip = *chip;
  }
  if (!arguments.ports.empty()) {
    std::vector<std::string> ports;
    for (const std::string& port : arguments.ports) ports.push_back(production::PortPath(port));
    // One device under two names, as yelkisp-cli refuses it: a usage error.
    try {
      production::RefuseSharedDevice(ports);
    } catch (const production::UsageError& error) {
      return QString::fromUtf8(error.what());
    }
    setup.ports.clear();
    for (const std::string& port : ports) setup.ports << QString::fromStdString(port);
  }
  if (arguments.erase) setup.erase = *arguments.erase;
  if (arguments.verify) setup.verify = *arguments.verify;
  if (arguments.autoStart) setup.autoStart = true;
  text(arguments.serial, setup.serialField);
  text(arguments.serialFile, setup.serialFile);
  text(arguments.serialName, setup.serialName);
  text(arguments.log, setup.log);
  text(arguments.db, setup.database);
  text(arguments.station, setup.station);
  if (arguments.serialStart) {
    bool number = false;
    setup.serialStart = QString::fromStdString(*arguments.serialStart).toULongLong(&number);
    if (!number) return QString::fromUtf8(text::OptionBadSerialStart.c_str()) + ": " + QString::fromStdString(*arguments.serialStart);
  }
  if (arguments.serialFile)
    setup.serialSource = SerialSourceKind::File;
  else if (arguments.db)
    setup.serialSource = SerialSourceKind::Database;
  else if (arguments.serialStart || arguments.serial)
    setup.serialSource = SerialSourceKind::Start;
  if (arguments.serialFile && arguments.db) return QString::fromUtf8(text::OptionSerialFileAndDb.c_str());
  if (arguments.expectCrc) {
    const auto crc = production::ParseExpectedCrc(*arguments.expectCrc);
    if (!crc) return QString::fromUtf8(text::OptionBadExpectedCrc) + ": " + QString::fromStdString(*arguments.expectCrc);
    setup.expectCrc = QString::fromStdString(Hex4(*crc));
  }
  return LaunchProblem(arguments, setup);
}

// The same rules as the command line's program: a serial file and the
// database are two sources of numbers, never both.
production::ProductionOptions OptionsOf(const StationSetup& setup) {
  production::ProductionOptions options;
  for (const QString& port : setup.ports) options.ports.push_back(port.toStdString());
  if (options.ports.empty()) throw production::UsageError(text::StationNoPort);
  // The set-up names the source of the numbers; the database takes the
  // results whatever it is.
  options.handsOutNumbers = setup.serialSource == SerialSourceKind::Database;
  options.log = NonEmpty(setup.log);
  options.db = NonEmpty(setup.database);
  options.station = NonEmpty(setup.station).value_or(QSysInfo::machineHostName().toStdString());
  options.serialName = NonEmpty(setup.serialName).value_or("default");
  options.serialStart = setup.serialStart;
  options.autoStart = setup.autoStart;
  if (const auto field = NonEmpty(setup.serialField)) {
    options.serialField = ParseSerialField(*field);
    if (!options.serialField) throw production::UsageError(text::StationBadSerialField);
    options.stationNumbers = production::StationNumbersPath(*options.serialField);
    if (setup.serialSource == SerialSourceKind::File) {
      options.serialFile = NonEmpty(setup.serialFile);
      if (!options.serialFile) throw production::UsageError(text::StationNoSerialFile);
    }
    if (setup.serialSource == SerialSourceKind::Database && !options.db)
      throw production::UsageError(text::StationNoDatabase);
  }
  return options;
}

}  // namespace yelk
