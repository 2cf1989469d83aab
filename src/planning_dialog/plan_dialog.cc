#include "planning_dialog/plan_dialog.h"

#include <algorithm>
#include <optional>

#include "app/program.h"
#include "console/colors.h"
#include "console/fields.h"
#include "console/menu.h"
#include "output/flight_plan_print.h"
#include "output/warnings.h"
#include "plan_screen/plan_screen.h"
#include "planning/atmosphere.h"
#include "planning/performance.h"
#include "planning/trip.h"
#include "planning_dialog/leg_forecast.h"
#include "planning_dialog/plan_aircraft.h"
#include "planning_dialog/plan_inputs.h"
#include "planning_dialog/report_fill.h"
#include "route_screens/route_check.h"
#include "route_screens/route_entry.h"
#include "route_screens/routings_menu.h"
#include "routes/route.h"
#include "runway_brief/runway_brief.h"
#include "runways/runways_file.h"
#include "util/format.h"
#include "wb_screens/wb_module.h"
#include "weather/weather_file.h"

namespace aero {
namespace {

// The part of the run the route screens work on.
RouteWork RouteWorkOf(Program& prog) {
  return {prog, prog.route, prog.plan.LegInputs, prog.routings, prog.wpt};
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
  kLeave,  // back to the main menu
};

// The choices of the Flight Plan Options Menu that the data-entry steps test to
// skip what the chosen option keeps; kNone after each display of a plan.
enum class PlanOption {
  kNone,
  kNewRouting,        // <1>
  kContinueRouting,   // <2> without refueling
  kOtherAircraft,     // <3>
  kOtherTemperature,  // <4>
  kOtherAltitudes,    // <5> altitudes and winds
  kShowPlan,          // <6>, and any key that is no choice
  kPrintPlan,         // <7>
  kSaveRouting,       // <8>
  kMainMenu,          // <9>
};

// A field of the data screen that is one step: where Esc goes, where the dialog
// goes on, and the option for which the plan is computed straight after it.
struct DataStep {
  Step step;
  FieldSpec field;
  double FlightPlanState::*value;
  Step on_esc, next;
  std::optional<PlanOption> compute_after;
};

// Fuel costs more than 3 dollars a gallon today: up to 9.99 in the same four
// columns.
constexpr double kMaxFuelPrice = 9.99;

const DataStep kDataSteps[] = {
    {Step::kPower, {"Enter the cruise power setting (between 45 and 75 percent)", 71, 13, 2, 0, 45, 75},
     &FlightPlanState::CruisePower, Step::kTemperature, Step::kDescent, std::nullopt},
    {Step::kDescent, {"Enter the desired aircraft rate of descent (typically 500 fpm)", 69, 14, 4, 0, 0, 9999},
     &FlightPlanState::DescentRate, Step::kTemperature, Step::kHourlyRate, std::nullopt},
    {Step::kHourlyRate,
     {"Enter the hourly rental rate of the aircraft... or press ENTER to skip entry", 68, 15, 5, 2, 0, 999},
     &FlightPlanState::HourlyRate, Step::kTemperature, Step::kFuelPrice, PlanOption::kOtherAircraft},
    {Step::kFuelPrice,
     {"Enter the cost of fuel per gallon... or press ENTER to skip entry", 69, 16, 4, 2, 0, kMaxFuelPrice},
     &FlightPlanState::FuelPrice, Step::kTemperature, Step::kCompute, std::nullopt},
};

constexpr FieldSpec kTemperatureField = {kTemperatureWithReport, 70, 11, 3, 0, -60, 120};
constexpr FieldSpec kFuelField = {"Enter the fuel on board in gallons", 67, 12, 6, 1, 0, 5000};

PlanOption OptionOfKey(char key) {
  switch (key) {
    case '1': return PlanOption::kNewRouting;
    case '2': return PlanOption::kContinueRouting;
    case '3': return PlanOption::kOtherAircraft;
    case '4': return PlanOption::kOtherTemperature;
    case '5': return PlanOption::kOtherAltitudes;
    case '7': return PlanOption::kPrintPlan;
    case '8': return PlanOption::kSaveRouting;
    case '9': return PlanOption::kMainMenu;
    default: return PlanOption::kShowPlan;  // "6", and every other key: the "6" on show
  }
}

void ShowMomentPlease(Console& con) {
  con.ClearWindow();
  con.WriteAt(29, 12, kLightCyan, "One moment, please....");
}

// A plan that cannot be flown has no time or fuel to count: the trip totals box
// says so on its lower edge.
void ShowNotCounted(Console& con) { con.WriteAt(24, 24, kLightRed, " Not added: a leg cannot be flown "); }

void ShowOptionsMenu(Console& con) {
  con.ClearWindow();
  con.SetBorder(kDarkGray);
  MenuFrame frame;
  frame.heading_box = {1, 3};
  frame.choices_box = {4, 22};
  frame.prompt_box = {23, 25};
  frame.right = 66;
  frame.heading_col = 27;
  frame.heading = "Flight Plan Options Menu";
  frame.choices_col = 18;
  frame.first_choice_row = 5;
  frame.default_choice = '6';
  DrawMenu(con, frame,
           {"<1>  Begin new routing", "<2>  Continue routing without refueling",
            "<3>  Same routing, different aircraft", "<4>  Same routing, different temperature",
            "<5>  Same routing, different altitude and winds", "<6>  Display the flight plan",
            "<7>  Print the flight plan", "<8>  Save flight plan routing", "<9>  Return to main menu"});
}

// The steps of the dialog, each returning the step that follows it. All the
// plan's inputs are in the flight-plan state; the dialog keeps its own choices
// (the option chosen, a new routing, the fuel kept), the plan last computed and
// whether the route check is reached again from the aircraft number.
class PlanDialog {
 public:
  explicit PlanDialog(Program& prog) : prog_(prog), con_(prog.con), p_(prog.plan), route_(prog.route) {}

