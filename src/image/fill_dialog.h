#pragma once
// The fill dialog "Wypełnianie": writes one value over an address range of
// the image with "Wypełniaj". Modeless and always on top; closing it only
// hides it. It keeps no state besides its fields.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;

namespace yelk {

class HexFieldRule;
class SpinButton;
class TFormularz;

class TFillDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFillDialog(TFormularz* owner);

  // The chip changed: the stop field takes the new LastAddress.
  void DeviceChanged();

  // Handlers.
  void FormCreate();
  void FormActivate();
  void FillDataHexChange();
  void FillDataAsciiChange();
  void FillStartChange() {}  // an accepted address needs nothing more
  void FillStopChange() {}
  void SpeedButton1MouseDown();
  void SpeedButton2MouseDown();
  void SpeedButton3MouseDown();
  void SpeedButton4MouseDown();
  void KlawiszFillClick();

  QLineEdit* FillDataHex = nullptr;
  QLineEdit* FillDataAscii = nullptr;
  QLineEdit* FillStart = nullptr;
  SpinButton* SpeedButton1 = nullptr;  // start up
  SpinButton* SpeedButton2 = nullptr;  // start down
  QLineEdit* FillStop = nullptr;
  SpinButton* SpeedButton3 = nullptr;  // stop up
  SpinButton* SpeedButton4 = nullptr;  // stop down
  QPushButton* KlawiszFill = nullptr;  // "Wypełniaj"

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void Step(QLineEdit* field, const HexFieldRule* rule, bool up);

  TFormularz* m_main;
  HexFieldRule* m_data = nullptr;
  HexFieldRule* m_start = nullptr;
  HexFieldRule* m_stop = nullptr;
};

}  // namespace yelk
