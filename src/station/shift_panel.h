// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shift beside the station's counts: its program runs per hour, their
// yield and its failures by message, the report's own charts, drawn anew as
// each chip ends; "Raport zmiany" saves the shift's report as a page or a
// PDF, "Nowa zmiana" begins a shift.
#include <QWidget>

class QChartView;
class QPushButton;

namespace yelk {

class StationShift;

class ShiftPanel : public QWidget {
  Q_OBJECT

 public:
  ShiftPanel(StationShift& shift, QWidget* parent = nullptr);

  // The shift's report to `path`: a PDF for a name ending in .pdf, else the
  // page. False, with the reason shown, when it cannot be written.
  bool SaveReport(const QString& path);
  // A locked station (--lock): its operator has neither button.
  void LockButtons();

 private:
  void ShowShift();
  void AskAndSave();
  void AskNewShift();

  StationShift& m_shift;
  QChartView* m_chips = nullptr;
  QChartView* m_yield = nullptr;
  QChartView* m_failures = nullptr;
  QPushButton* m_report = nullptr;
  QPushButton* m_newShift = nullptr;
};

}  // namespace yelk