  void Run() {
    Step step = Step::kEntry;
    for (;;) {
      switch (step) {
        case Step::kEntry: step = Entry(); break;
        case Step::kNewRouting: step = NewRouting(); break;
        case Step::kRouteEntry: step = RouteEntry(); break;
        case Step::kRouteCheck: step = RouteCheck(); break;
        case Step::kAircraftSelection: step = AircraftSelection(); break;
        case Step::kAircraftChoice: step = AircraftChoice(); break;
        case Step::kTypedAircraft: step = TypedAircraft(); break;
        case Step::kDifferentAircraft: step = DifferentAircraft(); break;
        case Step::kCopyAircraft: step = CopyChosenAircraft(); break;
        case Step::kDataScreen: step = DataScreen(); break;
        case Step::kLegInputs: step = LegInputs(); break;
        case Step::kFuel: step = Fuel(); break;
        case Step::kTemperature: step = Temperature(); break;
        case Step::kPower:
        case Step::kDescent:
        case Step::kHourlyRate:
        case Step::kFuelPrice: step = DataField(step); break;
        case Step::kCompute: step = Compute(); break;
        case Step::kTripTotals: step = TripTotalsScreen(); break;
        case Step::kOptionsMenu: step = OptionsMenu(); break;
        case Step::kLeave: return;
      }
    }
  }

 private:
  bool Option(PlanOption option) const { return option_ == option; }

  Step Entry() {
    con_.SetBorder(kDarkGray);
    if (p_.LoadedGrossWeight == 0) p_.FuelLoad = 0;
    p_.SelectedAircraft = 0;
    new_routing_ = true;
    return Step::kNewRouting;
  }

  Step NewRouting() {
    // The next routing is offered the departure time of the one before.
    if (p_.DepartureTime) departure_offered_ = p_.DepartureTime;
    ResetPlan(p_);
    keep_fuel_on_board_ = false;
    return Step::kRouteEntry;
  }

  Step RouteEntry() {
    EnterRoute(RouteWorkOf(prog_), new_routing_);
    return route_.points.size() < 2 ? Step::kLeave : Step::kRouteCheck;  // left with Esc or an empty field
  }

