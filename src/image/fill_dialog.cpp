#include "image/fill_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/captions.h"
#include "shell/window_font.h"

namespace yelk {

TFillDialog::TFillDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FillDialog"));
  setWindowTitle(QString::fromUtf8(caption::FillDialog));
  setFont(WindowFont());
  FillStop = new QLineEdit;
  FillStop->setObjectName(QStringLiteral("FillStop"));
  FillStop->setMaxLength(5);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FillStop);
}

}  // namespace yelk
