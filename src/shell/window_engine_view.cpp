#include "shell/window_engine_view.h"

#include <QLineEdit>
#include <QProgressBar>

#include "shell/main_window.h"
#include "ui/message_box.h"

namespace yelk {

void WindowEngineView::SetMessage(const std::string& text) {
  m_window.Komunikat->setText(QString::fromStdString(text));
}

void WindowEngineView::SetProgress(int position) { m_window.Progress->setValue(position); }

void WindowEngineView::ShowMessage(const std::string& text) { yelk::ShowMessage(nullptr, text.c_str()); }

void WindowEngineView::ShowError(const std::string& text) { ShowErrorBox(QString::fromStdString(text)); }

void WindowEngineView::RefreshGrid() { m_window.RefreshGrid(); }

}  // namespace yelk