  Step RouteCheck() {
    const Route before = route_;
    CheckRouteWaypoints(RouteWorkOf(prog_), new_routing_);
    if (route_.points.size() < 2) return Step::kLeave;  // abandoned on the Routing screen it went back to
    // Back here from the aircraft number, the route may be the same one: then
    // the temperature and altitudes typed for it stay, as options 3, 4 and 5
    // promise. A changed route needs its own, so every input is asked again.
    const bool same_route = rechecking_ && SameRoute(before, route_);
    rechecking_ = false;
    if (!same_route) {
      p_.DepartureTemp = StandardTemperature(route_.points[0].RouteElev);
      DropDepartureReport(p_);
      if (!route_.RouteFromStore) p_.LegInputs[0].LegAltitude = 0;
      if (!Option(PlanOption::kContinueRouting)) option_ = PlanOption::kNone;
    }
    return Option(PlanOption::kContinueRouting) ? Step::kDataScreen : Step::kAircraftSelection;
  }

  Step AircraftSelection() {
    ShowAircraftSelection(con_, prog_.aircraft);
    return Step::kAircraftChoice;
  }

  Step AircraftChoice() {
    const FieldSpec field = {"Please select aircraft (or ENTER 0 to create your own): ", 69, 25, 2, 0, 0,
                             double(prog_.aircraft.AircraftCount)};
    if (AskInt(con_, field, p_.SelectedAircraft).Esc()) {
      rechecking_ = true;
      return Step::kRouteCheck;
    }
    if (p_.SelectedAircraft == 0) return Step::kTypedAircraft;
    ShowAircraftProfile(con_, prog_.aircraft, p_.SelectedAircraft);
    return Step::kDifferentAircraft;
  }

  Step TypedAircraft() {
    return EnterTypedAircraft(con_, prog_.aircraft) ? Step::kDifferentAircraft : Step::kAircraftChoice;
  }

  Step DifferentAircraft() {
    const char answer = con_.PromptForKey("Select a different aircraft (Y/N)? N");
    if (answer == key::kEsc) return Step::kAircraftSelection;
    return IsYes(answer) ? Step::kAircraftChoice : Step::kCopyAircraft;
  }

  Step CopyChosenAircraft() {
    CopyAircraft(p_, prog_.aircraft);
    return Step::kDataScreen;
  }

  Step DataScreen() {
    con_.ShowTitle("Cruise Altitude, Winds Aloft, Temperature, Fuel, Expenses");
    RaiseFirstLegAltitude(p_, route_);
    if (keep_fuel_on_board_) p_.FuelLoad = p_.FuelOnBoard;  // the fuel offered is the fuel last used
    ShowDataScreen(con_, p_, route_);
    const bool ask = !Option(PlanOption::kOtherTemperature) && !Option(PlanOption::kOtherAltitudes);
    switch (ShowWbStatus(con_, p_, ask)) {
      case WbAnswer::kBack: return Step::kAircraftSelection;
      case WbAnswer::kCalculate: RunWeightAndBalance(WbStart::kCalculation); return Step::kDataScreen;
      case WbAnswer::kRecalculate: RunWeightAndBalance(WbStart::kMenu); return Step::kDataScreen;
      case WbAnswer::kGoOn: break;
    }
    return Step::kLegInputs;
  }

  // The weight and balance module, started with the loading calculation or at its
  // menu; the dialog goes on at the data screen when it is left.
  void RunWeightAndBalance(WbStart start) {
    con_.ClearWindow();
    if (start == WbStart::kCalculation) con_.WriteAt(29, 12, kLightCyan, "One moment, please....");
    EnterWbModule(WbWork{prog_, prog_.wb, prog_.loading, prog_.plan, true}, start);
    con_.SetBorder(kDarkGray);
  }

  Step LegInputs() {
    if (Option(PlanOption::kOtherAircraft)) return Step::kFuel;
    if (Option(PlanOption::kOtherTemperature)) return Step::kTemperature;
    LegPass pass;
    pass.new_routing = new_routing_;
    // Option 5 asks only the altitudes and winds: the temperature stays as the
    // pilot left it, and the plan may be flown at another time.
    pass.temperature_follows = !Option(PlanOption::kOtherAltitudes);
    pass.ask_departure_again = Option(PlanOption::kOtherAltitudes);
    pass.departure_offered = departure_offered_;
    switch (AskLegInputs(con_, p_, route_, prog_.data_dir, pass)) {
      case LegAnswer::kBack: return Step::kAircraftSelection;
      case LegAnswer::kRestart: return Step::kLegInputs;
      case LegAnswer::kDone: break;
    }
    DropStaleDepartureReport(p_);
    return Option(PlanOption::kOtherAltitudes) ? Step::kCompute : Step::kTemperature;
  }

