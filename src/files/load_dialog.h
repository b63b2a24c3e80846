#pragma once
// The load dialog "Odczyt": the second stage of the open command. It shows
// the file read and lets the user choose which staged range goes where in the
// image, whether the image is erased first and, for the 128 KiB chip, which
// bank receives it. Modal, with OK, Cancel and "Domyślne"; the open command
// does the copy.
#include <QDialog>
#include <cstdint>

#include "files/load_copy.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace yelk {

class HexFieldRule;
class SpinButton;
class TFormularz;

class TLoadDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TLoadDialog(TFormularz* owner);

  // What the open command reads after OK.
  LoadChoice Choice() const;

  // Handlers.
  void FormCreate();
  void FormActivate();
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

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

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
  void Step(QLineEdit* field, const HexFieldRule* rule, std::uint32_t limit, bool up);

  TFormularz* m_main;
  HexFieldRule* m_start = nullptr;
  HexFieldRule* m_stop = nullptr;
  HexFieldRule* m_offset = nullptr;
};

}  // namespace yelk
