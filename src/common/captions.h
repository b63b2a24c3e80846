// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Captions of the windows, menus, buttons and fields: the GUI's share of the
// user texts. Messages and status texts live in common/texts.h.

namespace yelk::caption {

// Menu bar and its drop-downs, in menu order.
inline constexpr const char* File1 = "Plik";
inline constexpr const char* LoadPlik = "Otwórz";
inline constexpr const char* Save1 = "Zapisz";
inline constexpr const char* Exit1 = "Koniec";
inline constexpr const char* Buffer1 = "Bufor";
inline constexpr const char* EditCell = "Edytuj";
inline constexpr const char* FillBuffer = "Wypełnij";
inline constexpr const char* Clear1 = "Wyczyść";
inline constexpr const char* Programming1 = "Programowanie";
inline constexpr const char* Start1 = "Programuj";
inline constexpr const char* Stop2 = "Weryfikuj";
inline constexpr const char* Erase1 = "Skasuj";
inline constexpr const char* Blankcheck1 = "Sprawdź skasowanie";
inline constexpr const char* Erase2 = "Przerwij";
inline constexpr const char* Stop3 = "WYKONAJ !";
inline constexpr const char* Setup1 = "Konfiguracja";
inline constexpr const char* Changeserialport1 = "Ustaw port szeregowy";
inline constexpr const char* Selectdevice1 = "Wybierz układ";
inline constexpr const char* Datablocksonly1 = "Tylko bloki z danymi";
inline constexpr const char* About1 = "Informacje";
// The grid's context menu.
inline constexpr const char* Edit1 = "Edit";

// Toolbar buttons Tab1..Tab6.
inline constexpr const char* Tabs[6] = {"Programuj", "Porównaj", "Skasuj",
                                        "Sprawdź",   "Przerwij", "WYKONAJ !"};

// Hex grid: the fixed row, and the grid's tooltip for a selected cell.
inline constexpr const char* GridAddress = "Adres";
inline constexpr const char* GridAscii = "ASCII";
inline constexpr const char* TooltipHex = " hex; ";
inline constexpr const char* TooltipDec = " dec ";  // the trailing space belongs to the text

// Secondary windows.
inline constexpr const char* EditDialog = "Edycja";
inline constexpr const char* FillDialog = "Wypełnianie";
inline constexpr const char* LoadDialog = "Odczyt";
inline constexpr const char* SerialDialog = "Wybierz port";
inline constexpr const char* DeviceDialog = "Select device";
inline constexpr const char* AboutBox = "About";

// Port dialog (com1check..com4check); the chip dialog offers the names of
// the device table.
inline constexpr const char* PortChoices[4] = {"Port szeregowy COM1", "Port szeregowy COM2",
                                               "Port szeregowy COM3", "Port szeregowy COM4"};

// Edit dialog groups and field labels.
inline constexpr const char* AddressGroup = "Adres";
inline constexpr const char* CurrentGroup = "Aktualne dane";
inline constexpr const char* HexLabel = "HEX";
inline constexpr const char* AsciiLabel = "ASCII";
inline constexpr const char* NewGroup = "Nowe dane";
inline constexpr const char* KlawiszSet = "Wpisz";

// Fill dialog.
inline constexpr const char* FillDataGroup = "Dane";
inline constexpr const char* FillStartGroup = "Od adresu";
inline constexpr const char* FillStopGroup = "Do adresu";
inline constexpr const char* KlawiszFill = "Wypełniaj";

// Load dialog.
inline constexpr const char* FileNameGroup = "Nazwa pliku";
inline constexpr const char* InputStartGroup = "Odczyt od adresu";
inline constexpr const char* InputStopGroup = "Odczyt do adresu";
inline constexpr const char* DataSizeGroup = "Ilość danych";
inline constexpr const char* DecLabel = "DEC";
inline constexpr const char* BufferOffsetGroup = "Offset bufora";
inline constexpr const char* RadioBank0 = "Bank 0";
inline constexpr const char* RadioBank1 = "Bank 1";
inline constexpr const char* ClearBuff = "Wyczyść bufor";
inline constexpr const char* Button2 = "Domyślne";
inline constexpr const char* OKBtn = "OK";
inline constexpr const char* Button1 = "Cancel";
// The kind of the file read, as the load dialog shows it.
inline constexpr const char* FileTypeHex = "HEX";
inline constexpr const char* FileTypeBin = "BIN";

// About box: five short lines beside the picture on what the program is and
// how this copy was built (Qt's version and the build date are filled in
// when the box is created), then the line under the rule.
inline constexpr const char* AboutLines[2] = {
    "Programator ISP",
    "układów Winbond 8051",
};
inline constexpr const char* AboutQtLine = "Qt %1, C++20";
inline constexpr const char* AboutBuiltLine = "Kompilacja:";
inline constexpr const char* AboutFootLeft = "także: yelkisp-cli";
inline constexpr const char* AboutFootRight = "RS-232, 9600 bodów, 8N1";

}  // namespace yelk::caption
