/*
 * Decodes title and text as UTF-8, then blocks in a nested event loop until closed.
 */
#include "shell/show_message.h"

#include <QMessageBox>

#include "common/texts.h"

namespace yelk {

void ShowMessage(QWidget* parent, const char* text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(text::AppTitle), QString::fromUtf8(text),
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace yelk
