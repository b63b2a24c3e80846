// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text the user sees, in one place. The Polish texts are the program's
// own voice; they are kept byte for byte (UTF-8 here, Windows-1250 on the
// original platform).

#include <string_view>

#include "common/phrase.h"

namespace yelk::text {

// Application shell
inline constexpr const char* AppTitle = "Yelk ISP";
inline constexpr const char* AboutVersion = "Yelk ISP v. 1.22 PL";
inline constexpr const char* Ready = "Gotowy.";
inline constexpr const char* SettingsFileName = "YelkISP.cfg";
inline constexpr const char* SettingsHeader = "DORWANE ISP Configuration File";
inline constexpr const char* PortNotConnected = "Port: nie podłączony";
inline constexpr const char* PortNotConnectedAfterCancel = "Port: nie podłączony.";
inline constexpr const char* PortPanelFormat = "Port: COM%d";
inline constexpr const char* PortUnavailable = "Port szeregowy nie dostępny.";
// Not in the original program: why a port could not be opened, for the
// command-line tool (the GUI shows PortUnavailable whatever the reason).
inline constexpr const char* PortNoneChosen = "no serial port chosen";
inline constexpr const char* PortAbsent = "no such device: ";
inline constexpr const char* PortBusy = "device in use: ";
inline constexpr const char* PortNoPermission = "no permission to open: ";
inline constexpr const char* PortCannotOpen = "cannot open: ";
// Not in the original program: the window's reason and remedy under
// PortUnavailable and in the port panel's tooltip ("%1" the device), and the
// state of each COM's device in the port dialog.
inline constexpr const char* PortWhyNoneChosen = "Nie wybrano portu: wybierz COM1…COM4 w Konfiguracja → Ustaw port szeregowy.";
inline constexpr const char* PortWhyAbsent =
    "Nie ma urządzenia %1. Podłącz adapter albo przypisz port innemu urządzeniu (Konfiguracja → Ustaw port szeregowy).";
inline constexpr const char* PortWhyBusy =
    "Urządzenie %1 jest zajęte przez inny program (terminal, ModemManager): zamknij go i wybierz port ponownie.";
// The same in the production station, which is tried again with Start.
inline constexpr const char* PortWhyAbsentStart = "Nie ma urządzenia %1. Podłącz adapter i naciśnij Start.";
inline constexpr const char* PortWhyBusyStart =
    "Urządzenie %1 jest zajęte przez inny program (terminal, ModemManager): zamknij go i naciśnij Start.";
// The same for a socket of the station's automatic start, which tries again
// by itself every half second.
inline constexpr const char* PortWhyAbsentItself = "Nie ma urządzenia %1. Podłącz adapter: gniazdo samo spróbuje ponownie.";
inline constexpr const char* PortWhyBusyItself =
    "Urządzenie %1 jest zajęte przez inny program (terminal, ModemManager): zamknij go, a gniazdo samo spróbuje ponownie.";
inline constexpr const char* PortWhyNotInDialout =
    "Brak uprawnień do %1: dodaj się do grupy dialout (sudo adduser $USER dialout) i zaloguj się ponownie.";
inline constexpr const char* PortWhyNoPermission = "Brak uprawnień do odczytu i zapisu %1.";
inline constexpr const char* PortWhyOther = "Nie można otworzyć %1.";
inline constexpr const char* PortLentToStation = "%1: w użyciu przez stanowisko produkcyjne na czas rundy.";
inline constexpr const char* PortWhyLost =
    "Utracono połączenie z %1: adapter odłączony albo urządzenie przestało działać. Podłącz adapter i wybierz port "
    "ponownie (Konfiguracja → Ustaw port szeregowy).";
inline constexpr const char* PortStateReady = "dostępny";
// The station's checklist: the main window's own port, which a round borrows.
inline constexpr const char* PortStateOwnWindow = "otwarty w oknie głównym";
inline constexpr const char* PortStateAbsent = "brak urządzenia";
inline constexpr const char* PortStateBusy = "zajęty (proces %1)";
inline constexpr const char* PortStateNoPermission = "brak uprawnień";
inline constexpr const char* PortDeviceDefault = "domyślnie: %1";
inline constexpr const char* PortDeviceFromVariable = "%1 = %2";
inline constexpr const char* PortDeviceNotFound = "%1 (nie znaleziono)";
// A COM port whose binding cannot be read (the user configuration is not
// readable) opens nothing: "%1" is COM1..COM4.
inline constexpr const char* PortBindingUnknown =
    "no device known for %1: its binding in the user configuration cannot be read (name the device, or set YELKISP_%1)";
inline constexpr const char* PortWhyBindingUnknown =
    "Nie wiadomo, jakie urządzenie przypisano do tego portu COM: nie można odczytać jego przypisania z pliku ustawień "
    "użytkownika (~/.config/yelkisp/yelkisp.conf). Napraw go albo usuń, albo wybierz urządzenie wprost.";
inline constexpr const char* PortDeviceUnknown = "nieznane: nie można odczytać przypisania z pliku ustawień";
inline constexpr const char* CliPortUnknown = "not known: its binding in the user configuration cannot be read";

// The user configuration (yelkisp.conf), not in the original program: what
// is wrong with it, said once, on the command line after "yelkisp-cli: ",
// in the windows under UserConfigHeading. "%1" is the file's path.
inline constexpr const char* UserConfigHeading = "Ustawienia użytkownika";
inline constexpr Phrase UserConfigFile{"the user configuration %1 ", "Plik ustawień użytkownika %1 "};
inline constexpr Phrase UserConfigIsDirectory{"is a directory, not a file", "to katalog, nie plik"};
inline constexpr Phrase UserConfigIsFifo{"is a FIFO, not a regular file", "to kolejka FIFO, nie zwykły plik"};
inline constexpr Phrase UserConfigIsCharDevice{"is a character device, not a regular file",
                                               "to urządzenie znakowe, nie zwykły plik"};
inline constexpr Phrase UserConfigIsBlockDevice{"is a block device, not a regular file",
                                                "to urządzenie blokowe, nie zwykły plik"};
inline constexpr Phrase UserConfigIsSocket{"is a socket, not a regular file", "to gniazdo, nie zwykły plik"};
inline constexpr Phrase UserConfigIsOther{"is not a regular file", "to nie zwykły plik"};
inline constexpr Phrase UserConfigCantRead{"cannot be read (%2)", "nie daje się odczytać (%2)"};
inline constexpr Phrase UserConfigBadLine{"holds no settings: line %2 is none", "nie zawiera ustawień: wiersz %2 nie jest ustawieniem"};
inline constexpr Phrase UserConfigNoSettings{"holds no settings", "nie zawiera ustawień"};
inline constexpr Phrase UserConfigNotText{"holds no settings: it is not text", "nie zawiera ustawień: to nie tekst"};
inline constexpr Phrase UserConfigTooLarge{"is too large for a settings file (over 1 MiB)",
                                           "jest za duży jak na plik ustawień (ponad 1 MiB)"};
inline constexpr Phrase UserConfigLeftAsItIs{
    "; it is left as it is: its settings are not used, none are saved in it, and COM1..COM4 open no device "
    "unless YELKISP_COMn names one",
    "; pozostaje bez zmian: jego ustawienia nie są używane, nic nie zostanie w nim zapisane, a porty COM1…COM4 "
    "nie otworzą żadnego urządzenia, dopóki nie wskaże go YELKISP_COMn"};
inline constexpr Phrase UserConfigNotSaved{"the user configuration was not saved in %1 (%2)",
                                           "Nie zapisano ustawień użytkownika w %1 (%2)"};
inline constexpr Phrase UserConfigBadValue{"%1: %2=%3 cannot be taken; the default, %4, is used",
                                           "%1: wartości %2=%3 nie można przyjąć; użyto domyślnej: %4"};
inline constexpr Phrase UserConfigBadBinding{"%1: %2=%3 names no device; that port opens nothing until it is bound anew",
                                             "%1: %2=%3 nie wskazuje urządzenia; ten port nie otworzy niczego, dopóki nie zostanie przypisany na nowo"};
// The reasons, in place of the system's words where they would mislead.
inline constexpr Phrase UserConfigNoPermission{"no permission", "brak uprawnień"};
inline constexpr Phrase UserConfigLinkNowhere{"a link that leads nowhere", "dowiązanie prowadzi donikąd"};
inline constexpr Phrase UserConfigLinkLoop{"a loop of links", "pętla dowiązań"};
inline constexpr Phrase UserConfigNotADirectory{"a part of the path is not a directory",
                                                "część ścieżki nie jest katalogiem"};
inline constexpr Phrase UserConfigLeadsToNoFile{"it is not a regular file", "to nie zwykły plik"};
inline constexpr Phrase UserConfigLocked{"another program holds its lock file", "inny program trzyma jego plik blokady"};
inline constexpr Phrase UserConfigDiskFull{"no space left on the disk", "brak miejsca na dysku"};
inline constexpr Phrase UserConfigReadOnly{"a read-only file system", "system plików tylko do odczytu"};
inline constexpr const char* FileFilter =
    "HEX Files (*.hex)|*.HEX|BINARY Files (*.bin)|*.BIN|All Files (*.*)|*.*";

// The production station (Stanowisko produkcyjne): not in the original
// program, which programmed one chip at a time.
inline constexpr const char* StationTitle = "Stanowisko produkcyjne";
inline constexpr const char* StationMenuItem = "Stanowisko produkcyjne...";
inline constexpr const char* StationStart = "Start";
inline constexpr const char* StationStop = "Przerwij";
inline constexpr const char* StationWaiting = "CZEKA";
inline constexpr const char* StationOpening = "OTWIERANIE";
inline constexpr const char* StationErasing = "KASOWANIE";
inline constexpr const char* StationProgramming = "PROGRAMOWANIE";
inline constexpr const char* StationVerifying = "SPRAWDZANIE";
inline constexpr const char* StationWorking = "PRACA";
inline constexpr const char* StationPassed = "DOBRY";
// Automatic start: a socket that waits for its chip, one whose chip has
// ended and must be taken out (under its verdict; in its place for a chip
// the last shift left in), one whose chip waits for its number.
inline constexpr const char* StationAutoStart = "Automatyczny start";
inline constexpr const char* StationInsertChip = "WŁÓŻ UKŁAD";
inline constexpr const char* StationTakeOut = "wyjmij układ";
inline constexpr const char* StationTakeOutWord = "WYJMIJ UKŁAD";
inline constexpr const char* StationWaitingDb = "CZEKA NA BAZĘ";
inline constexpr const char* StationShiftRunning = "Zmiana trwa. Przerwać ją i zamknąć stanowisko?";
inline constexpr const char* StationFailed = "BŁĄD";
// Programmed, never read back: not green, and said in words under it.
inline constexpr const char* StationUnverified = "ZAPROGRAMOWANY";
inline constexpr const char* StationUnverifiedNote = "bez sprawdzenia";
inline constexpr const char* StationStopped = "PRZERWANY";
inline constexpr const char* StationSerialLabel = "Nr ";
inline constexpr const char* StationLeft = "zostało ";
inline constexpr const char* StationPassedCount = "Dobre: ";
inline constexpr const char* StationFailedCount = "Złe: ";
inline constexpr const char* StationUnverifiedCount = "Bez sprawdzenia: ";
inline constexpr const char* StationStoppedCount = "Przerwane: ";
inline constexpr const char* StationYield = "Uzysk: ";
inline constexpr const char* StationPerHour = "Układów na godzinę: ";
inline constexpr const char* StationLastSerial = "Ostatni numer: ";
// The shift beside the counts, and its report.
inline constexpr const char* StationChartChips = "Układy na godzinę";
inline constexpr const char* StationChartYield = "Uzysk, %";
inline constexpr const char* StationChartFailures = "Błędy według komunikatu";
inline constexpr const char* StationShiftReport = "Raport zmiany...";
inline constexpr const char* StationNewShift = "Nowa zmiana";
inline constexpr const char* StationNewShiftQuestion =
    "Zacząć nową zmianę? Liczniki i wykresy zaczną od zera; log zostaje, jaki jest.";
// The save dialog's filters: "Name (*.ext)|*.EXT" pairs, as the main window's.
inline constexpr const char* StationReportFilter = "Strona (*.html)|*.html|PDF (*.pdf)|*.pdf";
// After the report's source: " (zmiana od 2026-05-04T06:00:00.000+02:00)".
inline constexpr const char* StationShiftSince = " (zmiana od ";
inline constexpr const char* StationDbUnused = "Baza: nie używana";
inline constexpr const char* StationDbConnected = "Baza: połączona";
inline constexpr const char* StationDbLost = "Baza: brak połączenia";
inline constexpr const char* StationDbChecking = "Baza: łączenie…";
// A database the set-up names but nothing has tried yet (the field changed).
inline constexpr const char* StationDbUnchecked = "Baza: nie sprawdzona";
inline constexpr const char* StationDbSpooled = ", w kolejce: ";
inline constexpr const char* StationRoundRunning = "Runda trwa. Przerwać ją i zamknąć stanowisko?";
inline constexpr const char* StationNoPort = "Zaznacz co najmniej jeden port.";
inline constexpr const char* StationNoFile = "Wybierz plik do zaprogramowania.";
inline constexpr const char* StationBadSerialField =
    "Pole numeru seryjnego: ADRES:BAJTY:be|le|dec, np. 7FF0:4:be.";
inline constexpr const char* StationBadSerialStart = "Numer początkowy: podaj liczbę dziesiętną.";
inline constexpr const char* StationNoSerialFile = "Podaj plik z następnym numerem seryjnym.";
inline constexpr const char* StationNoDatabase = "Numery z bazy danych: podaj bazę danych.";
inline constexpr const char* StationCannotStart = "Runda nie ruszyła: ";
// A shift of sockets that stopped taking chips by itself (no number left,
// no room in the log), before the reason.
inline constexpr const char* StationShiftStopped = "Zmiana nie przyjmuje więcej układów: ";
inline constexpr const char* StationStoppedBeforeChips = "Runda przerwana, zanim ruszył którykolwiek układ.";
inline constexpr const char* StationFromWindow = "obraz z okna głównego";
inline constexpr const char* StationFile = "Plik:";
inline constexpr const char* StationChip = "Układ:";
inline constexpr const char* StationErase = "Kasuj";
inline constexpr const char* StationVerify = "Sprawdź po zaprogramowaniu";
inline constexpr const char* StationPorts = "Porty:";
inline constexpr const char* StationSerialField = "Numer seryjny (pole):";
inline constexpr const char* StationSerialSource = "Numery:";
inline constexpr const char* StationSourceStart = "od numeru";
inline constexpr const char* StationSourceFile = "z pliku";
inline constexpr const char* StationSourceDatabase = "z bazy danych";
inline constexpr const char* StationLog = "Log:";
inline constexpr const char* StationDatabase = "Baza danych:";
inline constexpr const char* StationName = "Stanowisko:";
inline constexpr const char* StationSerialName = "Numeracja:";
inline constexpr const char* StationBrowse = "...";
inline constexpr const char* StationNotLogged = "NIE ZAPISANO W LOGU";
inline constexpr const char* StationFixedByCommandLine = "Podane w wierszu poleceń: nie do zmiany tutaj.";
inline constexpr const char* StationLockedByCommandLine = "Stanowisko zablokowane w wierszu poleceń (--lock).";
// `yelkisp --production --log F` refused before the window: followed by ": F".
inline constexpr Phrase StationLogUnwritable{"the log cannot be written", "nie można pisać do logu"};
// The approved firmware: the image's CRC as yelkisp-cli sum prints it.
inline constexpr const char* StationExpectCrc = "Zatwierdzone CRC:";
inline constexpr const char* StationBadExpectCrc =
    "Zatwierdzone CRC: podaj 4 cyfry szesnastkowe, jak wypisuje je yelkisp-cli sum.";
// Before a round whose image differs from the last round's: followed by
// "suma kontrolna 1A2B → 3C4D, CRC 5E6F → 7081".
inline constexpr const char* StationFileChanged = "Plik zmienił się od ostatniej rundy: ";
inline constexpr const char* StationImageChanged = "Obraz zmienił się od ostatniej rundy: ";
inline constexpr const char* StationChangedSum = "suma kontrolna ";
inline constexpr const char* StationChangedCrc = ", CRC ";
inline constexpr const char* StationChangedTo = " → ";
// The same with the CRC pinned (and still the same): the round does not start.
inline constexpr const char* StationChangedWhilePinned =
    "plik zmienił się od ostatniej rundy przy zatwierdzonym CRC; nic nie wysłano do układów";
// Before what the station says about the image and goes on.
inline constexpr const char* StationNote = "Uwaga: ";
inline constexpr const char* StationNoSums = "Suma kontrolna: -    CRC: -";

// Image sums (status bar)
inline constexpr const char* SumFormat = "Suma kontrolna: %04hX";
inline constexpr const char* CrcFormat = "CRC: %04hX";

// Hex fields
inline constexpr const char* DataFormatError = "Data format error !";
inline constexpr const char* AddressOutOfRange = "Adress out of range !";

// Files
inline constexpr const char* HexCantOpen = "Can't open file";
inline constexpr const char* FileCantOpen = "Nie mogę otworzyć pliku.";
inline constexpr const char* HexChecksumError = "Błąd sumy kontrolnej w pliku HEX !";
// Not in the original program: a save whose data did not all reach the disk.
inline constexpr const char* FileWriteError =
    "Błąd zapisu pliku. Plik nie został zapisany.";
// Not in the original program: a read that failed part way (a failing disk);
// nothing of the file is loaded.
inline constexpr const char* FileReadError = "Błąd odczytu pliku. Plik nie został wczytany.";
// Not in the original program: a save refused because the file could only
// have been overwritten in place, where a failing write would destroy it.
inline constexpr const char* FileNoTemporary =
    "Nie można utworzyć pliku tymczasowego obok pliku. Plik nie został zapisany.";

// Command-line tool (yelkisp-cli): help and usage errors
inline constexpr const char* CliProgram = "yelkisp-cli";
inline constexpr const char* CliUsageHeader = "Usage: yelkisp-cli COMMAND [ARGUMENTS]\n\nCommands:\n";
inline constexpr const char* CliUsageSum =
    "  sum [FILE] [LOAD] [--chip C] [--json]\n"
    "                                    print the byte sum and CRC of the image (of the erased\n"
    "                                    image without FILE); --json: as one JSON object\n";
inline constexpr const char* CliUsageConvert =
    "  convert IN OUT [LOAD] [--chip C] [--out-format hex|bin]\n"
    "                                    load IN into the image and save the image as OUT\n"
    "                                    (default format: .bin binary, all else HEX; OUT -:\n"
    "                                    standard output)\n";
// The footer's chip line lists the names of the device table between
// CliUsageChipsBefore and CliUsageChipsAfter, parted by CliUsageChipsBetween.
inline constexpr const char* CliUsageFooter =
    "\nFILE: a path, or - for standard input (HEX unless --format bin); ./- names a file \"-\".\n"
    "LOAD: --format hex|bin (default: .bin files are binary, all else HEX), --from ADDR --to ADDR\n"
    "      --offset ADDR --bank 0|1 --keep (do not erase the image first); addresses in hex\n"
    "      The whole file is read: a HEX file with checksum errors (any record, also past the chip)\n"
    "      or without its end record (:00000001FF, as a file cut short lacks it), a file with data\n"
    "      past the chip's end (a record across the end keeps its part within the chip) and a file\n"
    "      with no byte for the chip stop the command; --force goes on with what fits the chip.\n";
inline constexpr const char* CliUsageChipsBefore = "C (-c C): 1..6 or a chip name (";
inline constexpr const char* CliUsageChipsBetween = ", ";
inline constexpr const char* CliUsageChipsAfter =
    ");\n"
    "   required by program, verify, erase, blank and run; sum and convert take 1 without it\n"
    "   and say so on stderr.\n";
inline constexpr const char* CliUsageFooterEnd =
    "P (-p P): COM1..COM4 (the device in YELKISP_COMn, else /dev/ttyS0..3) or a device path; a\n"
    "   value naming an existing file is that file (A as well as ./A). Give --port\n"
    "   more than once to work on every chip at once: each line then starts with its port, and a\n"
    "   table of the results (port, serial number, last message, seconds) ends each round.\n"
    "SERIAL: --serial ADDR:WIDTH:FORMAT writes a number into each chip's copy of the image: ADDR in\n"
    "      hex, WIDTH in bytes (1..8), FORMAT be (binary, most significant byte first, as Keil C51\n"
    "      stores integers), le (least significant first, as SDCC does) or dec (ASCII decimal\n"
    "      digits padded with zeros); a field over the image's data (a byte other than FF) is\n"
    "      said before the run, with the bytes it overwrites. --serial-start N: the first number\n"
    "      (decimal, default 1); each chip takes the next. --serial-file F (program only): a file\n"
    "      holding the next free number, read at the start (it wins over --serial-start) and\n"
    "      advanced past the round's numbers before any chip is touched, so that no number is\n"
    "      ever given twice.\n"
    "APPROVED: --expect-crc HHHH (program, verify): the CRC of the approved image, as sum prints\n"
    "      it for the same FILE, LOAD options and chip (before any serial number is stamped);\n"
    "      another image ends the command with 3 before any byte is sent.\n"
    "LINE: --log F appends one JSON line per chip and round (time, port, chip, file, sum, crc\n"
    "      of the chip's image, image_sum, image_crc of the image before its serial number,\n"
    "      serial, steps, ok, stopped, message, seconds), on the disk as each chip ends.\n"
    "      --repeat: after each round, Enter starts the next one on new chips; q or the end of\n"
    "      the input ends. Serial numbers go on from round to round; the last line counts the\n"
    "      rounds and the chips that passed, were not verified (--no-verify), failed and were\n"
    "      stopped.\n"
    "      --auto (program, verify, erase, blank; not with --repeat): no rounds; every port is a\n"
    "      socket of its own that asks about every half second, with a blank check that changes\n"
    "      nothing, whether a chip is in, and starts a chip that answers at once, while the\n"
    "      others go on. A chip left in after its run is never started again: its socket waits\n"
    "      until it is taken out. Each chip takes its serial number as it starts and its log line\n"
    "      and row as it ends; a database away lets running chips finish (spooled) and starts no\n"
    "      chip without its number until it answers again. q and Enter, or the end of the input,\n"
    "      stops taking new chips: the running ones finish, then the count of chips.\n"
    "--help (or -h) prints this text; help COMMAND (or COMMAND --help) one command's synopsis,\n"
    "options and an example; --version prints the program's version; all exit with 0.\n"
    "--trace prints every frame sent and every reply received, in hex with the time, on stderr;\n"
    "   each frame with its step and block, a frame sent again with the cause, and each time-out.\n"
    "An unknown option, command or chip is answered with the nearest known one, if one is near.\n"
    "-- ends the options: every argument after it is a file name, even one that starts with -.\n"
    "Ctrl-C (or SIGTERM) stops every chip, says where each one was, and exits with status 1.\n"
    "Exit status: 0 success (of every chip, in every round); 1 the chip or the link reported a\n"
    "failure, the port cannot be opened or was lost, a signal stopped the run, or an internal\n"
    "error (out of memory); 2 usage error, also a serial number that does not fit its field or the\n"
    "chip, or a --serial-start whose numbers do not fit; 3 file or database error, a HEX file with\n"
    "checksum errors or without its end record, a file with data past the chip or no byte for it,\n"
    "an image whose CRC is not --expect-crc's, a log that cannot be written, a serial\n"
    "file that is no number or stays locked, a database that cannot be used at the start or is\n"
    "lost during a round, a stored next free serial number (serial file or database) that leaves\n"
    "no room or is damaged (3 also when a chip failed).\n";
inline constexpr const char* CliUsageProgram =
    "  program FILE --port P... --chip C [--no-erase] [--no-verify] [LOAD] [APPROVED] [SERIAL] [LINE] [FLOOR] [--trace]\n"
    "                                    load FILE, erase the chip, program it up to the file's\n"
    "                                    last block holding a byte other than FF and verify those\n"
    "                                    blocks (the whole chip after --no-erase); --erase and\n"
    "                                    --verify are the default, still accepted\n";
inline constexpr const char* CliUsageVerify =
    "  verify FILE --port P... --chip C [LOAD] [APPROVED] [SERIAL] [LINE] [FLOOR] [--trace]\n"
    "                                    compare the whole chip with FILE; a difference is named\n"
    "                                    by its first block (\"00A80–00AFF\")\n";
inline constexpr const char* CliUsageErase = "  erase --port P... --chip C [LINE] [FLOOR] [--trace]\n"
                                             "                                    erase the chip\n";
inline constexpr const char* CliUsageBlank = "  blank --port P... --chip C [LINE] [FLOOR] [--trace]\n"
                                             "                                    check that the chip is erased\n";
inline constexpr const char* CliUsageRun = "  run --port P... --chip C [LINE] [FLOOR] [--trace]\n"
                                           "                                    start the program in the chip\n";
inline constexpr const char* CliUsageReport =
    "  report --db TARGET | --log F... [--since YYYY-MM-DD] [--station NAME] [--failures] [--csv] [--utc] [--html FILE] [--pdf FILE]\n"
    "                                    the program runs' yield per file and chip, the other\n"
    "                                    runs apart, then the failures by message (--failures:\n"
    "                                    those alone; --csv: one table for a spreadsheet; times\n"
    "                                    in local time with its offset, --utc: in UTC), from the\n"
    "                                    database or the logs (a damaged line is named and left\n"
    "                                    out); --html, --pdf: the same with each station's charts,\n"
    "                                    a page and an A4 PDF; reads only, creates nothing else\n";
inline constexpr const char* CliUsageFloor =
    "FLOOR (the chip commands): --db TARGET records one row per chip and round in a database\n"
    "      shared by the stations: postgresql://[USER@]HOST[:PORT]/DBNAME[?PARAMS] (put the password\n"
    "      in ~/.pgpass: ps shows the command line) or the path of a SQLite file (one station).\n"
    "      With program and --serial the numbers come from the database too, from the row named\n"
    "      by --serial-name NAME (default: default; --serial-start N begins a new row at N),\n"
    "      reserved once the ports are open and before any byte is sent; not with --serial-file.\n"
    "      --station NAME names the station in its rows (default: the host name). A database that\n"
    "      cannot be used at the start ends the command with 3 before any byte is sent; one lost\n"
    "      during a round lets the chips finish, keeps their rows in a spool file under\n"
    "      $XDG_STATE_HOME/yelkisp/ for the next run to deliver, and ends with 3.\n";
inline constexpr const char* CliUsagePorts =
    "  ports                             list serial devices and the COM1..COM4 mapping\n";
// One command's help (help COMMAND, COMMAND --help): its synopsis, then its
// options, each with the line below (a command's own line where its meaning
// differs from the shared one), then an example.
inline constexpr const char* CliHelpOptions = "Options:";
inline constexpr const char* CliHelpExample = "Example:";
inline constexpr const char* CliHelpMore = "yelkisp-cli --help or man yelkisp-cli tells more.";
struct OptionHelp {
  std::string_view option;
  std::string_view value;    // the value's name, empty for a flag
  std::string_view text;
  std::string_view command;  // empty: every command that takes the option
};
inline constexpr OptionHelp CliOptionHelp[] = {
    {"--port", "P", "the serial port: COM1..COM4 or a device path; once per chip", ""},
    {"--chip", "C", "the chip: 1..6 or a chip name", ""},
    {"--format", "hex|bin", "how to read FILE (default: .bin files binary, all else HEX)", ""},
    {"--from", "ADDR", "the first address of the file's data to load (hex)", ""},
    {"--to", "ADDR", "the last address of the file's data to load (hex)", ""},
    {"--offset", "ADDR", "where in the image the data lands (hex)", ""},
    {"--bank", "0|1", "the 64 KiB bank of the 128 KiB chip the data goes into", ""},
    {"--keep", "", "do not erase the image before loading", ""},
    {"--force", "", "go on with a damaged, cut or too big file, or one with no byte for the chip", ""},
    {"--json", "", "print the chip and the two sums as one JSON object", ""},
    {"--out-format", "hex|bin", "the format of OUT (default: .bin files binary, all else HEX)", ""},
    {"--erase", "", "erase the chip first (the default)", ""},
    {"--no-erase", "", "do not erase first; the verify then compares the whole chip", ""},
    {"--verify", "", "verify after programming (the default)", ""},
    {"--no-verify", "", "do not verify after programming: a chip is then \"not verified\", never ok", ""},
    {"--expect-crc", "HHHH", "the approved image's CRC (as sum prints it): another image is refused", ""},
    {"--trace", "", "print every frame and reply on stderr: time, step, block, resends", ""},
    {"--log", "F", "append one JSON line per chip and round to F", ""},
    {"--repeat", "", "after each round Enter runs the next one on new chips, q ends", ""},
    {"--auto", "", "every port a socket of its own: a chip put in starts as soon as it answers; q ends", ""},
    {"--serial", "ADDR:WIDTH:FORMAT", "a number in each chip's copy of the image (FORMAT be, le or dec)", ""},
    {"--serial-start", "N", "the first serial number (decimal, default 1)", ""},
    {"--serial-file", "F", "the file holding the next free serial number", ""},
    {"--serial-name", "NAME", "with --db: the database's row of numbers (default: default)", ""},
    {"--db", "TARGET", "the stations' database for results: postgresql://... or a SQLite file", ""},
    {"--db", "TARGET", "the database to read: postgresql://... or a SQLite file", "report"},
    {"--station", "NAME", "with --db: the station named in its rows (default: the host name)", ""},
    {"--log", "F", "a log to read, as --log writes it (again for more logs)", "report"},
    {"--station", "NAME", "only this station's results (a log's: its file's name without .jsonl)", "report"},
    {"--since", "YYYY-MM-DD", "only the results of that day and later", ""},
    {"--csv", "", "one table of comma-separated values for a spreadsheet", ""},
    {"--failures", "", "the failures alone (with --csv: the failures' table)", ""},
    {"--utc", "", "times in UTC, and --since a UTC day (default: local time with its offset)", ""},
    {"--html", "FILE", "write the report with each station's charts as one page, nothing beside it", ""},
    {"--pdf", "FILE", "write the report with each station's charts as an A4 PDF", ""},
};
// One command line per command, for its help.
inline constexpr const char* CliExampleSum = "yelkisp-cli sum app.hex --chip W78E58B --json";
inline constexpr const char* CliExampleConvert = "yelkisp-cli convert app.hex app.bin --chip W78E58B";
inline constexpr const char* CliExampleProgram = "yelkisp-cli program app.hex -p /dev/ttyUSB0 -c W78E58B";
inline constexpr const char* CliExampleVerify = "yelkisp-cli verify app.hex -p COM1 -c 1";
inline constexpr const char* CliExampleErase = "yelkisp-cli erase -p /dev/ttyUSB0 -c W78E58B";
inline constexpr const char* CliExampleBlank = "yelkisp-cli blank -p /dev/ttyUSB0 -c W78E58B";
inline constexpr const char* CliExampleRun = "yelkisp-cli run -p /dev/ttyUSB0 -c W78E58B";
inline constexpr const char* CliExamplePorts = "yelkisp-cli ports";
inline constexpr const char* CliExampleReport =
    "yelkisp-cli report --db postgresql://isp@floor-db/production --since 2026-12-01 --html shift.html";
inline constexpr const char* CliTryHelp = "Try 'yelkisp-cli --help'.";
inline constexpr const char* CliUnknownCommand = "unknown command";
inline constexpr const char* CliUnknownOption = "unknown option";
inline constexpr const char* CliMissingValue = "option needs a value";
inline constexpr const char* CliWrongArgumentCount = "wrong number of arguments";
inline constexpr const char* CliBadAddress = "not a hex address";
// Followed by ": NAME", a suggestion, "; " and CliChipsAre with the chips.
inline constexpr Phrase OptionBadChip{"not a chip", "to nie jest układ"};
inline constexpr const char* CliChipsAre = "the chips: ";
inline constexpr const char* CliBadFormat = "format must be hex or bin";
inline constexpr const char* CliBadBank = "bank must be 0 or 1";
inline constexpr const char* CliStartAboveStop = "--from is above --to";
inline constexpr const char* CliStopAboveData = "--to is beyond the data in the file";
inline constexpr const char* CliOffsetTooHigh = "--offset is above its limit";
inline constexpr const char* CliPortRequired = "--port is required";
// Followed by ": " and the chips of the device table, "1 W78E516B, 2 ...".
inline constexpr const char* CliChipRequired = "--chip is required";
// Followed by ": " and the two options.
inline constexpr const char* CliContradictingOptions = "options contradict each other";
// Followed by the nearest known name and ")".
inline constexpr const char* CliDidYouMean = " (did you mean ";
// sum and convert without --chip, on stderr; followed by "1 (W78E516B)".
inline constexpr const char* CliDefaultChip = "yelkisp-cli: no --chip given, using chip ";
// A program run's closing line: the steps that ran, each verify and program
// run with the blocks it covered ("program 00000–007FF").
inline constexpr Phrase StepsRun{"steps run: ", "wykonane kroki: "};
inline constexpr Phrase StepErase{"erase", "kasowanie"};
inline constexpr Phrase StepProgram{"program", "programowanie"};
inline constexpr Phrase StepVerify{"verify", "sprawdzanie"};
inline constexpr Phrase StepBlank{"blank", "sprawdzenie czystości"};
inline constexpr Phrase StepRun{"run", "uruchomienie"};
// After "Błąd sprawdzenia." in the output, the log and the summary.
inline constexpr Phrase ChipFirstDifferingBlock{"first block that differs: ", "pierwszy różniący się blok: "};
inline constexpr Phrase ChipStalled{
    "yelkisp-cli: the chip's reply left the operation without a result; reset the chip and try again",
    "odpowiedź układu zostawiła operację bez wyniku; zresetuj układ i spróbuj ponownie"};
// Followed by the 128 KiB chip's name in parentheses.
inline constexpr const char* CliBankNeedsBankedChip = "--bank 1 needs the 128 KiB chip";
// A file the production faces will not act on without --force (the station
// not at all); the GUI shows the checksum warning to a person, a script would
// go on unseen. Preceded by "yelkisp-cli: FILE: ", followed by CliForceToGoOn
// (or, with --force, by CliForcedOn, for what the window would not have said).
inline constexpr Phrase FileChecksumErrors{"the HEX file has checksum errors", "plik HEX ma błędy sum kontrolnych"};
inline constexpr Phrase CliForceToGoOn{"; nothing was done (--force to go on)", ""};
inline constexpr Phrase CliForcedOn{"; going on (--force)", ""};
// A file cut at a line boundary (half copied) reads as a whole file would.
inline constexpr Phrase FileNoEndRecord{
    "the HEX file does not end with an end record (:00000001FF); it may be cut short",
    "plik HEX nie kończy się rekordem końca (:00000001FF); może być niepełny"};
// "the file has data past the chip's end (07FFF): 8192 bytes from 08000 on".
inline constexpr Phrase FilePastChip{"the file has data past the chip's end (", "plik ma dane poza końcem układu ("};
inline constexpr Phrase FilePastChipAtLeast{"at least ", "co najmniej "};
inline constexpr Phrase FilePastChipBytes{" bytes from ", " B od adresu "};
inline constexpr Phrase FilePastChipOn{" on", ""};
// A damaged HEX record, after "FILE:LINE: " and the record's kind:
// "checksum DF, the record needs DE", "'G', not a hex digit, in column 10",
// "the line has 15 characters, the record needs 43".
inline constexpr const char* CliHexDataRecord = "data record";
inline constexpr const char* CliHexSegmentRecord = "extended segment address record";
inline constexpr const char* CliHexLinearRecord = "extended linear address record";
inline constexpr const char* CliHexRecordOfType = "record of type ";
inline constexpr const char* CliHexChecksumFound = "checksum ";
inline constexpr const char* CliHexChecksumNeeded = ", the record needs ";
inline constexpr const char* CliHexNotDigit = ", not a hex digit, in column ";
inline constexpr const char* CliHexBlank = "a blank";
inline constexpr const char* CliHexByte = "byte ";
inline constexpr const char* CliHexLineHas = "the line has ";
inline constexpr const char* CliHexRecordNeeds = " characters, the record needs ";
// After "FILE: " and a count.
inline constexpr const char* CliHexMoreDamaged = " more damaged records";
// The station reads its file at each round from the window's thread: only a
// regular file, which cannot hold it up.
inline constexpr Phrase FileNotRegular{"not a regular file", "to nie jest zwykły plik"};
inline constexpr Phrase FileNothingLoaded{"no byte of the file falls within the chip",
                                          "żaden bajt pliku nie mieści się w układzie"};
// The device vanished mid-run (pty closed, adapter unplugged); %s is its path.
inline constexpr Phrase PortLostMidRun{"yelkisp-cli: lost the serial port (%s); the operation did not finish",
                                       "utracono port szeregowy (%s); operacja nie została dokończona"};
// --trace: a frame is "-> program 00080: 55 87 ..."; one sent again says
// why; a reply that did not come is a line of its own.
inline constexpr const char* TraceDropped = "<- dropped";
inline constexpr const char* TraceResent = ", resent after ";
inline constexpr const char* TraceBadCrc = "a bad CRC";
inline constexpr const char* TraceStatus3 = "status 3";
inline constexpr const char* TraceNoReply = "no reply";
inline constexpr const char* TraceTimeOut = "-- time-out, no reply to ";
// Production-line options of the chip commands.
inline constexpr Phrase PortTwice{"--port names the same device twice",
                                  "dwa porty prowadzą do tego samego urządzenia"};
inline constexpr const char* CliBadSerialField =
    "--serial takes ADDR:WIDTH:FORMAT (ADDR in hex, WIDTH 1..8, FORMAT be, le or dec)";
inline constexpr Phrase OptionBadSerialStart{"--serial-start takes a decimal number",
                                             "--serial-start przyjmuje liczbę dziesiętną"};
inline constexpr const char* CliSerialNeedsField = "--serial-start and --serial-file need --serial";
// Before a program run that the serial number takes past the image's data:
// "yelkisp-cli: serial number at 07FF0: the run goes to 07FFF, 256 blocks;
// the image's data ends at 0017F".
inline constexpr const char* CliSerialAt = "yelkisp-cli: serial number at ";
inline constexpr const char* CliSerialRunGoesTo = ": the run goes to ";
inline constexpr const char* CliSerialBlocksDataEnds = " blocks; the image's data ends at ";
// Before a run whose serial field lies over the image's data (bytes other
// than FF): "yelkisp-cli: the serial field 00010–00013 lies over the image's
// data; each chip's number overwrites: 12 34 00 00". Not refused: firmware
// often reserves its field with zeros.
inline constexpr Phrase SerialOverData{"the serial field ", "pole numeru seryjnego "};
inline constexpr Phrase SerialOverDataBytes{" lies over the image's data; each chip's number overwrites: ",
                                            " leży na danych obrazu; numer każdego układu nadpisze: "};
// --expect-crc: the approved firmware. "the image's CRC is 1A2B, not 3C4D as
// --expect-crc asks; nothing was sent to any chip".
inline constexpr const char* OptionBadExpectedCrc = "--expect-crc takes the image's CRC as sum prints it: 4 hex digits";
inline constexpr Phrase ImageCrcIs{"the image's CRC is ", "CRC obrazu to "};
inline constexpr Phrase ImageCrcNotExpected{", not ", ", a nie zatwierdzone "};
inline constexpr Phrase ImageCrcRefused{" as --expect-crc asks; nothing was sent to any chip",
                                        "; nic nie wysłano do układów"};
inline constexpr Phrase SerialPastChip{"the --serial field reaches past the chip's last address",
                                       "pole numeru seryjnego sięga poza ostatni adres układu"};
// Followed by the numbers and "(at most N)".
inline constexpr Phrase SerialTooWide{"serial numbers do not fit the --serial field",
                                      "numery seryjne nie mieszczą się w polu numeru"};
inline constexpr Phrase SerialLargest{"at most ", "najwyżej "};
// After the largest number when a signed 64-bit integer, not the field, sets it.
inline constexpr Phrase SerialSigned64{", so that the next free number fits a signed 64-bit integer",
                                       ", aby następny wolny numer zmieścił się w 64-bitowej liczbie ze znakiem"};
// A next free number stored in a serial file or the database that leaves no
// room for the round: followed by " (FILE: NUMBERS)" or " (TARGET, row NAME: ...)".
inline constexpr Phrase SerialFileNoRoom{
    "yelkisp-cli: the serial file's next free number leaves no room for this round's numbers",
    "następny wolny numer w pliku numerów nie zostawia miejsca na numery tej rundy"};
inline constexpr Phrase SerialRowUnusable{
    "yelkisp-cli: the database's numbering row cannot give this round's serial numbers",
    "wiersz numeracji w bazie danych nie może dać numerów tej rundy"};
inline constexpr Phrase SerialRowNegative{"a negative number", "liczba ujemna"};
inline constexpr Phrase SerialRowNotWhole{"not a whole number", "liczba niecałkowita"};
// Followed by the row's name: another program deleted it during the reservation.
inline constexpr Phrase SerialRowVanished{"the numbering row vanished while it was advanced: ",
                                          "wiersz numeracji zniknął podczas przesuwania: "};
// A chip whose number could not be written into its image: it gets no byte.
inline constexpr Phrase SerialNotStamped{"the serial number does not fit its field; nothing was sent: ",
                                         "numer seryjny nie mieści się w swoim polu; nic nie wysłano: "};
// Followed by " (FILE)".
inline constexpr Phrase SerialFileBad{
    "yelkisp-cli: not a serial number; the file holds the next free one, one decimal line",
    "to nie jest numer seryjny; plik zawiera następny wolny numer, jedną linię dziesiętną"};
// After the port (or "yelkisp-cli: "), before the chip's last message and progress.
inline constexpr Phrase ChipStoppedDuring{"stopped by a signal during: ", "przerwano w trakcie: "};
inline constexpr const char* CliRoundPrompt =
    "yelkisp-cli: round %d done. Put in new chips and press Enter for the next round, or q to end: ";
// --auto: the shift of sockets that run on their own.
inline constexpr Phrase CliAutoAndRepeat{"--auto and --repeat are two ways of taking new chips: give one",
                                         "--auto i --repeat to dwa sposoby brania nowych układów: podaj jeden"};
inline constexpr const char* CliShiftStarted =
    "yelkisp-cli: every port is a socket of its own: put chips in; q and Enter stops taking new ones";
inline constexpr const char* CliShiftStopsTaking =
    "yelkisp-cli: no new chips; the running ones finish";
// A socket's state, after its port.
inline constexpr const char* CliSocketWaiting = "waiting for a chip";
inline constexpr const char* CliSocketRunning = "running";
inline constexpr const char* CliSocketTakeOut = "done, take the chip out";
inline constexpr const char* CliSocketWaitingDb = "waiting for the database";
inline constexpr const char* CliSocketNoPort = "no port";
inline constexpr const char* CliSocketClosed = "takes no more chips";
// A chip's end, after its port: "ok, serial 41, 12.3 s: Układ zaprogramowany.",
// by what became of it (ChipOutcome).
inline constexpr const char* CliChipOk = "ok";
inline constexpr const char* CliChipUnverified = "not verified";
inline constexpr const char* CliChipFailed = "FAILED";
inline constexpr const char* CliChipStopped = "stopped";
inline constexpr const char* CliChipSerial = ", serial ";
// The line that ends a shift, before the two counts.
inline constexpr const char* CliTotalChips = "chips: ";
// The summary table's column heads and its closing count.
inline constexpr const char* CliSummaryPort = "port";
inline constexpr const char* CliSummarySerial = "serial";
inline constexpr const char* CliSummaryResult = "result";
inline constexpr const char* CliSummarySeconds = "seconds";
inline constexpr const char* CliSummaryOk = "%d ok";
inline constexpr const char* CliSummaryFailed = "%d failed";
// Programmed without a verify: neither ok nor failed. Only when there are any.
inline constexpr const char* CliSummaryUnverified = "%d not verified";
inline constexpr const char* CliSummaryStopped = "%d stopped";
// After the result of a chip that was programmed and never read back.
inline constexpr const char* CliNotVerifiedNote = " (not verified)";
// The line that ends a --repeat run, before the two counts over its rounds.
inline constexpr const char* CliTotalRounds = "rounds: %d; chips: ";
// The production floor: the serial file's lock, the database (--db) and the
// report. Followed by " (FILE)" or " (TARGET)", never with a password.
inline constexpr Phrase SerialLockWaiting{
    "yelkisp-cli: waiting for another process to finish reserving serial numbers",
    "czekam, aż inny proces skończy rezerwować numery seryjne"};
inline constexpr Phrase SerialLockGaveUp{
    "yelkisp-cli: the serial file stayed locked by another process; no number was reserved",
    "plik numerów seryjnych pozostał zablokowany przez inny proces; nie zarezerwowano żadnego numeru"};
inline constexpr Phrase SerialLockStopped{
    "yelkisp-cli: stopped while waiting for the serial file's lock; no number was reserved",
    "przerwano czekanie na plik numerów seryjnych; nie zarezerwowano żadnego numeru"};
// A serial file never begins again by itself: a new one only from a start
// the user gave, and one that went away during a run refuses the round.
// Followed by "N (FILE)" and " (FILE)".
inline constexpr Phrase NumberingNewFile{"yelkisp-cli: new serial file, first number ",
                                         "nowy plik numerów seryjnych, pierwszy numer "};
inline constexpr Phrase NumberingNoFile{
    "yelkisp-cli: no serial file; --serial-start N begins a new one at N. Nothing was sent",
    "nie ma pliku numerów seryjnych; nowy zaczyna się od numeru początkowego. Nic nie wysłano"};
inline constexpr Phrase NumberingFileGone{
    "yelkisp-cli: the serial file was there when the run began and is gone now; put it back. This round took no "
    "number and sent nothing",
    "plik numerów seryjnych był na początku pracy, a teraz go nie ma; przywróć go. Runda nie wzięła numerów i nic "
    "nie wysłała"};
// The station's own numbering ("od numeru"), kept across runs: a start must
// lie above every number the station has handed out into the field.
// "...: start 41, handed out up to 48 (the station's next number 49; the log's highest 48)".
inline constexpr Phrase NumberingStartTooLow{
    "yelkisp-cli: the start is not above every number this station has handed out into the serial field; nothing "
    "was sent",
    "numer początkowy nie jest większy od wszystkich numerów wydanych już przez to stanowisko w tym polu; nic nie "
    "wysłano"};
// Followed by ": N, handed out up to H (FILE; the station's next number S)".
inline constexpr Phrase NumberingFileBehind{
    "yelkisp-cli: the serial file's next number is not above every number this station has handed out into the "
    "serial field; nothing was sent",
    "następny numer w pliku numerów nie jest większy od wszystkich numerów wydanych już przez to stanowisko w tym "
    "polu; nic nie wysłano"};
inline constexpr Phrase NumberingStart{"start ", "początek "};
inline constexpr Phrase NumberingHandedOutTo{", handed out up to ", ", wydane do "};
inline constexpr Phrase NumberingStoredNext{"the station's next number ", "następny numer stanowiska "};
inline constexpr Phrase NumberingLogHighest{"the log's highest ", "najwyższy w logu "};
inline constexpr Phrase NumberingStoreGone{
    "yelkisp-cli: the station's record of its numbers is gone; Start checks the start against the log again. "
    "Nothing was sent",
    "zapis numerów stanowiska zniknął; Start sprawdzi numer początkowy ponownie z logiem. Nic nie wysłano"};
// A chip whose log line could not be written, as the operator is shown it:
// followed by "PORT", ", serial N" when it has one, and ": RESULT".
inline constexpr Phrase NotLogged{"yelkisp-cli: not in the log: ", "nie zapisano w logu: "};
inline constexpr Phrase NotLoggedSerial{", serial ", ", nr "};
inline constexpr Phrase OptionSerialFileAndDb{"--serial-file and --db are two sources of numbers: give one",
                                              "--serial-file i --db to dwa źródła numerów: podaj jedno"};
inline constexpr const char* CliNeedsDb = "the option needs --db";
inline constexpr const char* CliBadSince = "--since takes a date, YYYY-MM-DD";
inline constexpr const char* CliDbRequired = "--db is required";
inline constexpr Phrase DbBadTarget{"--db takes postgresql://... or the path of a SQLite file",
                                    "baza danych: podaj postgresql://... albo ścieżkę pliku SQLite"};
inline constexpr Phrase DbUnavailable{"yelkisp-cli: the database cannot be used", "nie można użyć bazy danych"};
inline constexpr Phrase DbSchemaNewer{
    "yelkisp-cli: the database's tables are of a newer version than this program knows",
    "tabele bazy danych są w nowszej wersji, niż zna ten program"};
inline constexpr Phrase DbSpooled{
    "yelkisp-cli: the database took no more results; the rest wait in the spool file and go in at the "
    "next run that reaches it",
    "baza danych nie przyjęła dalszych wyników; pozostałe czekają w pliku kolejki i trafią do bazy przy następnym "
    "połączeniu z nią"};
inline constexpr Phrase DbSpoolFailed{
    "yelkisp-cli: the database took no more results, and the spool file could not be written either",
    "baza danych nie przyjęła dalszych wyników, a pliku kolejki też nie udało się zapisać"};
// The report opens the database read-only and creates nothing.
inline constexpr Phrase DbNoSuchFile{"no such file", "nie ma takiego pliku"};
inline constexpr Phrase DbNoTables{
    "yelkisp-cli: the database holds no results of Yelk ISP (no yelkisp_results table); nothing was created",
    "baza danych nie zawiera wyników Yelk ISP (brak tabeli yelkisp_results); niczego nie utworzono"};
// The report found nothing; followed by the options that chose (", --since ...").
inline constexpr const char* CliReportEmpty = "no results in the database";
inline constexpr const char* ReportYieldTitle = "program runs, per file and chip:";
inline constexpr const char* ReportOthersTitle = "other runs (verify, erase, blank, run):";
inline constexpr const char* ReportFailuresTitle = "failures, by message:";
// Runs a stop ended (Przerwij, a station closed, a signal): neither passed nor
// failed, and no failure's message.
inline constexpr const char* CliReportStopped = "runs stopped before their end (no verdict on the chip):";
// The same for --log.
inline constexpr const char* CliReportEmptyLog = "no results in the log";
inline constexpr const char* CliLogOrDb = "give --db or --log, not both";
inline constexpr const char* CliDbOrLogRequired = "--db or --log is required";
// The report's other table and the heads of its tables: the CSV's heads are
// the English ones whatever the language.
inline constexpr Phrase ReportSerialTitle{"serial numbers, per file:", "numery seryjne, według pliku:"};
inline constexpr Phrase ReportHeadFile{"file", "plik"};
inline constexpr Phrase ReportHeadChip{"chip", "układ"};
inline constexpr Phrase ReportHeadPassed{"passed", "dobre"};
// Programmed without an error and never read back (no verify): apart from the
// passed, which were verified, as the station's counts have them.
inline constexpr Phrase ReportHeadUnverified{"not verified", "bez sprawdzenia"};
inline constexpr Phrase ReportHeadFailed{"failed", "złe"};
inline constexpr Phrase ReportHeadStopped{"stopped", "przerwane"};
inline constexpr Phrase ReportHeadFirstSerial{"first serial", "pierwszy numer"};
inline constexpr Phrase ReportHeadLastSerial{"last serial", "ostatni numer"};
inline constexpr Phrase ReportHeadLastTime{"last time", "ostatni czas"};
inline constexpr Phrase ReportHeadSteps{"steps", "kroki"};
inline constexpr Phrase ReportHeadFailedCount{"failed", "błędów"};
inline constexpr Phrase ReportHeadMessage{"message", "komunikat"};
inline constexpr Phrase ReportHeadNumbers{"numbers", "numerów"};
inline constexpr Phrase ReportHeadRuns{"runs of numbers", "zakresy numerów"};
inline constexpr Phrase ReportStationsTitle{"stations, their program runs:", "stanowiska, ich programowania:"};
inline constexpr Phrase ReportHeadStation{"station", "stanowisko"};
inline constexpr Phrase ReportHeadYield{"yield", "uzysk"};
inline constexpr Phrase ReportHeadFirstTime{"first time", "pierwszy czas"};
inline constexpr Phrase ReportHeadPeriod{"from", "od"};
// The periods of a station's charts and their table.
inline constexpr Phrase ReportPerHour{"program runs per hour", "programowania na godzinę"};
inline constexpr Phrase ReportPerDay{"program runs per day", "programowania na dzień"};
inline constexpr Phrase ReportPerWeek{"program runs per week", "programowania na tydzień"};
inline constexpr Phrase ReportPerFourWeeks{"program runs per four weeks", "programowania na cztery tygodnie"};
inline constexpr Phrase ReportPerQuarter{"program runs per 13 weeks", "programowania na 13 tygodni"};
// The page and the PDF of report --html and --pdf, and the station's report
// of its shift.
inline constexpr Phrase ReportTitle{"Yelk ISP report", "Raport Yelk ISP"};
inline constexpr Phrase ReportAllStations{"All stations", "Wszystkie stanowiska"};
inline constexpr Phrase ReportStation{"Station ", "Stanowisko "};
inline constexpr Phrase ReportFromLogs{"From the logs ", "Z logów "};
inline constexpr Phrase ReportFromDatabase{"From the database ", "Z bazy danych "};
inline constexpr Phrase ReportMadeAt{"Made ", "Sporządzono "};
inline constexpr Phrase ReportNothing{"No results.", "Brak wyników."};
// Before the period's name: "yield of program runs per hour".
inline constexpr Phrase ReportYieldOf{"yield of ", "uzysk: "};
inline constexpr Phrase ReportFailuresOf{"failures by message", "błędy według komunikatu"};
// The failures chart's last bar: followed by the number of its messages and ")".
inline constexpr Phrase ReportOtherMessages{"other messages (", "inne komunikaty ("};
// A log that cannot be read; followed by " (PATH: REASON)".
inline constexpr Phrase ReportLogUnreadable{"yelkisp-cli: the log cannot be read", "nie można odczytać logu"};
// The reason for a log that is a device (or, in the station, a pipe).
inline constexpr Phrase ReportLogNotAFile{"not a regular file", "to nie zwykły plik"};
// Why a log line is damaged.
inline constexpr Phrase ReportLineNotJson{"not a JSON object (broken at column ", "to nie obiekt JSON (błąd w kolumnie "};
inline constexpr Phrase ReportLineNoField{"no field ", "brak pola "};
inline constexpr Phrase ReportLineWrongField{"a field of the wrong type: ", "pole złego typu: "};
inline constexpr Phrase ReportLineBadTime{"time is not a UTC time: ", "czas nie jest czasem UTC: "};
inline constexpr Phrase ReportLineTooLong{"longer than 1 MiB", "dłuższy niż 1 MiB"};
// "yelkisp-cli: line.jsonl:17: damaged line left out: REASON", then once per
// log "yelkisp-cli: line.jsonl: 3 damaged lines left out (of 412)".
inline constexpr Phrase ReportDamagedLine{"damaged line left out: ", "pominięto uszkodzony wiersz: "};
inline constexpr Phrase ReportDamagedCount{" damaged lines left out (of ", " uszkodzonych wierszy pominięto (z "};
inline constexpr Phrase DbSpoolDelivered{"yelkisp-cli: results from the spool delivered to the database: ",
                                         "wyniki z pliku kolejki dostarczone do bazy danych: "};
// The database's own thread: what the station waits for, and why it gave up.
inline constexpr Phrase DbWaiting{"yelkisp-cli: waiting for the database (", "czekam na bazę danych ("};
inline constexpr Phrase DbNoAnswer{"no answer in time: ", "brak odpowiedzi na czas: "};
inline constexpr Phrase DbStoppedWaiting{"stopped while ", "przerwano w trakcie: "};
inline constexpr Phrase DbNotConnected{"not connected", "brak połączenia"};
inline constexpr Phrase DbConnecting{"connecting", "łączenie"};
inline constexpr Phrase DbChecking{"checking the connection", "sprawdzanie połączenia"};
inline constexpr Phrase DbReserving{"reserving numbers", "rezerwowanie numerów"};
inline constexpr Phrase DbInserting{"storing a result", "zapisywanie wyniku"};
inline constexpr Phrase DbProbing{"checking that results may be stored", "sprawdzanie prawa do zapisu wyników"};
inline constexpr Phrase DbDelivering{"delivering the spool", "dostarczanie kolejki"};
inline constexpr Phrase CliDbReading{"reading the results", "odczytywanie wyników"};
inline constexpr Phrase DbSchemaDiffers{"yelkisp-cli: the database's tables differ from what this program writes",
                                        "tabele bazy danych różnią się od tego, co zapisuje ten program"};
inline constexpr Phrase DbRowsRejected{
    "yelkisp-cli: results the database refused, or spool lines that are not results, were set aside in ",
    "wyniki odrzucone przez bazę danych albo wiersze kolejki, które nie są wynikami, odłożono do "};
// Rows set aside by an earlier run, tried again.
inline constexpr Phrase DbSetAsideDelivered{"yelkisp-cli: results set aside earlier delivered to the database: ",
                                            "odłożone wcześniej wyniki dostarczone do bazy danych: "};
inline constexpr Phrase DbStillRefused{"yelkisp-cli: results the database still refuses stay in ",
                                       "wyniki, których baza danych nadal nie przyjmuje, pozostają w "};
inline constexpr const char* CliDbDownAtPrompt =
    "yelkisp-cli: the database cannot be reached; Enter tries again, q ends: ";
// Every program: an exception nothing nearer caught, after "PROGRAM: ".
inline constexpr const char* GuiProgram = "yelkisp";
inline constexpr const char* OutOfMemory = "out of memory";
inline constexpr const char* UnexpectedError = "unexpected error";

// Operation engine (message line)
inline constexpr const char* Programming = "Programowanie...";
inline constexpr const char* Verifying = "Porównywanie z zawartością bufora...";
inline constexpr const char* Erasing = "Kasowanie...";
inline constexpr const char* BlankChecking = "Sprawdzanie poprawności skasowania...";
inline constexpr const char* Programmed = "Układ zaprogramowany.";
inline constexpr const char* VerifyPassed = "Wynik sprawdzenia pozytywny.";
inline constexpr const char* Erased = "Układ skasowany.";
inline constexpr const char* NotErasedAt = "Układ nie skasowany w adresie: %05hlX";
inline constexpr const char* Blank = "Pamięć układu czysta.";
inline constexpr const char* NotBlankAt = "Pamięc układu nie skasowana w adresie: %05hlX";
inline constexpr const char* ProgramErrorAt = "Błąd programowania w adresie: %05hlX";
inline constexpr const char* AddressOutsideChip =
    "Adress: %05hlX poza przestrzenią adresową układu.";
inline constexpr const char* VerifyFailed = "Błąd sprawdzenia.";
inline constexpr const char* TooManyErrors =
    "Za dużo błędów komunikacji. Uruchom powtórnie mikrokontroler.";
inline constexpr const char* NoResponse = "Mikrokontroler nie odpowiada.";
inline constexpr const char* Aborted = "Operacja przerwana.";
// Not in the original program: the port went away (the adapter pulled) while
// an operation ran; "%1" is the device.
inline constexpr const char* PortLostMidOperation = "Utracono połączenie z %1: operacja przerwana.";
// The port dialog closes the port while it is up: the operation on the line
// ends as the dialog opens.
inline constexpr const char* PortClosedMidOperation = "Port zamknięty do zmiany ustawień: operacja przerwana.";
inline constexpr const char* OutputBufferFull = "Output buffer is full. Please check comm status.";
inline constexpr const char* CounterFormats[5] = {
    "Licznik T1(przerwanie): %05hlX",    "Licznik T0(kasowanie): %05hlX",
    "Licznik T0(programowanie): %05hlX", "Licznik T0(odczyt): %05hlX",
    "Licznik T2(port szeregowy): %05hlX",
};

}  // namespace yelk::text
