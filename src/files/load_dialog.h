// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load dialog "Odczyt": the second stage of the open command. It shows
// the file read and lets the user choose which staged range goes where in the
// image, whether the image is erased first and, for the 128 KiB chip, which
// bank receives it. Modal, with OK, Cancel and "Domyślne"; the open command
// does the copy.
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

  // Handlers.
  void FormCreate();
  void FormActivate() override;
  void InputStartChange();
  void InputStopChange();
  void BufferOffsetChange();
  void ObliczRozmiar();
  void Button2Click();
  void SpeedButton1MouseDown();
  void SpeedButton2MouseDown();
  void SpeedButton3MouseDown();
  void SpeedButton4MouseDown();
  void SpeedButton5MouseDown();
  void SpeedButton6MouseDown();

  QLineEdit* FileName = nullptr;
  QLabel* FileType = nullptr;
  QLineEdit* InputStart = nullptr;
  QLineEdit* InputStop = nullptr;
  QLineEdit* DataSize = nullptr;
  QLineEdit* BufferOffset = nullptr;
  SpinButton* SpeedButton1 = nullptr;  // start up
  SpinButton* SpeedButton2 = nullptr;  // start down
  SpinButton* SpeedButton3 = nullptr;  // stop up
  SpinButton* SpeedButton4 = nullptr;  // stop down
  SpinButton* SpeedButton5 = nullptr;  // offset up
  SpinButton* SpeedButton6 = nullptr;  // offset down
  QRadioButton* RadioBank0 = nullptr;
  QRadioButton* RadioBank1 = nullptr;
  QCheckBox* ClearBuff = nullptr;
  QPushButton* Button2 = nullptr;  // "Domyślne"
  QPushButton* OKBtn = nullptr;
  QPushButton* Button1 = nullptr;  // "Cancel"

  std::uint32_t LoadLimit = 0;  // the last staged address
  std::uint32_t StartValue = 0;
  std::uint32_t StopValue = 0;
  std::uint32_t OffsetValue = 0;
  std::int32_t SizeValue = 0;

 private:
  QWidget* CreateFileGroup();
  QWidget* CreateRangeRow();
  QWidget* CreateOffsetRow();
  QLayout* CreateButtonRow();
  void ConnectHandlers();
  std::uint32_t OffsetLimit() const;
  bool NothingStaged() const;
  void SetDefaultTexts();
  void UpdateOk();

  LoadChoice Choice() const;

  const MemoryImage& m_image;
  std::uint32_t m_dataLength = 0;  // of the file being asked about
  HexFieldRule* m_start = nullptr;
  HexFieldRule* m_stop = nullptr;
  HexFieldRule* m_offset = nullptr;
};

}  // namespace yelk
