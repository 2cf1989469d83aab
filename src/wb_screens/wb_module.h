#pragma once

#include "wb_screens/wb_loading.h"

namespace aero {

// The weight and balance module, entered from the main menu or the planning dialog:
// unless it is already the current module, the loading values are reset and
// DataChanged cleared; then the menu runs until "9".
void EnterWbModule(const WbWork& w);

// The screens of the module.
void WbMenu(const WbWork& w);
void AddOrChangeWb(const WbWork& w);
// Reads the 17 numbers of slot k on the record form; sets DataChanged.
void EnterWbData(const WbWork& w, int k);
void DeleteWb(const WbWork& w);
// The two boxes and all labels of the record form.
void ShowWbForm(const WbWork& w);
// The 17 numbers of slot k to 0.
void ClearWbNumbers(const WbWork& w, int k);
// The numbered registrations, five a column on rows 10 to 14.
void ShowWbPicklist(const WbWork& w);

}  // namespace aero
