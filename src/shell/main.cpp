// Yelk ISP, the GUI program.
#include <QApplication>
#include <exception>

#include "common/catch_all.h"
#include "common/texts.h"
#include "shell/main_window.h"
#include "shell/startup_clock.h"
#include "ui/message_box.h"

namespace {

// The event loop lets no exception through; one that escapes start-up or a
// handler is shown here to the person at the window, then ends the program
// through RunCatchingAll, which names it on stderr and exits with 1.
int RunWindow(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(yelk::text::AppTitle));
  try {
    yelk::TFormularz window;
    window.show();
    app.exec();
  } catch (const std::exception& error) {
    yelk::ShowErrorBox(QString::fromLocal8Bit(error.what()));
    throw;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  yelk::StartStartupClock();
  return yelk::RunCatchingAll(yelk::text::GuiProgram, [&] { return RunWindow(argc, argv); });
}
