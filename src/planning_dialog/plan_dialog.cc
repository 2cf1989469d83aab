#include "planning_dialog/plan_dialog.h"

#include <algorithm>

#include "app/program.h"
#include "console/colors.h"
#include "console/fields.h"
#include "output/flight_plan_print.h"
#include "output/warnings.h"
#include "planning_dialog/plan_aircraft.h"
#include "planning_dialog/plan_inputs.h"
#include "plan_screen/plan_screen.h"
#include "planning/totals.h"
#include "planning/trip.h"
#include "route_screens/route_check.h"
#include "route_screens/route_entry.h"
#include "route_screens/routings_menu.h"
#include "wb_screens/wb_module.h"

namespace aero {
namespace {

// The part of the run the route screens work on.
RouteWork RouteWorkOf(Program& prog) {
  return {prog, prog.route, prog.plan.LegAltitude, prog.routings, prog.wpt};
}

enum class Step {
  kEntry,
  kNewRouting,
  kRouteEntry,
  kRouteCheck,
  kAircraftSelection,
  kAircraftChoice,
  kTypedAircraft,
  kDifferentAircraft,  // "Select a different aircraft (Y/N)?"
  kCopyAircraft,
  kDataScreen,
  kLegInputs,
  kTemperature,
  kFuel,
  kPower,
  kDescent,
  kHourlyRate,
  kFuelPrice,
  kCompute,
  kTripTotals,
  kOptionsMenu,
};

bool SameRoute(const Route& a, const Route& b) {
  if (a.RouteCount != b.RouteCount || a.RouteFromStore != b.RouteFromStore) return false;
  for (int i = 1; i <= a.RouteCount; ++i) {
    if (a.RouteId[i] != b.RouteId[i]) return false;
  }
  return true;
}

void ShowMomentPlease(Console& con) {
  con.ClearWindow();
  con.WriteAt(29, 12, kLightCyan, "One moment, please....");
}

void RunWbFromPlan(Program& prog, bool calculate_first) {
  FlightPlanState& p = prog.plan;
  prog.con.ClearWindow();
  if (calculate_first) prog.con.WriteAt(29, 12, kLightCyan, "One moment, please....");
  p.WbFromPlan = true;
  p.WbCalcOnEntry = calculate_first;
  EnterWbModule(WbWork{prog, prog.wb, prog.loading, prog.plan});
}

// The fuel on board, asked once more after a caution; the plan then goes on with
// whatever was typed.
void AskFuel(Console& con, FlightPlanState& p) {
  ReadRealField(con, 67, 12, 6, p.FuelOnBoard, 1, 0, 5000);
}

// A plan that cannot be flown has no time or fuel to count: the trip totals box
// says so on its lower edge.
void ShowNotCounted(Console& con) {
  con.WriteAt(24, 24, kLightRed, " Not added: a leg cannot be flown ");
}

void ShowOptionsMenu(Console& con) {
  con.ClearWindow();
  con.SetBorder(kDarkGray);
  con.DrawBox(15, 1, 66, 3);
  con.DrawBox(15, 4, 66, 22);
  con.DrawBox(15, 23, 66, 25);
  con.WriteAt(27, 2, kYellow, "Flight Plan Options Menu");
  const char* items[] = {"<1>  Begin new routing",
                         "<2>  Continue routing without refueling",
                         "<3>  Same routing, different aircraft",
                         "<4>  Same routing, different temperature",
                         "<5>  Same routing, different altitude and winds",
                         "<6>  Display the flight plan",
                         "<7>  Print the flight plan",
                         "<8>  Save flight plan routing",
                         "<9>  Return to main menu"};
  for (int n = 0; n < 9; ++n) con.WriteAt(18, 5 + 2 * n, kWhite, items[n]);
  con.WriteAt(25, 24, kYellow, "Please make your selection... ");
  con.MoveCursor(55, 24);
  con.SetForeground(kWhite);
  con.ConsoleWrite("6");
  con.MoveCursor(55, 24);
}

}  // namespace

void PlanFlight(Program& prog) {
  Console& con = prog.con;
  FlightPlanState& p = prog.plan;
  Route& route = prog.route;
  bool over_gross = false;
  bool rechecking = false;  // the route check is reached again from the aircraft number
  Step step = Step::kEntry;
  for (;;) {
    switch (step) {
      case Step::kEntry:
        con.SetBorder(kDarkGray);
        // Coming back from weight and balance or the routings menu resumes the
        // plan even when a field there was left with Esc.
        if (p.WbFromPlan) {
          step = Step::kDataScreen;
        } else if (p.ResumeAtOptions) {
          p.ResumeAtOptions = false;
          step = Step::kOptionsMenu;
        } else if (con.EscPressed) {
          p.NewRouting = true;
          step = Step::kNewRouting;
        } else {
          if (p.LoadedGrossWeight == 0) p.FuelLoad = 0;
          p.SelectedAircraft = 0;
          p.NewRouting = true;
          step = Step::kNewRouting;
        }
        break;

      case Step::kNewRouting:
        ResetPlan(p);
        step = Step::kRouteEntry;
        break;

      case Step::kRouteEntry:
        EnterRoute(RouteWorkOf(prog), p.NewRouting);
        if (route.RouteCount < 2) return;  // left with Esc or an empty first field
        step = Step::kRouteCheck;
        break;

      case Step::kRouteCheck: {
        const Route before = route;
        CheckRouteWaypoints(RouteWorkOf(prog), p.NewRouting);
        if (route.RouteCount < 2) return;  // abandoned on the Routing screen it went back to
        // Back here from the aircraft number, the route may be the same one: then
        // the temperature and altitudes typed for it stay, as options 3, 4 and 5
        // promise. A changed route needs its own, so every input is asked again.
        const bool same_route = rechecking && SameRoute(before, route);
        rechecking = false;
        if (!same_route) {
          p.DepartureTemp = 59 - (route.RouteElev[1] / 1000.0) * 3.5;
          if (!route.RouteFromStore) p.LegAltitude[1] = 0;
          if (p.OptionChoice != '2') p.OptionChoice = '0';
        }
        step = p.OptionChoice == '2' ? Step::kDataScreen : Step::kAircraftSelection;
        break;
      }

      case Step::kAircraftSelection:
        ShowAircraftSelection(con, prog.aircraft);
        step = Step::kAircraftChoice;
        break;

      case Step::kAircraftChoice:
        con.ShowFooter("Please select aircraft (or ENTER 0 to create your own): ");
        ReadIntField(con, 69, 25, 2, p.SelectedAircraft, 0, prog.aircraft.AircraftCount);
        if (con.EscPressed) {
          rechecking = true;
          step = Step::kRouteCheck;
        } else if (p.SelectedAircraft == 0) {
          step = Step::kTypedAircraft;
        } else {
          ShowAircraftProfile(con, prog.aircraft, p.SelectedAircraft);
          step = Step::kDifferentAircraft;
        }
        break;

      case Step::kTypedAircraft:
        step = EnterTypedAircraft(con, prog.aircraft) ? Step::kDifferentAircraft : Step::kAircraftChoice;
        break;

      case Step::kDifferentAircraft:
        con.PromptForKey("Select a different aircraft (Y/N)? N");
        if (con.EscPressed) {
          step = Step::kAircraftSelection;
        } else if (IsYes(con.LastKey)) {
          step = Step::kAircraftChoice;
        } else {
          step = Step::kCopyAircraft;
        }
        break;

      case Step::kCopyAircraft:
        CopyAircraft(p, prog.aircraft);
        step = Step::kDataScreen;
        break;

      case Step::kDataScreen: {
        con.ShowTitle("Cruise Altitude, Winds Aloft, Temperature, Fuel, Expenses");
        p.WbFromPlan = false;
        RaiseFirstLegAltitude(p, route);
        ShowDataScreen(con, p, route);
        const bool ask = p.OptionChoice != '4' && p.OptionChoice != '5';
        switch (ShowWbStatus(con, p, ask, over_gross)) {
          case WbAnswer::kBack:
            step = Step::kAircraftSelection;
            break;
          case WbAnswer::kCalculate:
            RunWbFromPlan(prog, !over_gross);
            step = Step::kEntry;  // resumes at the data screen
            break;
          case WbAnswer::kGoOn:
            step = Step::kLegInputs;
            break;
        }
        break;
      }

      case Step::kLegInputs:
        if (p.OptionChoice == '3') {
          step = Step::kFuel;
        } else if (p.OptionChoice == '4') {
          step = Step::kTemperature;
        } else {
          switch (AskLegInputs(con, p, route)) {
            case LegAnswer::kBack:
              step = Step::kAircraftSelection;
              break;
            case LegAnswer::kRestart:
              step = Step::kLegInputs;
              break;
            case LegAnswer::kDone:
              step = p.OptionChoice == '5' ? Step::kCompute : Step::kTemperature;
              break;
          }
        }
        break;

      case Step::kTemperature:
        con.ShowFooter("Enter the temperature of the departure airport in degrees F");
        ReadRealField(con, 70, 11, 3, p.DepartureTemp, 0, -60, 120);
        if (con.EscPressed) {
          step = Step::kLegInputs;
        } else {
          step = p.OptionChoice == '4' ? Step::kCompute : Step::kFuel;
        }
        break;

      case Step::kFuel:
        con.ShowFooter("Enter the fuel on board in gallons");
        p.FuelOnBoard = p.FuelLoad;
        AskFuel(con, p);
        if (con.EscPressed) {
          step = Step::kTemperature;
          break;
        }
        if (p.FuelOnBoard <= 0) {
          con.TwoToneBeep();
          ClearCautionBox(con);
          ShowCautionBox(con, " Fuel tanks", "    are ", "   EMPTY ");
          AskFuel(con, p);
        }
        if (p.FuelOnBoard > 0) ClearCautionBox(con);
        if (p.FuelOnBoard > p.PlanMaxFuel) {
          con.TwoToneBeep();
          ClearCautionBox(con);
          ShowCautionBox(con, " Fuel load", "  exceeds", "normal range");
          AskFuel(con, p);
        }
        if (p.FuelOnBoard > 0 && p.FuelOnBoard <= p.PlanMaxFuel) ClearCautionBox(con);
        step = p.OptionChoice == '2' ? Step::kFuelPrice : Step::kPower;
        break;

      case Step::kPower:
        con.ShowFooter("Enter the cruise power setting (between 45 and 75 percent)");
        ReadRealField(con, 71, 13, 2, p.CruisePower, 0, 45, 75);
        step = con.EscPressed ? Step::kTemperature : Step::kDescent;
        break;

      case Step::kDescent:
        con.ShowFooter("Enter the desired aircraft rate of descent (typically 500 fpm)");
        ReadRealField(con, 69, 14, 4, p.DescentRate, 0, 0, 9999);
        step = con.EscPressed ? Step::kTemperature : Step::kHourlyRate;
        break;

      case Step::kHourlyRate:
        con.ShowFooter("Enter the hourly rental rate of the aircraft... or press ENTER to skip entry");
        ReadRealField(con, 68, 15, 5, p.HourlyRate, 2, 0, 999);
        if (con.EscPressed) {
          step = Step::kTemperature;
        } else {
          step = p.OptionChoice == '3' ? Step::kCompute : Step::kFuelPrice;
        }
        break;

      case Step::kFuelPrice:
        // Up to 9.99 a gallon in the same four columns: fuel has long cost more
        // than the 3 dollars this field once stopped at.
        con.ShowFooter("Enter the cost of fuel per gallon... or press ENTER to skip entry");
        ReadRealField(con, 69, 16, 4, p.FuelPrice, 2, 0, 9.99);
        step = con.EscPressed ? Step::kTemperature : Step::kCompute;
        break;

      case Step::kCompute:
        p.NewRouting = false;
        ShowFlightPlan(con, p, route);
        con.SetForeground(kYellow);
        p.OptionChoice = '0';
        con.PressAnyKey();
        if (con.EscPressed) {
          p.KeepFuelOnBoard = true;
          step = Step::kDataScreen;
        } else {
          step = Step::kTripTotals;
        }
        break;

      case Step::kTripTotals: {
        const bool counted = AddPlanToTrip(p, route);
        ShowWarningsAndTotals(con, p, route);
        if (!counted) ShowNotCounted(con);
        con.PressAnyKey();
        if (con.EscPressed) {
          p.KeepFuelOnBoard = true;
          RemovePlanFromTrip(p);
          step = Step::kCompute;
        } else {
          step = Step::kOptionsMenu;
        }
        break;
      }

      case Step::kOptionsMenu:
        ShowOptionsMenu(con);
        con.LastKey = con.WaitKey();
        con.EscPressed = con.LastKey == key::kEsc;
        p.OptionChoice = con.LastKey;
        switch (p.OptionChoice) {
          case '1':
            p.LoadedGrossWeight = 0;
            p.NewRouting = true;
            step = Step::kNewRouting;  // the trip totals start again at 0
            break;
          case '2':
            // The trip goes on: the plan just flown stays counted, its remaining
            // fuel becomes the next fuel default. None is offered when it ran out
            // or is unknown (a leg that cannot be flown), so the pilot types it.
            p.LoadedGrossWeight = 0;
            p.FuelOnBoard = FuelRemainingKnown(p, route) ? std::max(0.0, p.FuelRemaining) : 0;
            p.NewRouting = true;
            p.KeepFuelOnBoard = true;
            KeepPlanInTrip(p);
            step = Step::kRouteEntry;
            break;
          case '3':
            p.LoadedGrossWeight = 0;
            RemovePlanFromTrip(p);
            step = Step::kAircraftSelection;
            break;
          case '4':
          case '5':
            RemovePlanFromTrip(p);
            step = Step::kDataScreen;
            break;
          case '7':
            ShowMomentPlease(con);
            PrintFlightPlan(prog, p, route);
            step = Step::kOptionsMenu;
            break;
          case '8':
            ShowMomentPlease(con);
            OpenRoutingsMenu(RouteWorkOf(prog));
            p.ResumeAtOptions = true;
            step = Step::kEntry;  // resumes at the options menu
            break;
          case '9':
            return;
          case key::kEsc:
            RemovePlanFromTrip(p);
            step = Step::kTripTotals;
            break;
          default:  // "6", and every other key: the "6" on show
            RemovePlanFromTrip(p);
            step = Step::kCompute;
            break;
        }
        break;
    }
  }
}

}  // namespace aero
