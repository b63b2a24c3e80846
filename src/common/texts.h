#pragma once
// Every text the user sees, in one place. The Polish texts are the program's
// own voice; they are kept byte for byte (UTF-8 here, Windows-1250 on the
// original platform).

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
inline constexpr const char* FileFilter =
    "HEX Files (*.hex)|*.HEX|BINARY Files (*.bin)|*.BIN|All Files (*.*)|*.*";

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

// Command-line tool (yelkisp-cli): help and usage errors
inline constexpr const char* CliProgram = "yelkisp-cli";
inline constexpr const char* CliUsageHeader = "Usage: yelkisp-cli COMMAND [ARGUMENTS]\n\nCommands:\n";
inline constexpr const char* CliUsageSum =
    "  sum [FILE] [LOAD] [--chip C]      print the byte sum and CRC of the image (of the erased\n"
    "                                    image without FILE)\n";
inline constexpr const char* CliUsageConvert =
    "  convert IN OUT [LOAD] [--chip C] [--out-format hex|bin]\n"
    "                                    load IN into the image and save the image as OUT\n"
    "                                    (default format: .bin binary, all else HEX)\n";
// The footer's chip line lists the names of the device table between
// CliUsageChipsBefore and CliUsageChipsAfter, parted by CliUsageChipsBetween.
inline constexpr const char* CliUsageFooter =
    "\nLOAD: --format hex|bin (default: .bin files are binary, all else HEX), --from ADDR --to ADDR\n"
    "      --offset ADDR --bank 0|1 --keep (do not erase the image first); addresses in hex\n";
inline constexpr const char* CliUsageChipsBefore = "C: 1..6 or a chip name (";
inline constexpr const char* CliUsageChipsBetween = ", ";
inline constexpr const char* CliUsageChipsAfter = "), default 1.\n";
inline constexpr const char* CliUsageFooterEnd =
    "P: COM1..COM4 (the device in YELKISP_COMn, else /dev/ttyS0..3) or a device path.\n"
    "--trace prints every frame sent and every reply received, in hex with the time, on stderr.\n"
    "Exit status: 0 success, 1 the chip or the link reported a failure (or the port cannot be\n"
    "opened), 2 usage error, 3 file error.\n";
inline constexpr const char* CliUsageProgram =
    "  program FILE --port P [--chip C] [--erase] [--verify] [LOAD] [--trace]\n"
    "                                    load FILE and program the chip (erase first, verify after)\n";
inline constexpr const char* CliUsageVerify =
    "  verify FILE --port P [--chip C] [LOAD] [--trace]\n"
    "                                    compare the chip with FILE\n";
inline constexpr const char* CliUsageErase = "  erase --port P [--chip C] [--trace]\n"
                                             "                                    erase the chip\n";
inline constexpr const char* CliUsageBlank = "  blank --port P [--chip C] [--trace]\n"
                                             "                                    check that the chip is erased\n";
inline constexpr const char* CliUsageRun = "  run --port P [--chip C] [--trace]\n"
                                           "                                    start the program in the chip\n";
inline constexpr const char* CliUsagePorts =
    "  ports                             list serial devices and the COM1..COM4 mapping\n";
inline constexpr const char* CliTryHelp = "Try 'yelkisp-cli --help'.";
inline constexpr const char* CliUnknownCommand = "unknown command";
inline constexpr const char* CliUnknownOption = "unknown option";
inline constexpr const char* CliMissingValue = "option needs a value";
inline constexpr const char* CliWrongArgumentCount = "wrong number of arguments";
inline constexpr const char* CliBadAddress = "not a hex address";
inline constexpr const char* CliBadChip = "not a chip (1..6 or a chip name)";
inline constexpr const char* CliBadFormat = "format must be hex or bin";
inline constexpr const char* CliBadBank = "bank must be 0 or 1";
inline constexpr const char* CliStartAboveStop = "--from is above --to";
inline constexpr const char* CliStopAboveData = "--to is beyond the data in the file";
inline constexpr const char* CliOffsetTooHigh = "--offset is above its limit";
inline constexpr const char* CliPortRequired = "--port is required";
inline constexpr const char* CliStalled =
    "yelkisp-cli: the chip's reply left the operation without a result; reset the chip and try again";
// Followed by the 128 KiB chip's name in parentheses.
inline constexpr const char* CliBankNeedsBankedChip = "--bank 1 needs the 128 KiB chip";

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
inline constexpr const char* OutputBufferFull = "Output buffer is full. Please check comm status.";
inline constexpr const char* CounterFormats[5] = {
    "Licznik T1(przerwanie): %05hlX",    "Licznik T0(kasowanie): %05hlX",
    "Licznik T0(programowanie): %05hlX", "Licznik T0(odczyt): %05hlX",
    "Licznik T2(port szeregowy): %05hlX",
};

}  // namespace yelk::text
