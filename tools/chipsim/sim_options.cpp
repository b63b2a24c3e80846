// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_options.h"

#include <QCommandLineParser>

#include "image/device_table.h"

namespace yelk::sim {

namespace {

// The list is built on the first call and shared after that. The parsing functions below look
// options up by these exact names, so a renamed entry has to be renamed there too. The last field
// is the default that value() returns when the option is absent: "1" for chip and "first" for
// status3-scope let their checks run without a special case. isSet() ignores defaults and is true
// only for options on the command line.
const QList<QCommandLineOption>& Options() {
  static const QList<QCommandLineOption> options = {
      {"chip", "Chip 1..6 or its name (default 1, W78E516B).", "C", "1"},
      {"link", "Make PATH a symlink to the pty (removed at exit).", "PATH"},
      {"short", "Accept blocks with the short reply 0B 00 0B instead of status 1."},
      {"fill-file", "Start with this raw file's bytes in the flash (else all FF).", "FILE"},
      {"report", "Write the counts to FILE at exit.", "FILE"},
      {"dump", "Write the flash to FILE at exit (with --socket: of the chip in it, else of the last one "
               "taken out).", "FILE"},
      {"socket", "Be a programming socket that keeps its line while chips are swapped: commands on "
                 "standard input, one a line: 'out' takes the chip out (an empty socket answers "
                 "nothing), 'in' puts a new erased chip in (holding --fill-file if given), 'in FILE' "
                 "one holding FILE. Each is answered on stdout once done: 'out N' or 'in N' with the "
                 "chip's number (1 first), or 'error: ...'."},
      {"empty", "With --socket: start with the socket empty."},
      {"chip-dumps", "With --socket: write each chip's flash to DIR/chip-N.bin as it leaves (taken out, "
                     "or in the socket at exit); DIR is made if need be.", "DIR"},
      {"frame-log", "Write a line for every frame a chip takes: its chip number, the command and the "
                    "address in hex, e.g. '2 9 00000'.", "FILE"},
      {"bad-crc-every", "Damage the CRC of every Nth reply.", "N"},
      {"status3-burst", "Answer N status-3 replies before taking a frame.", "N"},
      {"status3-scope", "Where the burst applies: first (each run's first frame, default) "
                        "or every (every new frame).", "first|every", "first"},
      {"silence-after", "Answer N frames, then none.", "N"},
      {"split-replies", "Send each reply in three pieces with 5 ms pauses."},
      {"drop-byte", "Drop one byte from the middle of one reply (the first by default)."},
      {"drop-byte-reply", "The reply that loses a byte (1 = first); implies --drop-byte.", "N"},
      {"status6", "Answer the first frame with a status-6 counter report."},
      {"status-for", "Answer every frame of command CMD with STATUS (repeatable); the "
                     "command is not carried out.", "CMD:STATUS"},
      {"baud", "Pace both directions as a line at this rate (default: instant).", "RATE", "0"},
  };
  return options;
}

// An absent option counts as success and leaves `value` alone, so whatever default the settings
// struct holds stands. A given one must be a plain decimal that fits an unsigned: 9600 is taken,
// while "-5", "1k" and an empty value fail, with `value` then set to 0 and `error` filled.
bool ParseCount(const QCommandLineParser& parser, const QString& name, unsigned& value,
                QString& error) {
  if (!parser.isSet(name)) return true;
  bool ok = false;
  value = parser.value(name).toUInt(&ok);
  if (!ok) error = QStringLiteral("--%1 takes a whole number").arg(name);
  return ok;
}

// Entries are applied one by one, so those before a bad entry are already in `faults` when this
// returns false. A command given twice keeps the later status: 1:7 followed by 1:5 leaves 5.
bool ParseStatusFor(const QStringList& values, Faults& faults, QString& error) {
  for (const QString& value : values) {
    const QStringList parts = value.split(':');
    bool commandOk = false;
    bool statusOk = false;
    // value() yields an empty string for a part that isn't there, so "9" without a colon fails the
    // number check instead of reading past the list. Base 0 takes the C prefixes: "0x10" is 16,
    // and "010" is octal 8.
    const unsigned command = parts.value(0).toUInt(&commandOk, 0);
    const unsigned status = parts.value(1).toUInt(&statusOk, 0);
    // The range test has to come before the casts to a byte, which would turn 256 into 0. The size
    // test catches input such as "1:7:3", whose first two parts are good numbers.
    if (parts.size() != 2 || !commandOk || !statusOk || command > 255 || status > 255) {
      error = QStringLiteral("--status-for takes CMD:STATUS, e.g. 1:7");
      return false;
    }
    faults.statusFor[static_cast<std::uint8_t>(command)] = static_cast<std::uint8_t>(status);
  }
  return true;
}

// Sets the index and the last address together, as the flash the simulator builds must fit the
// chip chosen. On a bad name neither is touched.
bool ParseChip(const QCommandLineParser& parser, SimSettings& settings, QString& error) {
  const auto index = ParseDeviceIndex(parser.value("chip").toStdString());
  if (!index) {
    error = QStringLiteral("--chip takes 1..6 or a chip name");
    return false;
  }
  settings.chipIndex = *index;
  settings.lastAddress = DeviceAt(*index).lastAddress;
  return true;
}

bool ParseFaults(const QCommandLineParser& parser, SimSettings& settings, QString& error) {
  Faults& faults = settings.faults;
  const QString scope = parser.value("status3-scope");
  if (scope != "first" && scope != "every") {
    error = QStringLiteral("--status3-scope takes first or every");
    return false;
  }
  // "first" is the default and passes the check above, so an absent option gives false here.
  faults.status3EveryFrame = scope == "every";
  faults.status6First = parser.isSet("status6");
  // This must stay ahead of the ParseCount calls. --drop-byte alone leaves 1, the first reply;
  // with --drop-byte-reply 3 the later call overwrites it with 3, whether or not --drop-byte is
  // given too.
  if (parser.isSet("drop-byte")) faults.dropByteReply = 1;
  return ParseCount(parser, "bad-crc-every", faults.badCrcEvery, error) &&
         ParseCount(parser, "status3-burst", faults.status3Burst, error) &&
         ParseCount(parser, "silence-after", faults.silenceAfter, error) &&
         ParseCount(parser, "drop-byte-reply", faults.dropByteReply, error) &&
         ParseStatusFor(parser.values("status-for"), faults, error);
}

// Copies the socket options first and checks them afterwards, so `settings` is already changed
// when this returns false.
bool ParseSocket(const QCommandLineParser& parser, SimSettings& settings, QString& error) {
  settings.socket = parser.isSet("socket");
  settings.startEmpty = parser.isSet("empty");
  settings.chipDumps = parser.value("chip-dumps");
  for (const char* name : {"empty", "chip-dumps"}) {
    if (parser.isSet(name) && !settings.socket) {
      error = QStringLiteral("--%1 needs --socket").arg(name);
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseSimSettings(const QStringList& arguments, SimSettings& settings, QString& error) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Simulated boot loader of a Winbond 8051 flash MCU on a pseudo-terminal.\n"
      "Prints the device to open on stdout when ready; reports protocol violations on stderr.\n"
      "With --socket the pty stays while chips are swapped by commands on standard input; each\n"
      "chip put in starts with the faults below anew.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOptions(Options());
  // parse() hands a usage error back through `error`, where process() would print it and exit. It
  // also leaves --help and --version to the two checks below. As a bad option returns here first,
  // "--help --bogus" gives the error and not the help text.
  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return false;
  }
  // showHelp() and showVersion() end the process, so nothing after them runs when either option is
  // given.
  if (parser.isSet("help")) parser.showHelp(0);
  if (parser.isSet("version")) parser.showVersion();
  if (!parser.positionalArguments().isEmpty()) {
    error = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
    return false;
  }
  settings.shortReplies = parser.isSet("short");
  settings.timing.splitReplies = parser.isSet("split-replies");
  settings.linkPath = parser.value("link");
  settings.fillFile = parser.value("fill-file");
  settings.reportFile = parser.value("report");
  settings.dumpFile = parser.value("dump");
  settings.frameLog = parser.value("frame-log");
  // The && chain stops at the first failure, so `error` names the first problem found and later
  // options stay unparsed. On false `settings` may be partly filled and should not be used.
  return ParseSocket(parser, settings, error) && ParseChip(parser, settings, error) && ParseFaults(parser, settings, error) &&
         ParseCount(parser, "baud", settings.timing.baud, error);
}

}  // namespace yelk::sim
