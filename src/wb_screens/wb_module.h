#pragma once

#include "wb_screens/wb_loading.h"

namespace aero {

// How the module starts: with the loading calculation (main menu item 2, and
// "Calculate weight and balance" of the planning dialog) or at its menu.
enum class WbStart { kCalculation, kMenu };

// The weight and balance module, entered from the main menu or the planning dialog:
// unless it is already the current module, the loading values are reset and
// DataChanged cleared; then it starts as `start` says and its menu runs until "9".
void EnterWbModule(const WbWork& w, WbStart start);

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
