#pragma once
// The program's windows: one instance of each for the whole run. main()
// creates the main window, then the six others, hidden, in this order.
#include <QWidget>

namespace yelk {

class TEditDialog;
class TFillDialog;
class TLoadDialog;
class TSerialDialog;
class TDeviceDialog;
class TAboutBox;
class TFormularz;

extern TEditDialog* EditDialog;
extern TFillDialog* FillDialog;
extern TLoadDialog* LoadDialog;
extern TSerialDialog* SerialDialog;
extern TDeviceDialog* DeviceDialog;
extern TAboutBox* AboutBox;

// Creates the six secondary windows, hidden, owned by `owner` (the main
// window), and sets the instances above.
void CreateSecondaryWindows(TFormularz* owner);
// Forgets the instances; the windows go with their owner.
void ForgetSecondaryWindows();

}  // namespace yelk
