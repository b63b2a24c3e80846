#pragma once
// The operation engine's view in the main window: the message line
// Komunikat, the progress bar Progress, message boxes and the hex grid.
#include "link/engine_seams.h"

namespace yelk {

class TFormularz;

class WindowEngineView : public EngineView {
 public:
  explicit WindowEngineView(TFormularz& window) : m_window(window) {}

  void SetMessage(const std::string& text) override;
  void SetProgress(int position) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void RefreshGrid() override;

 private:
  TFormularz& m_window;
};

}  // namespace yelk
