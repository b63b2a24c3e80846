// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load dialog "Odczyt": the second stage of the open command. It shows
// the file read and lets the user choose which staged range goes where in the
// image, whether the image is erased first and, for the 128 KiB chip, which
// bank receives it. Modal, with OK, Cancel and "Domyślne"; the open command
// does the copy.
//
// Its parts are found by their object names: FileName, FileType, InputStart
// with SpeedButton1 (up) and SpeedButton2 (down), InputStop with SpeedButton3
// and SpeedButton4, DataSize, BufferOffset with SpeedButton5 and
// SpeedButton6, RadioBank0, RadioBank1, ClearBuff, Button2 ("Domyślne"),
// OKBtn, Button1 ("Cancel").
#include <cstdint>
#include <optional>

#include "files/file_kind.h"
#include "files/load_copy.h"
#include "image/memory_image.h"
#include "ui/activated_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace yelk {

class HexFieldRule;
class SpinButton;

class TLoadDialog : public ActivatedDialog {
  Q_OBJECT

 public:
  // The dialog takes its limits from the staged file and from `image`'s chip.
  TLoadDialog(const MemoryImage& image, QWidget* owner);

  // Shows the file `path` of `kind`, read into `file`, and asks modally what
  // of it to load: the choice after OK, none after Cancel or closing.
  std::optional<LoadChoice> Ask(const QString& path, FileKind kind, const StagedFile& file);

  // What the buttons do, as a press or click runs it.
  void StepStartUp();      // SpeedButton1
  void StepStartDown();    // SpeedButton2
  void StepStopUp();       // SpeedButton3
  void StepStopDown();     // SpeedButton4
  void StepOffsetUp();     // SpeedButton5
  void StepOffsetDown();   // SpeedButton6
  void RestoreDefaults();  // Button2, "Domyślne"

 protected:
  void FormActivate() override;

 private:
  QWidget* CreateFileGroup();
  QWidget* CreateRangeRow();
  QWidget* CreateOffsetRow();
  QLayout* CreateButtonRow();
  void ConnectHandlers();
  void FormCreate();
  void StartChanged();
  void StopChanged();
  void OffsetChanged();
  void ShowSize();
  std::uint32_t OffsetLimit() const;
  bool NothingStaged() const;
  void SetDefaultTexts();
  void UpdateOk();

  LoadChoice Choice() const;

  const MemoryImage& m_image;
  std::uint32_t m_dataLength = 0;  // of the file being asked about
  std::uint32_t m_loadLimit = 0;   // the last staged address
  std::uint32_t m_startValue = 0;
  std::uint32_t m_stopValue = 0;
  std::uint32_t m_offsetValue = 0;
  std::int32_t m_sizeValue = 0;

  QLineEdit* m_fileName = nullptr;
  QLabel* m_fileType = nullptr;
  QLineEdit* m_startField = nullptr;
  QLineEdit* m_stopField = nullptr;
  QLineEdit* m_sizeField = nullptr;
  QLineEdit* m_offsetField = nullptr;
  SpinButton* m_startUp = nullptr;
  SpinButton* m_startDown = nullptr;
  SpinButton* m_stopUp = nullptr;
  SpinButton* m_stopDown = nullptr;
  SpinButton* m_offsetUp = nullptr;
  SpinButton* m_offsetDown = nullptr;
  QRadioButton* m_bank0 = nullptr;
  QRadioButton* m_bank1 = nullptr;
  QCheckBox* m_clearFirst = nullptr;
  QPushButton* m_defaults = nullptr;  // "Domyślne"
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  HexFieldRule* m_start = nullptr;
  HexFieldRule* m_stop = nullptr;
  HexFieldRule* m_offset = nullptr;
};

}  // namespace yelk
