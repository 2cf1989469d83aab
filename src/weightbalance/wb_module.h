#pragma once

namespace aero {

struct Program;

// Reads ACWTBAL.ASB at start-up (the missing-file box when it is not there).
void LoadWbFile(Program& prog);
// The weight and balance module, entered from the main menu or the planning dialog:
// unless it is already the current module, the loading values are reset and
// DataChanged cleared; then the menu runs until "9".
void EnterWbModule(Program& prog);

// The screens of the module.
void WbMenu(Program& prog);
void AddOrChangeWb(Program& prog);
// Reads the 17 numbers of slot k on the record form; sets DataChanged.
void EnterWbData(Program& prog, int k);
void DeleteWb(Program& prog);
// The two boxes and all labels of the record form.
void ShowWbForm(Program& prog);
// The 17 numbers of slot k to 0.
void ClearWbNumbers(Program& prog, int k);
// The numbered registrations, five a column on rows 10 to 14.
void ShowWbPicklist(Program& prog);

}  // namespace aero
