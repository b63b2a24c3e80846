#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "common/texts.h"

namespace yelk {

namespace {

void Show(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QString::fromUtf8(text::AppTitle), text, QMessageBox::Ok, QApplication::activeWindow());
  box.setObjectName(QStringLiteral("MessageBox"));
  box.exec();
}

}  // namespace

void ShowMessage(const QString& text) { Show(QMessageBox::NoIcon, text); }

void ShowErrorBox(const QString& text) { Show(QMessageBox::Critical, text); }

}  // namespace yelk
