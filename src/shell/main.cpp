// Yelk ISP, the GUI program.
#include <QApplication>
#include <exception>

#include "common/texts.h"
#include "shell/main_window.h"
#include "shell/startup_clock.h"
#include "ui/message_box.h"

int main(int argc, char* argv[]) {
  yelk::StartStartupClock();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(yelk::text::AppTitle));
  // The event loop lets no exception through; one that escapes start-up or a
  // handler is shown in the error box, and the program ends with 0 all the
  // same.
  try {
    yelk::TFormularz window;
    window.show();
    app.exec();
  } catch (const std::exception& error) {
    yelk::ShowErrorBox(QString::fromLocal8Bit(error.what()));
  }
  return 0;
}
