/*
 * Takes the pilot through a loading calculation: choosing an aircraft, typing its weights, reading
 * the summary and perhaps adjusting the fuel or looking at the chart. CalculateLoading is a loop
 * over steps, each of which names the next. The steps share their values through WbWork: weights
 * and flags in the loading, fuel and results in the flight plan. The summary has to be shown
 * before its question is asked, since the fuel adjustment works from the gross weight that the
 * summary stores in the plan.
 */
#include "wb_screens/wb_loading.h"

#include <algorithm>

#include "console/colors.h"
#include "console/fields.h"
#include "util/format.h"
#include "wb_screens/cg_chart.h"
#include "weightbalance/wb_calc.h"

namespace aero {

namespace {

constexpr std::uint8_t kBlinkRed = kLightRed | kBlink, kBlinkWhite = kWhite | kBlink;
// The pilot's row in both the entry box and the summary; the optional stations follow from the row
// below.
constexpr int kPilotRow = 9;

// --- weight entry ---------------------------------------------------------

void BlankArea(Console& con, int left, int top, int right, int bottom) {
  // Both edges are included: columns 30 to 65 take 36 blanks.
  const std::string blanks(right - left + 1, ' ');
  for (int row = top; row <= bottom; ++row) con.WriteAt(left, row, kLightGray, blanks);
}

// The two boxes of the weight entry and the labels of the present stations; with
// `rec` null every station is shown (the screen before an aircraft is chosen).
void DrawWeightBox(Console& con, const WbRecord* rec, int absent) {
  // The boxes share their top and sides, so the bottom of the first becomes the line between the
  // stations and the fuel. Each absent station moves everything below the stations up one row:
  // with two absent, fuel stands on row 16 and oil on row 17.
  con.DrawBox(30, 7, 65, 17 - absent);
  con.DrawBox(30, 7, 65, 20 - absent);
  con.WriteAt(55, 8, kLightCyan, "Weight");
  con.WriteAt(35, kPilotRow, kLightCyan, "Pilot");
  int row = kPilotRow + 1;
  for (const OptionalStation& st : kOptionalStations) {
    // The row moves on only for a station that is shown. The values, the entry fields and the
    // summary walk the same table with the same test, which keeps their rows in step with these
    // labels.
    if (rec == nullptr || StationPresent(*rec, st)) con.WriteAt(35, row++, kLightCyan, st.label);
  }
  con.WriteAt(35, 18 - absent, kLightCyan, "Usable Fuel in Gals");
  con.WriteAt(35, 19 - absent, kLightCyan, "Oil in Quarts");
}

void ShowWeightValues(const WbWork& w, const WbRecord& rec, int absent) {
  Console& con = w.session.con;
  const WbLoading& load = w.loading;
  // Columns and widths here are those of the fields in ReadWeights; change them together, or a
  // typed value will not lie over the one shown.
  con.WriteRealAt(56, kPilotRow, kWhite, 5, 1, load.PilotWeight);
  int row = kPilotRow + 1;
  for (const OptionalStation& st : kOptionalStations) {
    if (StationPresent(rec, st)) con.WriteRealAt(st.col, row++, kWhite, st.width, 1, load.*st.weight);
  }
  con.WriteRealAt(55, 18 - absent, kWhite, 6, 1, w.plan.FuelLoad);
  con.WriteRealAt(57, 19 - absent, kWhite, 4, 1, load.OilQuarts);
  con.WriteAt(35, 8, kWhite, w.plan.LoadedRegistration);
}

enum class EntryEnd { kDone, kRestart, kLeave };

// Reads pilot, stations, fuel and oil. Esc on the pilot leaves the calculation;
// Esc on a later field starts the entry again with the values typed so far.
EntryEnd ReadWeights(const WbWork& w, const WbRecord& rec, int absent) {
  Console& con = w.session.con;
  WbLoading& load = w.loading;
  // The fields read straight into the loading and the plan, so there is no separate set of values
  // to copy back when the entry is started again.
  if (ReadRealField(con, 56, kPilotRow, 5, load.PilotWeight, 1, 0, 300).Esc()) return EntryEnd::kLeave;
  int row = kPilotRow + 1;
  for (const OptionalStation& st : kOptionalStations) {
    if (!StationPresent(rec, st)) continue;
    if (ReadRealField(con, st.col, row++, st.width, load.*st.weight, 1, 0, st.max_weight).Esc()) {
      return EntryEnd::kRestart;
    }
  }
  con.ShowFooter("Please enter usable fuel in gallons....");
  if (ReadRealField(con, 55, 18 - absent, 6, w.plan.FuelLoad, 1, 0, 2000).Esc()) return EntryEnd::kRestart;
  con.ShowFooter("Please enter oil in quarts....");
  if (ReadRealField(con, 57, 19 - absent, 4, load.OilQuarts, 1, 0, 99).Esc()) return EntryEnd::kRestart;
  return EntryEnd::kDone;
}

// Takes the chosen record's fixed values and zeroes the absent stations.
void StartWeightEntry(const WbWork& w, const WbRecord& rec) {
  w.session.con.ShowFooter("Please enter weight data....");
  w.plan.LoadedRegistration = rec.Registration;
  w.plan.LoadedMaxGross = rec.MaxGrossWeight;
  w.plan.LoadedRearCgLimit = rec.CgRearLimit;
  for (const OptionalStation& st : kOptionalStations) {
    // A weight may be left from an aircraft calculated earlier. Without this it would be handed to
    // ComputeLoading with the rest, though no row on the screen shows it.
    if (!StationPresent(rec, st)) w.loading.*st.weight = 0;
  }
}

// --- summary --------------------------------------------------------------

void SummaryRow(Console& con, int row, const std::string& label, double weight, double arm) {
  // An empty label leaves the label columns alone, for the fuel row, whose text ShowFuelLine
  // writes.
  if (!label.empty()) con.WriteAt(18, row, kLightCyan, label);
  con.WriteRealAt(38, row, kWhite, 6, 1, weight);
  con.WriteRealAt(48, row, kWhite, 5, 1, arm);
  // The moment is worked out here from the row's own figures: 170 lbs at 37 inches gives 6290.
  con.WriteRealAt(57, row, kWhite, 7, 1, arm * weight);
}

void ShowFuelLine(const WbWork& w) {
  Console& con = w.session.con;
  const std::string fuel = FormatFixed(w.plan.FuelLoad, 0, 1);
  if (w.loading.FuelAdjusted) {
    // The blanks after the bracket cover columns 24 to 30, so the figure written at column 25 has
    // room for six characters and blinks while the words around it do not.
    con.WriteAt(18, 7, kLightCyan, "Fuel (       gals.)");
    con.WriteAt(25, 7, kBlinkWhite, fuel);
  } else {
    con.WriteAt(18, 7, kLightCyan, "Fuel (" + fuel + " gals.)");
  }
  // The adjustment is marked in one summary only. ShowSummary therefore has to test the flag for
  // its own box before it calls this.
  w.loading.FuelAdjusted = false;
}

void ShowVerdict(Console& con, const LoadingSummary& s, double max_gross) {
  con.DrawBox(16, 19, 66, 23);
  if (s.within_weight) {
    // The margin is taken so that it comes out positive either way: with a maximum of 2300, a
    // gross weight of 2250 is within by 50.0 and one of 2345.5 is over by 45.5.
    con.WriteAt(18, 20, kLightGreen, "Aircraft is within limits by " + FormatFixed(max_gross - s.gross_weight, 0, 1) + " lbs.");
  } else {
    con.WriteAt(18, 20, kBlinkRed,
                "Aircraft is overweight by " + FormatFixed(s.gross_weight - max_gross, 0, 1) + " lbs.");
  }
  // Tested before the CG is used, because a total weight of 0 gives none to show.
  if (!s.cg_defined) {
    con.WriteAt(18, 21, kBlinkRed, "No center of gravity: the total weight is 0.");
  } else {
    con.WriteAt(18, 21, s.within_cg ? kLightGreen : kBlinkRed,
                "Center of gravity is at " + FormatFixed(s.cg, 0, 1) + " inches.");
  }
  con.WriteAt(18, 22, kWhite,
              "Center of gravity limits are " + FormatFixed(s.fwd_limit, 0, 1) + " and " +
                  FormatFixed(s.rear_limit, 0, 1) + " in.");
}

void ShowSummary(const WbWork& w, const WbRecord& rec, int absent) {
  Console& con = w.session.con;
  const WbLoading& load = w.loading;
  // Computed anew from the loading and the present fuel, so a summary after an adjustment needs no
  // other preparation.
  const LoadingSummary s = ComputeLoading(rec, load, w.plan.FuelLoad);
  // AfterSummary reads this gross weight back when it adjusts the fuel.
  w.plan.LoadedGrossWeight = s.gross_weight;
  w.plan.LoadedCg = s.cg;
  w.plan.LoadedFwdCgLimit = s.fwd_limit;
  // The envelope and the zero-fuel point go with the plan for its envelope page.
  const LoadingPoints points = PointsOf(rec, s);
  w.plan.LoadedLowFwdCgLimit = rec.CgForwardLimit;
  w.plan.LoadedGrossFwdCgLimit = rec.GrossCgForwardLimit;
  w.plan.LoadedKneeWeight = rec.CgKneeWeight;
  w.plan.LoadedZeroFuelWeight = points.zero_fuel.weight;
  w.plan.LoadedZeroFuelCg = points.zero_fuel.cg;
  w.plan.LoadedZeroFuelWithin = points.zero_fuel.within;

  con.ShowTitle("Loading Summary");
  if (load.FuelAdjusted) {
    con.DrawBox(4, 19, 13, 23);
    con.WriteAt(5, 20, kBlinkWhite, "  Fuel");
    con.WriteAt(5, 21, kBlinkWhite, "Quantity");
    con.WriteAt(5, 22, kBlinkWhite, "Adjusted");
  }
  con.WriteAt(18, 3, kWhite, w.plan.LoadedRegistration);
  con.WriteAt(28, 3, kLightCyan, "          Weight     Arm     Moment");
  con.WriteAt(18, 4, kLightCyan, "Item                (lbs)      (in)    (in/lb)");
  con.WriteAt(16, 5, kLightCyan, std::string(50, '-'));

  SummaryRow(con, 6, "Empty weight", rec.EmptyWeight, rec.EmptyWeightArm);
  SummaryRow(con, 7, "", s.fuel_weight, rec.FuelArm);
  ShowFuelLine(w);
  SummaryRow(con, 8, "Oil (" + FormatFixed(load.OilQuarts, 0, 1) + " qts.)", s.oil_weight, rec.OilArm);
  SummaryRow(con, kPilotRow, "Pilot", load.PilotWeight, rec.PilotArm);
  int row = kPilotRow + 1;
  for (const OptionalStation& st : kOptionalStations) {
    if (StationPresent(rec, st)) SummaryRow(con, row++, st.label, load.*st.weight, rec.*st.arm);
  }
  // The totals move up with the absent stations, while the verdict's box stays at rows 19 to 23.
  con.WriteAt(16, 17 - absent, kLightCyan, std::string(49, '-'));
  con.WriteAt(18, 18 - absent, kLightCyan, "Totals");
  con.WriteRealAt(38, 18 - absent, kWhite, 6, 1, s.gross_weight);
  con.WriteRealAt(56, 18 - absent, kWhite, 8, 1, s.moment);
  ShowVerdict(con, s, rec.MaxGrossWeight);
}

// --- the screen -----------------------------------------------------------

void ShowSelectionScreen(const WbWork& w) {
  Console& con = w.session.con;
  con.ShowTitle("Weight and Balance Calculations");
  ShowWbFill(w);
  con.SetBorder(kRed);
  con.SetForeground(kLightGray);
  // No aircraft is chosen yet, so the box is drawn at full size with every station. The first
  // weight entry has to clear all of it.
  DrawWeightBox(con, nullptr, 0);
  ShowWbList(w);
}

// The question is a step apart from the summary so that it can be asked again after the chart
// without drawing the summary a second time.
enum class Step { kSelect, kEnterWeights, kSummary, kAfterSummary, kMenu };

// The question under the summary: Enter or Esc back to the menu, 'c' the chart
// (the summary then comes back as it was, and its question is asked again), 'a'
// the fuel adjusted to the maximum gross weight, any other key the weights again.
Step AfterSummary(const WbWork& w, const WbRecord& rec) {
  WbLoading& load = w.loading;
  // Tells the next weight entry that a summary is on the screen, which changes how much it blanks.
  load.SummaryShown = true;
  // The footer names the chart's key too; it no longer fits the old wording.
  const char answer =
      w.session.con.PromptForKey("Press ENTER for menu; any other key to recalculate; 'a' adjust fuel; 'c' chart ");
  if (answer == key::kEsc || answer == key::kEnter) return Step::kMenu;
  if (answer == 'c' || answer == 'C') {
    // Nothing was typed since the summary, so this gives the same figures; the plan is not written
    // again.
    const LoadingSummary s = ComputeLoading(rec, load, w.plan.FuelLoad);
    ShowCgChart(w.session.con, w.plan.LoadedRegistration, EnvelopeOf(rec), PointsOf(rec, s));
    return Step::kAfterSummary;
  }
  if (answer == 'a') {
    // The gross weight comes from the last summary and the maximum from StartWeightEntry. The new
    // fuel replaces the typed one, and the next summary is worked out with it.
    w.plan.FuelLoad = FuelForMaxGross(w.plan.FuelLoad, w.plan.LoadedGrossWeight, w.plan.LoadedMaxGross);
    load.FuelAdjusted = true;
    return Step::kSummary;
  }
  return Step::kEnterWeights;
}

}  // namespace

// Zeroes the typed weights, the fuel and the gross weight. The registration, the limits and the
// other results in the plan keep their values.
void ResetLoading(const WbWork& w) {
  WbLoading& load = w.loading;
  load.PilotWeight = 0;
  for (const OptionalStation& st : kOptionalStations) load.*st.weight = 0;
  load.OilQuarts = 0;
  w.plan.FuelLoad = 0;
  w.plan.LoadedGrossWeight = 0;
}

void ShowWbFill(const WbWork& w) {
  // The 100.0 makes the division a real one; a quarter of the slots in use shows as " 25.0% full".
  w.session.con.WriteAt(69, 1, kLightCyan, FormatFixed(w.wb.WbCount * 100.0 / kMaxWbRecords, 5, 1) + "% full");
}

void ShowWbList(const WbWork& w) {
  Console& con = w.session.con;
  con.WriteAt(4, 2, kLightCyan, "Aircraft");
  con.WriteAt(4, 3, kLightCyan, "Database");
  // The list is drawn again after every change: what stood there before (the
  // "None." of an empty table, a deleted last entry) goes first.
  constexpr int kListWidth = 12;  // "None." or a number and a registration of 6
  for (int row = 4; row < 4 + kMaxWbRecords; ++row) con.WriteAt(2, row, kWhite, std::string(kListWidth, ' '));
  if (w.wb.WbCount == 0) con.WriteAt(2, 4, kWhite, "None.");
  // Slots count from 1, and slot 1 stands on row 4. The second bound keeps the list within the
  // rows blanked above, whatever the count says.
  for (int i = 1; i <= w.wb.WbCount && i <= kMaxWbRecords; ++i) {
    con.WriteAt(3, i + 3, kYellow, FormatInt(i, 2));
    con.WriteAt(7, i + 3, kWhite, w.wb[i].Registration);
  }
}

// The record is copied at each weight entry, and the summary and the chart work from that copy. No
// step leads back to the selection, so another aircraft means another call.
void CalculateLoading(const WbWork& w) {
  Console& con = w.session.con;
  WbLoading& load = w.loading;
  WbRecord rec;
  int absent = 0;
  Step step = Step::kSelect;
  for (;;) {
    switch (step) {
      case Step::kSelect:
        ShowSelectionScreen(w);
        con.ShowFooter("Please select aircraft (or ENTER 0 to return to menu): ");
        // The field starts at 0, the answer that goes back to the menu. Its upper limit is the
        // number of filled slots, so an empty table leaves 0 as the one choice.
        load.WbSelection = 0;
        if (ReadIntField(con, 68, 25, 2, load.WbSelection, 0, std::min(w.wb.WbCount, kMaxWbRecords)).Esc() ||
            load.WbSelection == 0) {
          ResetLoading(w);
          return;
        }
        load.FuelAdjusted = false;
        load.SummaryShown = false;
        step = Step::kEnterWeights;
        break;

      case Step::kEnterWeights: {
        rec = w.wb[load.WbSelection];
        absent = AbsentStations(rec);
        StartWeightEntry(w, rec);
        // After a summary just the new box's area is cleared, and the rest of the summary stays
        // around it. Before one, the full-size box of the selection screen has to go, even where
        // the new box is shorter.
        if (load.SummaryShown) {
          BlankArea(con, 30, 7, 65, 20 - absent);
        } else {
          BlankArea(con, 29, 6, 66, 21);
        }
        DrawWeightBox(con, &rec, absent);
        // Shown before the reading starts, so that values kept from an earlier entry stand in the
        // fields not yet reached.
        ShowWeightValues(w, rec, absent);
        EntryEnd end = ReadWeights(w, rec, absent);
        if (end == EntryEnd::kLeave) {
          ResetLoading(w);
          return;
        }
        // On a restart the step stays as it is, and the loop comes back to this case with the
        // values typed so far.
        if (end == EntryEnd::kDone) step = Step::kSummary;
        break;
      }

      case Step::kSummary:
        ShowSummary(w, rec, absent);
        step = Step::kAfterSummary;
        break;

      case Step::kAfterSummary:
        step = AfterSummary(w, rec);
        break;

      // Leaves without ResetLoading: the weights, the fuel and the results stay in the loading and
      // the plan.
      case Step::kMenu:
        return;
    }
  }
}

}  // namespace aero
