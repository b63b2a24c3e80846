#include "shell/windows.h"

#include "files/load_dialog.h"
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "link/device_dialog.h"
#include "link/serial_dialog.h"
#include "shell/about_box.h"
#include "shell/main_window.h"

namespace yelk {

TEditDialog* EditDialog = nullptr;
TFillDialog* FillDialog = nullptr;
TLoadDialog* LoadDialog = nullptr;
TSerialDialog* SerialDialog = nullptr;
TDeviceDialog* DeviceDialog = nullptr;
TAboutBox* AboutBox = nullptr;

void CreateSecondaryWindows(TFormularz* owner) {
  EditDialog = new TEditDialog(owner);
  FillDialog = new TFillDialog(owner);
  LoadDialog = new TLoadDialog(owner);
  SerialDialog = new TSerialDialog(owner);
  DeviceDialog = new TDeviceDialog(owner);
  AboutBox = new TAboutBox(owner);
}

void ForgetSecondaryWindows() {
  EditDialog = nullptr;
  FillDialog = nullptr;
  LoadDialog = nullptr;
  SerialDialog = nullptr;
  DeviceDialog = nullptr;
  AboutBox = nullptr;
}

}  // namespace yelk
