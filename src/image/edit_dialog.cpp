#include "image/edit_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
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

TEditDialog::TEditDialog(TFormularz* owner) : QDialog(owner), m_main(owner) {
  setObjectName(QStringLiteral("EditDialog"));
  setWindowTitle(QString::fromUtf8(caption::EditDialog));
  setFont(WindowFont());
  CreateControls();
  SetDialogFrame(this, true);
  ConnectHandlers();
  FormCreate();
  move(EditDialogPosition);
}

void TEditDialog::CreateControls() {
  auto* address = new QGroupBox(QString::fromUtf8(caption::AddressGroup));
  auto* addressGrid = new QGridLayout(address);
  AdresEdit = AddField(addressGrid, 0, "AdresEdit", 5, caption::HexLabel);
  const SpinPair spin = AddSpinPair(addressGrid, 0, "SpeedButton1", "SpeedButton2");
  SpeedButton1 = spin.up;
  SpeedButton2 = spin.down;

  auto* current = new QGroupBox(QString::fromUtf8(caption::CurrentGroup));
  auto* currentGrid = new QGridLayout(current);
  CurrentEdit = AddField(currentGrid, 0, "CurrentEdit", 2, caption::HexLabel);
  CurrentAscii = AddField(currentGrid, 1, "CurrentAscii", 1, caption::AsciiLabel);
  CurrentEdit->setReadOnly(true);
  CurrentAscii->setReadOnly(true);

  auto* fresh = new QGroupBox(QString::fromUtf8(caption::NewGroup));
  auto* freshGrid = new QGridLayout(fresh);
  NewEdit = AddField(freshGrid, 0, "NewEdit", 2, caption::HexLabel);
  NewAscii = AddField(freshGrid, 1, "NewAscii", 1, caption::AsciiLabel);

  KlawiszSet = new QPushButton(QString::fromUtf8(caption::KlawiszSet));
  KlawiszSet->setObjectName(QStringLiteral("KlawiszSet"));
  KlawiszSet->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(KlawiszSet);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(address);
  layout->addWidget(current);
  layout->addWidget(fresh);
  layout->addLayout(buttons);
}

void TEditDialog::ConnectHandlers() {
  const auto lastAddress = [this] { return m_main->Image.LastAddress; };
  m_address = new HexFieldRule(AdresEdit, lastAddress, [this] { AdresEditChange(); });
  m_new = new HexFieldRule(NewEdit, [] { return 0xFFu; }, [this] { NewEditChange(); });
  connect(NewAscii, &QLineEdit::textChanged, this, &TEditDialog::NewAsciiChange);
  connect(SpeedButton1, &SpinButton::MouseDown, this, &TEditDialog::SpeedButton1MouseDown);
  connect(SpeedButton2, &SpinButton::MouseDown, this, &TEditDialog::SpeedButton2MouseDown);
  connect(KlawiszSet, &QPushButton::clicked, this, &TEditDialog::KlawiszSetClick);
}

void TEditDialog::FormCreate() {
  ConvertTypingToUpperCase(AdresEdit);
  ConvertTypingToUpperCase(NewEdit);
  NewEdit->setText(QStringLiteral("FF"));
}

void TEditDialog::FormActivate() {
  const QModelIndex cell = m_main->Tablica->currentIndex();
  std::uint32_t candidate = 0;
  if (cell.isValid()) candidate = std::uint32_t(cell.row()) * 16 + std::uint32_t(std::max(cell.column(), 1) - 1);
  // The character column names the first byte of the next row, which for the
  // last row lies past the chip. Rejecting it would show a message whose
  // closing activates the dialog again, with the same candidate, without end:
  // such a candidate comes back to the chip's last byte instead.
  candidate = std::min(candidate, m_main->Image.LastAddress);
  AdresEdit->setText(AddressText(candidate));
  ShowCurrentByte(QStringLiteral("."));
  if (NewEdit->text().isEmpty()) NewEdit->setText(CurrentEdit->text());
}

void TEditDialog::AdresEditChange() {
  EditAddress = m_address->Value();
  ShowCurrentByte(QString());
}

// The current byte in hex and as a character; `zeroText` stands for 0x00.
void TEditDialog::ShowCurrentByte(QString zeroText) {
  const std::uint8_t byte = m_main->Image.Buffer[EditAddress];
  CurrentEdit->setText(ByteText(byte));
  CurrentAscii->setText(byte == 0 ? zeroText : QString(Windows1250Char(byte)));
}

void TEditDialog::NewEditChange() {
  if (NewEdit->text().isEmpty()) {
    KlawiszSet->setEnabled(false);
    NewAscii->clear();
    return;
  }
  NewAscii->setText(ByteAsChar(std::uint8_t(m_new->Value())));
  KlawiszSet->setEnabled(true);
}

// Only the user's typing writes back into the hex field; what the program
// writes here came from the hex field, so the two cannot drive each other.
void TEditDialog::NewAsciiChange() {
  const QString text = NewAscii->text();
  if (text.isEmpty()) {
    NewEdit->clear();
    return;
  }
  if (!NewAscii->isModified()) return;
  const std::optional<std::uint8_t> code = Windows1250Byte(text[0]);
  if (code) {
    NewEdit->setText(ByteText(*code));
    return;
  }
  // A character no byte stands for: show the value's own character again.
  NewAscii->setText(NewEdit->text().isEmpty() ? QString() : ByteAsChar(std::uint8_t(m_new->Value())));
}

void TEditDialog::SpeedButton1MouseDown() { StepAddress(true); }

void TEditDialog::SpeedButton2MouseDown() { StepAddress(false); }

// One step within 0..LastAddress, written back in five digits even at a limit.
void TEditDialog::StepAddress(bool up) {
  std::uint32_t value = m_address->Value();
  if (up && value < m_main->Image.LastAddress) ++value;
  if (!up && value > 0) --value;
  AdresEdit->setText(AddressText(value));
}

void TEditDialog::KlawiszSetClick() {
  const auto value = std::uint8_t(m_new->Value());
  m_main->Image.Buffer[EditAddress] = value;
  m_main->RefreshGridRange(EditAddress, EditAddress);
  m_main->SumaCRC();
  ShowCurrentByte(QString());
  NewEdit->setText(ByteText(value));
}

void TEditDialog::DeviceChanged() {
  if (m_address->Value() > m_main->Image.LastAddress) AdresEdit->setText(AddressText(m_main->Image.LastAddress));
}

bool TEditDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

void TEditDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ActivateOnShow(this);
}

void TEditDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  ReturnActivationToOwner(this);
}

}  // namespace yelk