  Step DataField(Step step) {
    const DataStep& d = *std::find_if(std::begin(kDataSteps), std::end(kDataSteps),
                                      [step](const DataStep& s) { return s.step == step; });
    if (AskReal(con_, d.field, p_.*d.value).Esc()) return d.on_esc;
    return d.compute_after && Option(*d.compute_after) ? Step::kCompute : d.next;
  }

  // The departure temperature; F2 fills it from the departure's report (and the
  // field then offers it). A figure typed other than the one filled drops the
  // report and its altimeter setting: the plan is then worked as a typed one.
  Step Temperature() {
    const FieldSpec& f = kTemperatureField;
    con_.ShowFooter(f.instruction);
    for (;;) {
      double value = p_.DepartureTemp;
      const FieldEnd end = ReadRealField(con_, f.col, f.row, f.width, value, f.decimals, f.lo, f.hi,
                                         LeaveKeys{kForecastScan});
      if (end.Esc()) return Step::kLegInputs;
      if (end.Enter()) {
        if (value != p_.DepartureTemp) DropDepartureReport(p_);
        p_.DepartureTemp = value;
        return Option(PlanOption::kOtherTemperature) ? Step::kCompute : Step::kFuel;
      }
      const ReportFill fill = FillTemperatureFromReport(prog_.data_dir, p_, route_, LocalSeconds(con_.Today()));
      con_.WriteAt(f.col, f.row, kWhite, FormatFixed(p_.DepartureTemp, f.width, 0));
      con_.ShowFooter(fill.message);
      if (fill.refused) con_.ErrorBeep();
    }
  }

  // The fuel on board, asked once more after an empty or excessive load; the plan
  // then goes on with whatever was typed, the caution box staying on the screen.
  Step Fuel() {
    p_.FuelOnBoard = p_.FuelLoad;  // the default offered, kept on Esc
    if (AskReal(con_, kFuelField, p_.FuelOnBoard).Esc()) return Step::kTemperature;
    if (p_.FuelOnBoard <= 0) AskFuelAgain(" Fuel tanks", "    are ", "   EMPTY ");
    if (p_.FuelOnBoard > 0) ClearCautionBox(con_);
    if (p_.FuelOnBoard > p_.PlanMaxFuel) AskFuelAgain(" Fuel load", "  exceeds", "normal range");
    if (p_.FuelOnBoard > 0 && p_.FuelOnBoard <= p_.PlanMaxFuel) ClearCautionBox(con_);
    return Option(PlanOption::kContinueRouting) ? Step::kFuelPrice : Step::kPower;
  }

  void AskFuelAgain(const char* line1, const char* line2, const char* line3) {
    con_.TwoToneBeep();
    ClearCautionBox(con_);
    ShowCautionBox(con_, line1, line2, line3);
    // Esc keeps the value: the plan goes on with it.
    AskReal(con_, kFuelField, p_.FuelOnBoard);
  }

  Step Compute() {
    new_routing_ = false;
    computed_ = ComputePlan(p_, route_);
    // The next plan without a gross weight starts from these figures.
    p_.PlanClimbRate = computed_.PlanClimbRate;
    p_.PlanCeiling = computed_.PlanCeiling;
    ShowFlightPlan(con_, computed_);
    con_.SetForeground(kYellow);
    option_ = PlanOption::kNone;
    if (AwaitPlanScreenKey(con_, prog_.data_dir, computed_, LocalSeconds(con_.Today())) != key::kEsc) {
      return Step::kTripTotals;
    }
    keep_fuel_on_board_ = true;
    return Step::kDataScreen;
  }

  Step TripTotalsScreen() {
    const bool counted = AddPlanToTrip(p_, computed_);
    ShowWarningsAndTotals(con_, computed_, p_);
    if (!counted) ShowNotCounted(con_);
    if (con_.PressAnyKey() != key::kEsc) return Step::kOptionsMenu;
    keep_fuel_on_board_ = true;
    RemovePlanFromTrip(p_);
    return Step::kCompute;
  }

