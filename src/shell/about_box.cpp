// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_box.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include "common/texts.h"
#include "shell/about_picture.h"
#include "common/captions.h"
#include "ui/window_font.h"

namespace yelk {

namespace {

// Builds the dialog around a single panel that paints its own bevels and white ground. The
// constructor fixes the window and panel sizes, then FillPanel adds the title, the lines from
// MakerLines, a rule, two foot labels and the picture. There is no layout manager: children sit at
// pixel positions relative to the panel, so a changed size or an added line has to be fitted in by
// hand.
constexpr QSize ClientSize(370, 173);
constexpr QRect PanelRect(8, 6, 353, 161);

// The white panel: a lowered outer bevel around a raised inner one.
class AboutPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect r = rect();
    qDrawShadePanel(&p, r, palette(), true, 1);
    // Each step goes one pixel further in, so the white area of the 353 x 161 panel is 349 x 157.
    qDrawShadePanel(&p, r.adjusted(1, 1, -1, -1), palette(), false, 1);
    p.fillRect(r.adjusted(2, 2, -2, -2), Qt::white);
  }
};

QLabel* AddLabel(QWidget* parent, const QString& text, QRect geometry, Qt::Alignment align = Qt::AlignLeft) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

QStringList MakerLines() {
  QStringList lines;
  for (const char* line : caption::AboutLines) lines << QString::fromUtf8(line);
  lines << QString::fromUtf8(caption::AboutQtLine).arg(QString::fromLatin1(qVersion()));
  // The compiler sets __DATE__ when it compiles this source file, so a build that reuses its
  // object file keeps the earlier date.
  lines << QString::fromUtf8(caption::AboutBuiltLine) << QString::fromLatin1(__DATE__);
  return lines;
}

void FillPanel(QWidget* panel) {
  QLabel* title = AddLabel(panel, QString::fromUtf8(text::AboutVersion), QRect(8, 4, 130, 16));
  QFont bold = title->font();
  bold.setBold(true);
  bold.setUnderline(true);
  title->setFont(bold);

  const QStringList lines = MakerLines();
  // Row i starts at 28 + 15 * i. The sixth row ends at 118, above the rule at 128; a seventh would
  // end at 133 and cross it. MakerLines adds three rows itself, which leaves room for three in
  // AboutLines.
  for (int i = 0; i < lines.size(); ++i) AddLabel(panel, lines[i], QRect(8, 28 + 15 * i, 130, 15));

  auto* rule = new QFrame(panel);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(6, 128, PanelRect.width() - 12, 2);

  AddLabel(panel, QString::fromUtf8(caption::AboutFootLeft), QRect(8, 136, 160, 16));
  AddLabel(panel, QString::fromUtf8(caption::AboutFootRight), QRect(170, 136, 175, 16), Qt::AlignRight);

  auto* picture = new AboutPicture(panel);
  // The left edge comes to 353 - 209 - 6 = 138, just where the 130-pixel labels starting at 8 end.
  picture->move(PanelRect.width() - picture->width() - 6, 20);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QString::fromUtf8(caption::AboutBox));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFont(WindowFont());
  setFixedSize(ClientSize);

  auto* panel = new AboutPanel(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(PanelRect);
  FillPanel(panel);
}

}  // namespace yelk
