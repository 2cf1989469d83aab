/*
 * Leads the pilot through a loading calculation: choose an aircraft, type weights, fuel and oil,
 * read the summary, then recalculate or adjust the fuel. CalculateLoading is a loop over these
 * steps and the other functions draw or read one part of a screen. Station weights and oil live in
 * prog.loading, while the fuel and the results live in prog.plan. The number of absent stations is
 * worked out once per entry and moves the lower rows up in all of them, so drawing, reading and
 * summary must use the same value.
 */
#include "weightbalance/wb_loading.h"

#include <algorithm>

#include "console/fields.h"
#include "app/program.h"
#include "util/format.h"
#include "weightbalance/wb_calc.h"

namespace aero {

namespace {

constexpr std::uint8_t kCyan = 11, kWhite = 15, kYellow = 14, kGreen = 10;
constexpr std::uint8_t kBlinkRed = 12 + 128, kBlinkWhite = 15 + 128, kPlain = 7;
// Shared by the entry screen and the summary; on both, the optional stations follow from the next
// row down.
constexpr int kPilotRow = 9;

// --- weight entry ---------------------------------------------------------

void BlankArea(Console& con, int left, int top, int right, int bottom) {
  const std::string blanks(right - left + 1, ' ');
  for (int row = top; row <= bottom; ++row) con.WriteAt(left, row, kPlain, blanks);
}

// The two boxes of the weight entry and the labels of the present stations; with
// `rec` null every station is shown (the screen before an aircraft is chosen).
void DrawWeightBox(Console& con, const WbRecord* rec, int absent) {
  // The boxes share their top and sides, so the bottom of the first becomes the line between the
  // stations and the fuel and oil rows. With two stations absent, five fill rows 10 to 14, the
  // line is at 15, fuel at 16, oil at 17 and the lower edge at 18.
  con.DrawBox(30, 7, 65, 17 - absent);
  con.DrawBox(30, 7, 65, 20 - absent);
  con.WriteAt(55, 8, kCyan, "Weight");
  con.WriteAt(35, kPilotRow, kCyan, "Pilot");
  int row = kPilotRow + 1;
  for (const OptionalStation& st : kOptionalStations) {
    // The row advances only for a station that is drawn, so the present ones close up without
    // gaps. ShowWeightValues, ReadWeights and ShowSummary count in the same way, which keeps
    // labels and values on one row.
    if (rec == nullptr || StationPresent(*rec, st)) con.WriteAt(35, row++, kCyan, st.label);
  }
  con.WriteAt(35, 18 - absent, kCyan, "Usable Fuel in Gals");
  con.WriteAt(35, 19 - absent, kCyan, "Oil in Quarts");
}

void ShowWeightValues(Program& prog, const WbRecord& rec, int absent) {
  Console& con = prog.con;
  const WbLoading& load = prog.loading;
  con.WriteRealAt(56, kPilotRow, kWhite, 5, 1, load.PilotWeight);
  int row = kPilotRow + 1;
  for (const OptionalStation& st : kOptionalStations) {
    if (StationPresent(rec, st)) con.WriteRealAt(st.col, row++, kWhite, st.width, 1, load.*st.weight);
  }
  con.WriteRealAt(55, 18 - absent, kWhite, 6, 1, prog.plan.FuelLoad);
  con.WriteRealAt(57, 19 - absent, kWhite, 4, 1, load.OilQuarts);
  con.WriteAt(35, 8, kWhite, prog.plan.LoadedRegistration);
}

// How an entry ended: go on to the summary, read the weights again, or give up the calculation.
enum class EntryEnd { kDone, kRestart, kLeave };

// Reads pilot, stations, fuel and oil. Esc on the pilot leaves the calculation;
// Esc on a later field starts the entry again with the values typed so far.
EntryEnd ReadWeights(Program& prog, const WbRecord& rec, int absent) {
  Console& con = prog.con;
  WbLoading& load = prog.loading;
  ReadRealField(con, 56, kPilotRow, 5, load.PilotWeight, 1, 0, 300);
  if (con.EscPressed) return EntryEnd::kLeave;
  int row = kPilotRow + 1;
  for (const OptionalStation& st : kOptionalStations) {
    // Skipped before row is advanced, so the next present station takes this line.
    if (!StationPresent(rec, st)) continue;
    ReadRealField(con, st.col, row++, st.width, load.*st.weight, 1, 0, st.max_weight);
    if (con.EscPressed) return EntryEnd::kRestart;
  }
  con.ShowFooter("Please enter usable fuel in gallons....");
  ReadRealField(con, 55, 18 - absent, 6, prog.plan.FuelLoad, 1, 0, 2000);
  if (con.EscPressed) return EntryEnd::kRestart;
  con.ShowFooter("Please enter oil in quarts....");
  ReadRealField(con, 57, 19 - absent, 4, load.OilQuarts, 1, 0, 99);
  if (con.EscPressed) return EntryEnd::kRestart;
  return EntryEnd::kDone;
}

// Takes the chosen record's fixed values and zeroes the absent stations.
void StartWeightEntry(Program& prog, const WbRecord& rec) {
  prog.con.ShowFooter("Please enter weight data....");
  prog.plan.LoadedRegistration = rec.Registration;
  // Kept in the plan because the fuel adjustment after the summary works from this figure.
  prog.plan.LoadedMaxGross = rec.MaxGrossWeight;
  prog.plan.LoadedRearCgLimit = rec.CgRearLimit;
  // Weights survive a return to the menu from the summary, so one typed for another aircraft could
  // still be here. Those of present stations are kept and offered again as the starting values.
  for (const OptionalStation& st : kOptionalStations) {
    if (!StationPresent(rec, st)) prog.loading.*st.weight = 0;
  }
}

// --- summary --------------------------------------------------------------

void SummaryRow(Console& con, int row, const std::string& label, double weight, double arm) {
  // An empty label leaves the text columns alone; the fuel row uses this because ShowFuelLine
  // writes its own text.
  if (!label.empty()) con.WriteAt(18, row, kCyan, label);
  con.WriteRealAt(38, row, kWhite, 6, 1, weight);
  con.WriteRealAt(48, row, kWhite, 5, 1, arm);
  con.WriteRealAt(57, row, kWhite, 7, 1, arm * weight);
}

// Finishes the fuel row begun by SummaryRow. An adjusted quantity is written separately into the
// gap of the label, so that it alone gets the blinking colour.
void ShowFuelLine(Program& prog) {
  Console& con = prog.con;
  const std::string fuel = FormatFixed(prog.plan.FuelLoad, 0, 1);
  if (prog.loading.FuelAdjusted) {
    con.WriteAt(18, 7, kCyan, "Fuel (       gals.)");
    con.WriteAt(25, 7, kBlinkWhite, fuel);
  } else {
    con.WriteAt(18, 7, kCyan, "Fuel (" + fuel + " gals.)");
  }
  // The mark holds for one summary only. It is cleared here, so whatever else depends on it must
  // be drawn earlier.
  prog.loading.FuelAdjusted = false;
}

void ShowVerdict(Console& con, const LoadingSummary& s, double max_gross) {
  con.DrawBox(16, 19, 66, 23);
  // Weight and CG are judged separately, so one line can be green while the other is red. The
  // verdicts come from ComputeLoading with its tolerances and are not worked out again from the
  // rounded figures.
  if (s.within_weight) {
    con.WriteAt(18, 20, kGreen, "Aircraft is within limits by " + FormatFixed(max_gross - s.gross_weight, 0, 1) + " lbs.");
  } else {
    con.WriteAt(18, 20, kBlinkRed,
                "Aircraft is overweight by " + FormatFixed(s.gross_weight - max_gross, 0, 1) + " lbs.");
  }
  if (!s.cg_defined) {
    con.WriteAt(18, 21, kBlinkRed, "No center of gravity: the total weight is 0.");
  } else {
    con.WriteAt(18, 21, s.within_cg ? kGreen : kBlinkRed,
                "Center of gravity is at " + FormatFixed(s.cg, 0, 1) + " inches.");
  }
  con.WriteAt(18, 22, kWhite,
              "Center of gravity limits are " + FormatFixed(s.fwd_limit, 0, 1) + " and " +
                  FormatFixed(s.rear_limit, 0, 1) + " in.");
}

void ShowSummary(Program& prog, const WbRecord& rec, int absent) {
  Console& con = prog.con;
  const WbLoading& load = prog.loading;
  const LoadingSummary s = ComputeLoading(rec, load, prog.plan.FuelLoad);
  // The results go to the plan on every summary, also after a fuel adjustment, whose next round
  // starts from this gross weight.
  prog.plan.LoadedGrossWeight = s.gross_weight;
  prog.plan.LoadedCg = s.cg;
  prog.plan.LoadedFwdCgLimit = s.fwd_limit;

  con.ShowTitle("Loading Summary");
  // Has to come before ShowFuelLine, which clears the flag.
  if (load.FuelAdjusted) {
    con.DrawBox(4, 19, 13, 23);
    con.WriteAt(5, 20, kBlinkWhite, "  Fuel");
    con.WriteAt(5, 21, kBlinkWhite, "Quantity");
    con.WriteAt(5, 22, kBlinkWhite, "Adjusted");
  }
  con.WriteAt(18, 3, kWhite, prog.plan.LoadedRegistration);
  con.WriteAt(28, 3, kCyan, "          Weight     Arm     Moment");
  con.WriteAt(18, 4, kCyan, "Item                (lbs)      (in)    (in/lb)");
  con.WriteAt(16, 5, kCyan, std::string(50, '-'));

  SummaryRow(con, 6, "Empty weight", rec.EmptyWeight, rec.EmptyWeightArm);
  SummaryRow(con, 7, "", s.fuel_weight, rec.FuelArm);
  ShowFuelLine(prog);
  SummaryRow(con, 8, "Oil (" + FormatFixed(load.OilQuarts, 0, 1) + " qts.)", s.oil_weight, rec.OilArm);
  SummaryRow(con, kPilotRow, "Pilot", load.PilotWeight, rec.PilotArm);
  int row = kPilotRow + 1;
  for (const OptionalStation& st : kOptionalStations) {
    if (StationPresent(rec, st)) SummaryRow(con, row++, st.label, load.*st.weight, rec.*st.arm);
  }
  // With all seven stations present they end at row 16 and the rule is at 17, the totals at 18.
  // Absent stations move both up, while the verdict box stays at rows 19 to 23.
  con.WriteAt(16, 17 - absent, kCyan, std::string(49, '-'));
  con.WriteAt(18, 18 - absent, kCyan, "Totals");
  con.WriteRealAt(38, 18 - absent, kWhite, 6, 1, s.gross_weight);
  con.WriteRealAt(56, 18 - absent, kWhite, 8, 1, s.moment);
  ShowVerdict(con, s, rec.MaxGrossWeight);
}

// --- the screen -----------------------------------------------------------

void ShowSelectionScreen(Program& prog) {
  Console& con = prog.con;
  con.ShowTitle("Weight and Balance Calculations");
  // The request to open the calculation directly is used up here; otherwise WbMenu would start it
  // again after each return.
  prog.plan.WbCalcOnEntry = false;
  ShowWbFill(prog);
  con.SetBorder(4);
  con.SetForeground(7);
  DrawWeightBox(con, nullptr, 0);
  ShowWbList(prog);
}

enum class Step { kSelect, kEnterWeights, kSummary, kAfterSummary };

}  // namespace

// Clears what was typed and the gross weight. The registration, CG and limits in the plan keep
// their last values.
void ResetLoading(Program& prog) {
  WbLoading& load = prog.loading;
  load.PilotWeight = 0;
  for (const OptionalStation& st : kOptionalStations) load.*st.weight = 0;
  load.OilQuarts = 0;
  prog.plan.FuelLoad = 0;
  prog.plan.LoadedGrossWeight = 0;
}

void ShowWbFill(Program& prog) {
  // The 20.0 makes this a floating-point division: 7 records give 35.0, where whole numbers would
  // give 0.
  prog.con.WriteAt(69, 1, kCyan, FormatFixed(prog.wb.WbCount / 20.0 * 100, 5, 1) + "% full");
}

void ShowWbList(Program& prog) {
  Console& con = prog.con;
  con.WriteAt(4, 2, kCyan, "Aircraft");
  con.WriteAt(4, 3, kCyan, "Database");
  if (prog.wb.WbCount == 0) con.WriteAt(2, 4, kWhite, "None.");
  for (int i = 1; i <= prog.wb.WbCount && i <= kMaxWbRecords; ++i) {
    // Record 1 is on row 4 and record 20 on row 23, one row each.
    con.WriteAt(3, i + 3, kYellow, FormatInt(i, 2));
    con.WriteAt(7, i + 3, kWhite, prog.wb[i].Registration);
  }
}

void CalculateLoading(Program& prog) {
  Console& con = prog.con;
  WbLoading& load = prog.loading;
  // A copy that outlives the entry step, because the summary step still needs the record and its
  // absent count.
  WbRecord rec;
  int absent = 0;
  Step step = Step::kSelect;
  for (;;) {
    switch (step) {
      case Step::kSelect:
        ShowSelectionScreen(prog);
        con.ShowFooter("Please select aircraft (or ENTER 0 to return to menu): ");
        load.WbSelection = 0;
        // The upper bound keeps the choice to filled slots; with an empty table it is 0, the same
        // as returning to the menu.
        ReadIntField(con, 68, 25, 2, load.WbSelection, 0, std::min(prog.wb.WbCount, kMaxWbRecords));
        if (load.WbSelection == 0 || con.EscPressed) {
          // Leaving without a summary clears the loading, whereas leaving after one keeps it, so
          // the planning screens find the results.
          ResetLoading(prog);
          return;
        }
        load.FuelAdjusted = false;
        load.SummaryShown = false;
        step = Step::kEnterWeights;
        break;

      case Step::kEnterWeights: {
        rec = prog.wb[load.WbSelection];
        absent = AbsentStations(rec);
        StartWeightEntry(prog, rec);
        if (load.SummaryShown) {
          BlankArea(con, 30, 7, 65, 20 - absent);
        } else {
          BlankArea(con, 29, 6, 66, 21);
        }
        DrawWeightBox(con, &rec, absent);
        ShowWeightValues(prog, rec, absent);
        EntryEnd end = ReadWeights(prog, rec, absent);
        if (end == EntryEnd::kLeave) {
          ResetLoading(prog);
          return;
        }
        // After a restart the step stays at kEnterWeights, so the next round redraws the boxes and
        // shows the values typed so far.
        if (end == EntryEnd::kDone) step = Step::kSummary;
        break;
      }

      case Step::kSummary:
        ShowSummary(prog, rec, absent);
        step = Step::kAfterSummary;
        break;

      case Step::kAfterSummary:
        load.SummaryShown = true;
        con.PromptForKey("Press ENTER for menu; any other key to recalculate; or 'a' to adjust fuel  ");
        // Returns without a reset: the weights, fuel and results remain in place.
        if (con.LastKey == key::kEsc || con.LastKey == key::kEnter) return;
        if (con.LastKey == 'a') {
          // Relies on the gross weight the last summary stored for this same fuel. At 2420 lbs
          // with a maximum of 2300, 50 gallons become 30, and the summary is computed anew without
          // asking for the weights again.
          prog.plan.FuelLoad = FuelForMaxGross(prog.plan.FuelLoad, prog.plan.LoadedGrossWeight, prog.plan.LoadedMaxGross);
          load.FuelAdjusted = true;
          step = Step::kSummary;
        } else {
          step = Step::kEnterWeights;
        }
        break;
    }
  }
}

}  // namespace aero