  Step OptionsMenu() {
    ShowOptionsMenu(con_);
    const char choice = con_.WaitKey();
    if (choice == key::kEsc) {
      option_ = PlanOption::kNone;
      RemovePlanFromTrip(p_);
      return Step::kTripTotals;
    }
    option_ = OptionOfKey(choice);
    return ChooseOption(option_);
  }

  Step ChooseOption(PlanOption option) {
    switch (option) {
      case PlanOption::kNewRouting:
        p_.LoadedGrossWeight = 0;
        new_routing_ = true;
        return Step::kNewRouting;  // the trip totals start again at 0
      case PlanOption::kContinueRouting:
        // The trip goes on: the plan just flown stays counted, its remaining fuel
        // becomes the next fuel default. None is offered when it ran out or is
        // unknown (a leg that cannot be flown), so the pilot types it.
        p_.LoadedGrossWeight = 0;
        p_.FuelOnBoard = computed_.FuelRemainingKnown ? std::max(0.0, computed_.FuelRemaining) : 0;
        // It departs where and when the one before arrives: its own departure
        // time is asked, the arrival offered.
        if (!computed_.NavLog.empty() && computed_.NavLog.back().Eta) departure_offered_ = computed_.NavLog.back().Eta;
        p_.DepartureTime.reset();
        new_routing_ = true;
        keep_fuel_on_board_ = true;
        KeepPlanInTrip(p_);
        return Step::kRouteEntry;
      case PlanOption::kOtherAircraft:
        p_.LoadedGrossWeight = 0;
        RemovePlanFromTrip(p_);
        return Step::kAircraftSelection;
      case PlanOption::kOtherTemperature:
      case PlanOption::kOtherAltitudes:
        RemovePlanFromTrip(p_);
        return Step::kDataScreen;
      case PlanOption::kPrintPlan:
        ShowMomentPlease(con_);
        PrintFlightPlan(prog_, computed_, p_, keep_fuel_on_board_, KeptRunwaysBrief());
        return Step::kOptionsMenu;
      case PlanOption::kSaveRouting:
        ShowMomentPlease(con_);
        OpenRoutingsMenu(RouteWorkOf(prog_));
        return Step::kOptionsMenu;
      case PlanOption::kMainMenu:
        return Step::kLeave;
      case PlanOption::kShowPlan:
      case PlanOption::kNone:
        break;
    }
    RemovePlanFromTrip(p_);
    return Step::kCompute;
  }

  // The ends of the flight as the runway page briefs them, from the files kept
  // now; nothing when no runway and no report is kept. As on the plan screen the
  // arrival is taken as now, a plan having no departure time yet.
  std::optional<RunwaysBrief> KeptRunwaysBrief() const {
    const RunwaysFileRead runways = LoadRunways(prog_.data_dir);
    const WeatherFileRead weather = LoadWeather(prog_.data_dir);
    if (runways.runways.empty() && weather.reports.empty()) return std::nullopt;
    return BriefRunways(computed_, runways.runways, weather.reports, ArrivalTime(computed_, LocalSeconds(con_.Today())));
  }

  Program& prog_;
  Console& con_;
  FlightPlanState& p_;
  Route& route_;
  // The option chosen last at the options menu; kNone after each plan shown.
  PlanOption option_ = PlanOption::kNone;
  // A new routing is being entered, until its plan is computed: an altitude or
  // wind typed for one leg is copied to the later legs, and route entry forgets
  // that the route came from the store.
  bool new_routing_ = false;
  // The fuel on board is the next fuel default (after "<2>", or Esc back from the
  // plan or the trip totals); the printed form then adds the trip's totals.
  bool keep_fuel_on_board_ = false;
  Plan computed_;            // the plan last shown
  // What the departure box offers a plan that has no departure time yet: that of
  // the routing before, or its arrival for a continued one.
  std::optional<std::time_t> departure_offered_;
  bool rechecking_ = false;  // the route check is reached again from the aircraft number
};

}  // namespace

void PlanFlight(Program& prog) { PlanDialog(prog).Run(); }

}  // namespace aero
