#include "image/fill_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/dialog_fields.h"
#include "ui/hex_field_rule.h"
#include "ui/spin_button.h"
#include "image/windows1250.h"
#include "common/captions.h"
#include "shell/main_window.h"
#include "ui/window_font.h"

namespace yelk {

TFillDialog::TFillDialog(TFormularz* owner) : QDialog(owner), m_main(owner) {
  setObjectName(QStringLiteral("FillDialog"));
  setWindowTitle(QString::fromUtf8(caption::FillDialog));
  setFont(WindowFont());
  CreateControls();
  SetDialogFrame(this, true);
  ConnectHandlers();
  FormCreate();
  move(FillDialogPosition);
}

void TFillDialog::CreateControls() {
  auto* data = new QGroupBox(QString::fromUtf8(caption::FillDataGroup));
  auto* dataGrid = new QGridLayout(data);
  FillDataHex = AddField(dataGrid, 0, "FillDataHex", 2, caption::HexLabel);
  FillDataAscii = AddField(dataGrid, 1, "FillDataAscii", 1, caption::AsciiLabel);

  auto* start = new QGroupBox(QString::fromUtf8(caption::FillStartGroup));
  auto* startGrid = new QGridLayout(start);
  FillStart = AddField(startGrid, 0, "FillStart", 5, caption::HexLabel);
  const SpinPair startSpin = AddSpinPair(startGrid, 0, "SpeedButton1", "SpeedButton2");
  SpeedButton1 = startSpin.up;
  SpeedButton2 = startSpin.down;

  auto* stop = new QGroupBox(QString::fromUtf8(caption::FillStopGroup));
  auto* stopGrid = new QGridLayout(stop);
  FillStop = AddField(stopGrid, 0, "FillStop", 5, caption::HexLabel);
  const SpinPair stopSpin = AddSpinPair(stopGrid, 0, "SpeedButton3", "SpeedButton4");
  SpeedButton3 = stopSpin.up;
  SpeedButton4 = stopSpin.down;

  KlawiszFill = new QPushButton(QString::fromUtf8(caption::KlawiszFill));
  KlawiszFill->setObjectName(QStringLiteral("KlawiszFill"));
  KlawiszFill->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(KlawiszFill);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(data);
  layout->addWidget(start);
  layout->addWidget(stop);
  layout->addLayout(buttons);
}

void TFillDialog::ConnectHandlers() {
  const auto lastAddress = [this] { return m_main->Image.LastAddress; };
  m_data = new HexFieldRule(FillDataHex, [] { return 0xFFu; }, [this] { FillDataHexChange(); });
  m_start = new HexFieldRule(FillStart, lastAddress, [this] { FillStartChange(); });
  m_stop = new HexFieldRule(FillStop, lastAddress, [this] { FillStopChange(); });
  connect(FillDataAscii, &QLineEdit::textChanged, this, &TFillDialog::FillDataAsciiChange);
  connect(SpeedButton1, &SpinButton::MouseDown, this, &TFillDialog::SpeedButton1MouseDown);
  connect(SpeedButton2, &SpinButton::MouseDown, this, &TFillDialog::SpeedButton2MouseDown);
  connect(SpeedButton3, &SpinButton::MouseDown, this, &TFillDialog::SpeedButton3MouseDown);
  connect(SpeedButton4, &SpinButton::MouseDown, this, &TFillDialog::SpeedButton4MouseDown);
  connect(KlawiszFill, &QPushButton::clicked, this, &TFillDialog::KlawiszFillClick);
}

void TFillDialog::FormCreate() {
  ConvertTypingToUpperCase(FillDataHex);
  ConvertTypingToUpperCase(FillStart);
  ConvertTypingToUpperCase(FillStop);
  FillDataHex->setText(QStringLiteral("FF"));
  FillStart->setText(AddressText(0));
}

void TFillDialog::FormActivate() { FillStop->setText(AddressText(m_main->Image.LastAddress)); }

void TFillDialog::DeviceChanged() { FillStop->setText(AddressText(m_main->Image.LastAddress)); }

void TFillDialog::FillDataHexChange() {
  if (FillDataHex->text().isEmpty()) {
    KlawiszFill->setEnabled(false);
    FillDataAscii->clear();
    return;
  }
  FillDataAscii->setText(ByteAsChar(std::uint8_t(m_data->Value())));
  KlawiszFill->setEnabled(true);
}

// Only a character the user typed sets the value; emptying the character
// field leaves the value and the button as they are.
void TFillDialog::FillDataAsciiChange() {
  const QString text = FillDataAscii->text();
  if (text.isEmpty() || !FillDataAscii->isModified()) return;
  const std::optional<std::uint8_t> code = Windows1250Byte(text[0]);
  if (code) {
    FillDataHex->setText(ByteText(*code));
    return;
  }
  // A character no byte stands for: show the value's own character again.
  FillDataAscii->setText(FillDataHex->text().isEmpty() ? QString() : ByteAsChar(std::uint8_t(m_data->Value())));
}

void TFillDialog::SpeedButton1MouseDown() { Step(FillStart, m_start, true); }
void TFillDialog::SpeedButton2MouseDown() { Step(FillStart, m_start, false); }
void TFillDialog::SpeedButton3MouseDown() { Step(FillStop, m_stop, true); }
void TFillDialog::SpeedButton4MouseDown() { Step(FillStop, m_stop, false); }

void TFillDialog::Step(QLineEdit* field, const HexFieldRule* rule, bool up) {
  std::uint32_t value = rule->Value();
  if (up && value < m_main->Image.LastAddress) ++value;
  if (!up && value > 0) --value;
  field->setText(AddressText(value));
}

void TFillDialog::KlawiszFillClick() {
  const std::uint32_t start = m_start->Value();
  // An emptied field keeps its last accepted value, which a chip change may
  // have left above the chip: the fill never passes LastAddress.
  const std::uint32_t stop = std::min(m_stop->Value(), m_main->Image.LastAddress);
  const auto value = std::uint8_t(m_data->Value());
  if (start <= stop) {
    std::fill(m_main->Image.Buffer.begin() + start, m_main->Image.Buffer.begin() + stop + 1, value);
    m_main->RefreshGridRange(start, stop);
  }
  m_main->SumaCRC();
}

bool TFillDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

void TFillDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ActivateOnShow(this);
}

void TFillDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  ReturnActivationToOwner(this);
}

}  // namespace yelk
