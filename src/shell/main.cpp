// Yelk ISP, the GUI program.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "common/texts.h"
#include "shell/main_window.h"
#include "shell/startup_clock.h"
#include "shell/windows.h"

namespace {

// The event loop lets no exception through; one that escapes start-up or a
// handler is shown here, and the program ends with 0 all the same.
void ShowError(const char* what) {
  QMessageBox::critical(nullptr, QString::fromUtf8(yelk::text::AppTitle), QString::fromLocal8Bit(what));
}

}  // namespace

int main(int argc, char* argv[]) {
  yelk::StartStartupClock();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(yelk::text::AppTitle));
  try {
    yelk::TFormularz window;
    yelk::Formularz = &window;
    window.show();
    yelk::CreateSecondaryWindows(&window);
    app.exec();
    yelk::ForgetSecondaryWindows();
    yelk::Formularz = nullptr;
  } catch (const std::exception& error) {
    ShowError(error.what());
  }
  return 0;
}
