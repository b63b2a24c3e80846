// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <iterator>
#include <vector>

#include "common/captions.h"
#include "common/texts.h"
#include "link/port_binding.h"
#include "link/port_naming.h"
#include "link/port_state_text.h"
#include "link/port_survey.h"
#include "link/serial_devices.h"

namespace yelk {

namespace {

// Builds the port dialog's rows and keeps the user's device bindings. PlaceRows runs once, at
// construction; each Ask then refills the lists, runs the dialog and stores changed bindings only
// after OK. Each list entry carries its device path as item data, with an empty string for the
// default device, and both the state label and the stored binding are worked out from that data.
// Row n - 1 of m_rows belongs to port n throughout.
QString RowName(unsigned n, const char* part) { return QStringLiteral("com%1%2").arg(n).arg(QLatin1String(part)); }

// "FTDI FT232R USB UART — /dev/serial/by-id/usb-FTDI_…", or the path alone.
QString DeviceCaption(const SerialDevice& device) {
  // If only one of the two is known, the join leaves a stray space, which trimmed() removes.
  const QString name = QStringList{device.maker, device.model}.join(QLatin1Char(' ')).trimmed();
  return name.isEmpty() ? device.path : name + QStringLiteral(" — ") + device.path;
}

// com1check..com4check, one radio button a port.
std::vector<ChoiceDialog::Choice> PortButtons() {
  static_assert(std::size(caption::PortChoices) == PortCount, "one caption a COM port");
  std::vector<ChoiceDialog::Choice> buttons;
  for (unsigned n = FirstPortNum; n <= LastPortNum; ++n)
    buttons.push_back({RowName(n, "check"), caption::PortChoices[n - 1]});
  return buttons;
}

}  // namespace

TSerialDialog::TSerialDialog(QWidget* parent)
    : ChoiceDialog(parent, "SerialDialog", caption::SerialDialog, PortButtons()) {
  PlaceRows();
}

// Each radio button gets its device list and the device's state on its row.
void TSerialDialog::PlaceRows() {
  // Relies on the first item of the frame's row being the layout that holds the radio buttons.
  QLayout* column = FrameRow()->itemAt(0)->layout();
  auto* grid = new QGridLayout;
  for (unsigned n = FirstPortNum; n <= LastPortNum; ++n) {
    PortRow& row = m_rows[n - 1];
    row.device = new QComboBox;
    row.device->setObjectName(RowName(n, "device"));
    row.device->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row.state = new QLabel;
    row.state->setObjectName(RowName(n, "state"));
    QRadioButton* radio = Button(n);
    // Only takes the button out of the old layout; the widget itself lives on and moves to the
    // grid.
    column->removeWidget(radio);
    const int line = int(n - 1);
    grid->addWidget(radio, line, 0);
    grid->addWidget(row.device, line, 1);
    grid->addWidget(row.state, line, 2);
    connect(row.device, &QComboBox::currentIndexChanged, this, [this, n] { ShowState(n); });
  }
  FrameRow()->insertLayout(0, grid);
}

std::optional<std::uint8_t> TSerialDialog::Ask(unsigned current) {
  CheckChoice(current);
  ListDevices();
  if (exec() != QDialog::Accepted) return std::nullopt;
  KeepBindings();
  // With nothing checked, m_chosen keeps its value: after an earlier OK on COM3, this returns 3.
  // `current` is never stored, so it plays no part here.
  if (const unsigned checked = CheckedChoice()) m_chosen = std::uint8_t(checked);
  return m_chosen;
}

// Devices come and go between showings: listed afresh each time.
void TSerialDialog::ListDevices() {
  const std::vector<SerialDevice> devices = FindSerialDevices();
  for (unsigned n = FirstPortNum; n <= LastPortNum; ++n) {
    QComboBox* list = m_rows[n - 1].device;
    const QSignalBlocker quiet(list);
    list->clear();
    const PortDevice port = ResolvePort(n);
    if (port.source == PortSource::Environment) {
      list->addItem(QString::fromUtf8(text::PortDeviceFromVariable).arg(PortVariable(n), port.device), port.device);
      list->setEnabled(false);
    } else if (port.source == PortSource::Unknown) {
      // Nothing can be bound in a configuration that cannot be read.
      list->addItem(QString::fromUtf8(text::PortDeviceUnknown), QString());
      list->setEnabled(false);
    } else {
      list->setEnabled(true);
      list->addItem(QString::fromUtf8(text::PortDeviceDefault).arg(DefaultDevice(n)), QString());
      for (const SerialDevice& device : devices) list->addItem(DeviceCaption(device), device.path);
      // A bound adapter that is unplugged now stays bound until changed.
      const QString bound = port.source == PortSource::Binding ? port.device : QString();
      if (!bound.isEmpty() && list->findData(bound) < 0)
        list->addItem(QString::fromUtf8(text::PortDeviceNotFound).arg(bound), bound);
      list->setCurrentIndex(std::max(0, list->findData(bound)));
    }
    ShowState(n, port.source == PortSource::Unknown);
  }
}

// The state of the device the list shows now (the default's when unbound;
// none when the binding is not known).
void TSerialDialog::ShowState(unsigned n, bool unknown) {
  const PortRow& row = m_rows[n - 1];
  if (unknown) {
    row.state->setText(QString());
    row.state->setToolTip(QString::fromUtf8(text::PortWhyBindingUnknown));
    return;
  }
  QString device = row.device->currentData().toString();
  if (device.isEmpty()) device = DefaultDevice(n);
  row.state->setText(DeviceStateText(SurveyDevice(device)));
  row.state->setToolTip(device);
}

void TSerialDialog::KeepBindings() {
  for (unsigned n = FirstPortNum; n <= LastPortNum; ++n) {
    const QComboBox* list = m_rows[n - 1].device;
    if (!list->isEnabled()) continue;  // the environment decides this one
    const QString chosen = list->currentData().toString();
    // Only a changed choice is written. An empty `chosen` means that the default entry was picked.
    if (chosen != BoundDevice(n)) BindPort(n, chosen);
  }
}

}  // namespace yelk
