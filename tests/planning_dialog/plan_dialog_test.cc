// The planning dialog run in-process on the shipped sample data: each flow types
// what a pilot types and checks what the dialog asked, what it showed and the trip
// totals after every option.
#include "planning_dialog/plan_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/colors.h"
#include "console/scripted_terminal.h"
#include "fixtures/plans.h"
#include "planning/performance.h"
#include "plan_screen/plan_screen.h"
#include "routes/routings_file.h"
#include "planning_dialog/plan_keys.h"
#include "planning_dialog/sample_start.h"
#include "support/screen_expect.h"
#include "support/temp_dir.h"
#include "util/format.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::kFirstPlan;
using testing::RouteKeys;

// Field instructions of the data screen, in the order the dialog asks them.
constexpr const char* kAltitude = "Enter the cruising altitude (between -200 and 60000 feet MSL)";
constexpr const char* kWindDir = "Enter the true bearing of the winds aloft, or F2 for the forecast wind and temp";
constexpr const char* kWindSpeed = "Enter the speed of the winds aloft in knots";
constexpr const char* kTemp = "Enter the temperature of the departure airport in degrees F, or F2 for its METAR";
constexpr const char* kFuel = "Enter the fuel on board in gallons";
constexpr const char* kPower = "Enter the cruise power setting (between 45 and 75 percent)";
constexpr const char* kDescent = "Enter the desired aircraft rate of descent (typically 500 fpm)";
constexpr const char* kHourly = "Enter the hourly rental rate of the aircraft... or press ENTER to skip entry";
constexpr const char* kPrice = "Enter the cost of fuel per gallon... or press ENTER to skip entry";
constexpr const char* kAircraftNo = "Please select aircraft (or ENTER 0 to create your own): ";
constexpr const char* kTypeName = "Enter aircraft type";

// Markers of the screens in the log.
constexpr const char* kPlanShown = "<plan>";
constexpr const char* kTotalsShown = "<totals>";
constexpr const char* kOptionsShown = "<options>";
constexpr const char* kDataShown = "<data screen>";

// What the trip totals and the current plan held when the options menu was shown.
struct AtOptions {
  double hobbs, distance, fuel, aircraft_expense, fuel_expense;
  double plan_time, plan_distance, plan_fuel;
  double fuel_remaining;
};

class Dialog {
 public:
  Dialog() : prog_(std::make_unique<Program>(term_, dir_.path())) {
    testing::StartOnSampleData(*prog_);
    term_.on_key_wait = [this](const ScreenBuffer& screen) { Observe(screen); };
  }

  // Types `keys` into the dialog, which must come back to the main menu loop.
  void Run(const std::string& keys) {
    term_.Feed(keys);
    PlanFlight(*prog_);
    EXPECT_EQ(term_.keys_left(), 0u) << "the dialog returned before every key was read";
  }

  Program& prog() { return *prog_; }
  FlightPlanState& plan() { return prog_->plan; }
  const std::vector<AtOptions>& at_options() const { return at_options_; }
  const std::vector<std::string>& log() const { return log_; }
  // Every screen shown as the dialog waited for a key, in order.
  const std::vector<ScreenBuffer>& screens() const { return screens_; }
  const ScreenBuffer& LastScreenWith(int col, int row, const std::string& text) const {
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) {
      if (it->TextAt(col, row, static_cast<int>(text.size())) == text) return *it;
    }
    ADD_FAILURE() << "no screen showed " << text;
    return screens_.back();
  }
  // The screen as the n-th (from 1) entry `entry` of the log began.
  const ScreenBuffer& ScreenAt(const std::string& entry, int n) const {
    for (std::size_t k = 0; k < log_.size(); ++k) {
      if (log_[k] == entry && --n == 0) return log_screens_[k];
    }
    ADD_FAILURE() << "no " << entry << " in the log";
    return screens_.back();
  }
  // The field instructions logged after the n-th marker `after` up to the next
  // marker `until`.
  std::vector<std::string> Between(const std::string& after, int n, const std::string& until) const {
    std::vector<std::string> out;
    int seen = 0;
    bool in = false;
    for (const std::string& entry : log_) {
      if (in && entry == until) return out;
      if (in) out.push_back(entry);
      if (entry == after && ++seen == n) in = true;
    }
    ADD_FAILURE() << "no " << until << " after " << after << " #" << n;
    return out;
  }

 private:
  void Observe(const ScreenBuffer& screen) {
    screens_.push_back(screen);
    const FlightPlanState& p = prog_->plan;
    std::string entry = prog_->con.FooterText;
    if (screen.TextAt(27, 2, 24) == "Flight Plan Options Menu") {
      entry = kOptionsShown;
      // The plan of the state as it stands, which is the plan just shown.
      const Plan shown = ComputePlan(p, prog_->route);
      at_options_.push_back({p.TripHobbsTime, p.TripDistance, p.TripFuelUsed, p.TripAircraftExpense,
                             p.TripFuelExpense, shown.PlanTime, shown.PlanDistance, shown.PlanFuelUsed,
                             shown.FuelRemaining});
    } else if (screen.TextAt(2, 5, 9) == "Waypoints") {
      entry = kPlanShown;
    } else if (screen.RowText(1).find("Warning Messages and Trip Totals") != std::string::npos) {
      entry = kTotalsShown;
    } else if (screen.RowText(1).find("Cruise Altitude, Winds Aloft") != std::string::npos &&
               screen.RowText(5).find("(Y/N)?") != std::string::npos) {
      entry = kDataShown;
    }
    if (entry == kFuel && screen.TextAt(56, 18, 7) == "CAUTION") {
      entry += " / " + Trim(screen.TextAt(54, 21, 12));  // the caution box beside the field
    }
    if (log_.empty() || log_.back() != entry) {
      log_.push_back(entry);
      log_screens_.push_back(screen);
    }
  }

  testing::TempDir dir_;
  ScriptedTerminal term_;
  std::unique_ptr<Program> prog_;
  std::vector<AtOptions> at_options_;
  std::vector<std::string> log_;
  std::vector<ScreenBuffer> screens_;
  std::vector<ScreenBuffer> log_screens_;
};

// The trip totals hold exactly the plans whose figures are given.
void ExpectTrip(const AtOptions& at, std::initializer_list<const AtOptions*> plans, const std::string& when) {
  double hobbs = 0, distance = 0, fuel = 0;
  for (const AtOptions* p : plans) {
    hobbs += p->plan_time + 0.3;
    distance += p->plan_distance;
    fuel += p->plan_fuel;
  }
  EXPECT_NEAR(at.hobbs, hobbs, 1e-9) << when;
  EXPECT_NEAR(at.distance, distance, 1e-9) << when;
  EXPECT_NEAR(at.fuel, fuel, 1e-9) << when;
  EXPECT_GE(at.aircraft_expense, 0) << when;
  EXPECT_GE(at.fuel_expense, 0) << when;
}

TEST(PlanDialog, ThePlanShownIsThePlanOfTheSameInputsComputedDirectly) {
  Dialog d;
  d.Run(kFirstPlan + "9");
  const ScreenBuffer& shown = d.LastScreenWith(2, 5, "Waypoints");

  // The same inputs put into the plan by hand, from the sample C172N's figures.
  FlightPlanState q;
  ResetPlan(q);
  fixtures::ChooseAircraft(q, {"C172N       ", 770, 73, 11.2, 117, 8.4, 14200, "  N", 40, 805, 1440});
  q.LegInputs[0].LegAltitude = 7500;
  q.LegInputs[1].LegAltitude = 9500;
  q.LegInputs[0].LegWindDir = q.LegInputs[1].LegWindDir = 270;
  q.LegInputs[0].LegWindSpeed = q.LegInputs[1].LegWindSpeed = 15;
  q.DepartureTemp = 80;
  q.FuelOnBoard = 40;
  q.CruisePower = 65;
  q.DescentRate = 500;
  q.HourlyRate = 145;
  q.FuelPrice = 6.5;
  ScriptedTerminal term;
  Program direct(term, d.prog().data_dir);
  direct.route = d.prog().route;
  ASSERT_EQ(direct.route.points.size(), 3u);
  const Plan computed = ComputePlan(q, direct.route);
  ShowFlightPlan(direct.con, computed);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(shown.RowText(row), direct.con.RowText(row)) << "row " << row;
    for (int col = 1; col <= 80; ++col) {
      // A blank looks the same in any foreground colour.
      const int mask = shown.At(col, row).ch == ' ' ? 0xF0 : 0xFF;
      ASSERT_EQ(shown.AttrAt(col, row) & mask, direct.con.AttrAt(col, row) & mask) << col << "," << row;
    }
  }
  // Counted once, with the hour and fuel prices typed (6.50 a gallon is accepted).
  ASSERT_EQ(d.at_options().size(), 1u);
  const AtOptions& at = d.at_options()[0];
  EXPECT_NEAR(at.hobbs, computed.PlanTime + 0.3, 1e-9);
  EXPECT_NEAR(at.fuel, computed.PlanFuelUsed, 1e-9);
  EXPECT_NEAR(at.aircraft_expense, (computed.PlanTime + 0.3) * 145, 1e-9);
  EXPECT_NEAR(at.fuel_expense, computed.PlanFuelUsed * 6.5, 1e-9);
}

TEST(PlanDialog, EveryPlanShownCountsOnceWhateverTheOptionsChosen) {
  Dialog d;
  const std::string keys = kFirstPlan +
                           "4" "90\r" "x" "x" +                               // 1: other temperature
                           "5" "8500\r\r\r" "10500\r\r\r" "x" "x" +           // 2: other altitudes
                           "6" "x" "x" +                                      // 3: shown again
                           "{Esc}" "x" +                                          // 4: Esc, totals again
                           "6" "{Esc}" "n" "\r\r\r" "\r\r\r" "\r" "\r" "\r" "\r" "\r" "\r" "x" "x" +
                           "{Esc}" "{Esc}" "x" "x" +                          // 6: Esc on the totals
                           "3" "{Esc}" "x" "1\r" "n" "n" "\r" "\r" "\r" "\r" "x" "x" +  // 7
                           "2" + RouteKeys({"KFLG", "KGCN"}) + "n" "9500\r\r\r" "\r" "\r" "\r" "x" "x" +
                           "q" "x" "x" +                                      // 9: any other key shows it again
                           "1" "{Esc}";                                       // new routing, left
  d.Run(keys);
  const auto& at = d.at_options();
  ASSERT_EQ(at.size(), 10u);
  for (int n = 0; n <= 7; ++n) ExpectTrip(at[n], {&at[n]}, "options menu #" + std::to_string(n));
  ExpectTrip(at[8], {&at[7], &at[8]}, "after 2");
  ExpectTrip(at[9], {&at[7], &at[9]}, "after 2 and 6");
  EXPECT_NE(at[1].plan_time, at[0].plan_time);  // the recomputed plans differ
  EXPECT_NE(at[2].plan_time, at[1].plan_time);
  // "1" began a new routing: its trip starts again from nothing.
  EXPECT_EQ(d.plan().TripHobbsTime, 0);
  EXPECT_EQ(d.plan().TripFuelUsed, 0);
}

TEST(PlanDialog, EachOptionAsksOnlyWhatItChanges) {
  struct Case {
    const char* option;
    std::string keys;  // from the option key to the plan
    std::vector<std::string> asked;
  } cases[] = {
      {"2", RouteKeys({"KFLG", "KGCN"}) + "n" "9500\r\r\r" "\r" "\r" "\r",
       {kDataShown, kAltitude, kWindDir, kWindSpeed, kTemp, kFuel, kPrice}},
      {"3", "1\r" "n" "n" "\r" "\r" "\r" "\r", {kAircraftNo, kDataShown, kFuel, kPower, kDescent, kHourly}},
      {"4", "\r", {kTemp}},
      {"5", "\r\r\r" "\r\r\r", {kAltitude, kWindDir, kWindSpeed, kAltitude, kWindDir, kWindSpeed}},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.Run(kFirstPlan + c.option + c.keys + "x" "x" "9");
    std::vector<std::string> asked = d.Between(kOptionsShown, 1, kPlanShown);
    if (std::string(c.option) == "2") {  // the Routing screen and the listing come first
      asked.erase(asked.begin(), std::find(asked.begin(), asked.end(), kDataShown));
    }
    EXPECT_EQ(asked, c.asked) << "option " << c.option;
  }
}

TEST(PlanDialog, ContinuingTheRoutingOffersTheFuelThatRemained) {
  Dialog d;
  d.Run(kFirstPlan + "2" + RouteKeys({"KFLG", "KGCN"}) + "n" "9500\r\r\r" "\r" "\r" "\r" "x" "x" "9");
  const double remaining = d.at_options()[0].fuel_remaining;
  ASSERT_GT(remaining, 5);
  const ScreenBuffer& asked = d.LastScreenWith(67, 12, FormatFixed(remaining, 0, 1));
  EXPECT_EQ(asked.RowText(25).find(kFuel) != std::string::npos, true);
  EXPECT_NEAR(d.plan().FuelOnBoard, remaining, 0.05);  // taken as offered, to 1 decimal
  // The aircraft, power, descent rate and hourly rate stayed from the first plan.
  EXPECT_EQ(d.plan().CruisePower, 65);
  EXPECT_EQ(d.plan().HourlyRate, 145);
  EXPECT_EQ(TrimRight(d.plan().PlanAircraftName), "C172N");
}

TEST(PlanDialog, ATypedAircraftIsAskedFieldByFieldAndAnEmptyNameGoesBack) {
  Dialog d;
  d.Run(RouteKeys({"KPHX", "KSEZ", "KFLG"}) + "0\r" "\r" +  // an empty name: the number again
        "0\r" "turbo\r" "900\r" "90\r" "16\r" "150\r" "11.5\r" "20000\r" "y\r" "72\r" "1025\r" "1620\r" +
        "n" "n" "7500\r\r\r" "\r\r\r" "\r" "\r" "\r" "\r" "\r" "\r" "x" "x" "9");
  const std::vector<std::string> asked = d.Between(kAircraftNo, 1, kDataShown);
  EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3),
            (std::vector<std::string>{kTypeName, kAircraftNo, kTypeName}));
  // Once typed, the profile row reads as a stored profile's does.
  const ScreenBuffer& typed = d.LastScreenWith(3, 15, "TURBO");
  EXPECT_EQ(typed.TextAt(3, 15, 72), "TURBO         900    90   16.0   150  11.5  20000   Y    72.0 1025  1620");
  const FlightPlanState& p = d.plan();
  EXPECT_EQ(p.SelectedAircraft, 0);
  EXPECT_EQ(p.PlanAircraftName, "TURBO");
  EXPECT_EQ(p.PlanEngineKind, "  Y");  // behind two blanks, as stored profiles hold it
  EXPECT_EQ(p.PlanClimbRate, 900);
  EXPECT_EQ(p.PlanCeiling, 20000);
  EXPECT_EQ(p.PlanFiftyFoot, 1620);
  EXPECT_EQ(p.FuelOnBoard, 72);  // a full load was offered
}

TEST(PlanDialog, APlanThatCannotBeFlownIsNotCountedInTheTrip) {
  Dialog d;
  // An aircraft typed with no figures at all: no airspeed, no fuel.
  d.Run(RouteKeys({"KPHX", "KSEZ", "KFLG"}) + "0\r" "STALL\r" + std::string(10, '\r') + "n" "n" +
        "7500\r\r\r" "\r\r\r" "\r" "\r" "\r" "\r" "\r" "\r" "\r" "x" "x" + "{Esc}" "x" "9");
  ASSERT_FALSE(ComputePlan(d.plan(), d.prog().route).Flyable);
  testing::ExpectTextAt(d.ScreenAt(kTotalsShown, 1), 24, 24,
                        " Not added: a leg cannot be flown ", kLightRed);
  ASSERT_EQ(d.at_options().size(), 2u);
  for (const AtOptions& at : d.at_options()) {
    for (double total : {at.hobbs, at.distance, at.fuel, at.aircraft_expense, at.fuel_expense}) EXPECT_EQ(total, 0);
  }
}

TEST(PlanDialog, AnEmptyOrExcessiveFuelLoadIsCautionedAndAskedOnceMore) {
  struct Case {
    std::string typed;
    std::vector<std::string> asked;
    double used;
  } cases[] = {
      {"0\r" "0\r", {kFuel, std::string(kFuel) + " / EMPTY", kPower}, 0},
      {"55\r" "30\r", {kFuel, std::string(kFuel) + " / normal range", kPower}, 30},
      {"0\r" "55\r" "35\r", {kFuel, std::string(kFuel) + " / EMPTY", std::string(kFuel) + " / normal range", kPower},
       35},
      {"55\r" "0\r", {kFuel, std::string(kFuel) + " / normal range", kPower}, 0},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.Run(kFirstPlan + "3" "1\r" "n" "n" + c.typed + "\r" "\r" "\r" "x" "x" "9");
    std::vector<std::string> asked = d.Between(kDataShown, 2, kDescent);
    EXPECT_EQ(asked, c.asked) << c.typed;
    EXPECT_EQ(d.plan().FuelOnBoard, c.used) << c.typed;
  }
}

TEST(PlanDialog, TheFirstAltitudeOffersTheHighestAirportAndANewRoutingCopiesToLaterLegs) {
  Dialog d;
  d.Run(RouteKeys({"KPHX", "KSEZ", "KFLG", "KGCN"}) + "1\r" "n" "n" + "9500\r" "270\r" "15\r" +
        "\r\r\r" "11500\r\r\r" + "\r" "\r" "\r" "\r" "\r" "\r" "x" "x" "9");
  const std::vector<RoutePoint>& points = d.prog().route.points;
  ASSERT_EQ(points.size(), 4u);
  const auto highest = std::max_element(points.begin(), points.end(), [](const RoutePoint& a, const RoutePoint& b) {
    return a.RouteElev < b.RouteElev;
  });
  ASSERT_EQ(highest->RouteId, "KFLG");
  // Flagstaff, the highest airport, is offered as the first leg's altitude.
  EXPECT_EQ(d.ScreenAt(kAltitude, 1).TextAt(16, 11, 5), PadRight(FormatInt(highest->RouteElev), 5));
  // Leg 1's altitude and wind are shown on legs 2 and 3 as soon as they are typed.
  const ScreenBuffer& after_altitude = d.ScreenAt(kWindDir, 1);
  EXPECT_EQ(after_altitude.TextAt(16, 12, 5), " 9500");
  EXPECT_EQ(after_altitude.TextAt(16, 13, 5), " 9500");
  const ScreenBuffer& after_wind = d.ScreenAt(kWindSpeed, 1);
  EXPECT_EQ(after_wind.TextAt(25, 13, 3), "270");
  const FlightPlanState& p = d.plan();
  EXPECT_EQ(p.LegInputs[1].LegAltitude, 9500);
  EXPECT_EQ(p.LegInputs[2].LegAltitude, 11500);  // typed over the copy
  EXPECT_EQ(p.LegInputs[2].LegWindDir, 270);
  EXPECT_EQ(p.LegInputs[2].LegWindSpeed, 15);
}

TEST(PlanDialog, WeightAndBalanceFromTheDataScreenComesBackToItEvenAfterAnEsc) {
  Dialog d;
  const std::string heavy = "300\r300\r120\r0\r40\r7\r", light = "170\r150\r20\r0\r40\r7\r";
  d.Run(kFirstPlan + "3" "1\r" "n" +
        "y" "1\r" "{Esc}" "9" +           // Esc in the pilot's weight, then leave the module
        "y" "1\r" + heavy + "\r" "9" +    // a loading over gross weight
        "y" "1" "1\r" + light + "\r" "9" +  // recalculated from the module's menu
        "\r" "\r" "\r" "\r" "x" "x" "9");
  // Back at the data screen each time, with the plan's route and inputs kept.
  EXPECT_NE(d.ScreenAt(kDataShown, 3).RowText(5).find("Calculate weight and balance (Y/N)? N"), std::string::npos);
  const ScreenBuffer& over = d.LastScreenWith(16, 3, "WARNING:  Aircraft is over gross weight");
  testing::ExpectTextAt(over, 16, 5, "          Recalculate wt & bal (Y/N)? N", kYellow);
  testing::ExpectTextAt(over, 26, 4, "by 127.1 lbs.", kLightRed);  // 2427.1 against 2300
  const ScreenBuffer& within = d.LastScreenWith(16, 3, "NOTE:  Aircraft weight is within");
  testing::ExpectTextAt(within, 23, 4, "maximum allowable by 252.9 lbs.", kGreen);
  EXPECT_EQ(within.TextAt(4, 11, 9), "KPHX-KSEZ");
  EXPECT_NEAR(d.plan().LoadedGrossWeight, 2047.1, 0.05);
  EXPECT_EQ(d.plan().FuelOnBoard, 40);  // the fuel of the loading
  ASSERT_EQ(d.at_options().size(), 2u);
  ExpectTrip(d.at_options()[1], {&d.at_options()[1]}, "after the new plan");
}

TEST(PlanDialog, TheRoutingsMenuComesBackToTheOptionsEvenAfterAnEsc) {
  Dialog d;
  d.Run(kFirstPlan + "8" "x" + "3" "{Esc}" + "9" + "6" "x" "x" "9");
  ASSERT_EQ(d.at_options().size(), 3u);
  for (const AtOptions& at : d.at_options()) ExpectTrip(at, {&d.at_options()[0]}, "around the routings menu");
  ASSERT_EQ(d.prog().routings.StoredRoutingCount(), 1);
  EXPECT_EQ(RoutingIds(d.prog().routings.routings.at(0)), (std::vector<std::string>{"KPHX", "KSEZ", "KFLG"}));
}

TEST(PlanDialog, ARecalledRoutingKeepsItsLaterAltitudesWhileWindsAreCopied) {
  Dialog d;
  d.Run(kFirstPlan + "8" "x" "9" + "1" "/\r" "1\r" "x" "1\r" "n" "n" + "5500\r" "300\r" "20\r" + "\r\r\r" +
        "\r" "\r" "\r" "\r" "\r" "\r" "x" "x" "9");
  ASSERT_TRUE(d.prog().route.RouteFromStore);
  // The stored 7500 and 9500 are offered; 5500 typed on leg 1 leaves leg 2 at 9500.
  EXPECT_EQ(d.ScreenAt(kAltitude, 3).TextAt(16, 12, 5), " 9500");
  EXPECT_EQ(d.ScreenAt(kWindDir, 3).TextAt(16, 12, 5), " 9500");
  EXPECT_EQ(d.ScreenAt(kWindSpeed, 3).TextAt(25, 12, 3), "300");
  const FlightPlanState& p = d.plan();
  EXPECT_EQ(p.LegInputs[0].LegAltitude, 5500);
  EXPECT_EQ(p.LegInputs[1].LegAltitude, 9500);
  EXPECT_EQ(p.LegInputs[1].LegWindDir, 300);
  EXPECT_EQ(p.LegInputs[1].LegWindSpeed, 20);
}

TEST(PlanDialog, BackFromTheAircraftNumberTheSameRouteKeepsItsInputsAndAChangedOneAsksThemAgain) {
  {
    Dialog d;
    d.Run(kFirstPlan + "3" "{Esc}" "x" "1\r" "n" "n" "\r\r\r\r" "x" "x" "9");
    EXPECT_EQ(d.plan().LegInputs[0].LegAltitude, 7500);
    EXPECT_EQ(d.plan().DepartureTemp, 80);
  }
  {
    Dialog d;  // the listing left with Esc, and Sedona changed for Prescott on the Routing screen
    d.Run(kFirstPlan + "3" "{Esc}" "{Esc}" "\r" "KPRC\r" " \r" "n" "x" "1\r" "n" "n" + "\r\r\r" +
          "\r" "\r" "\r" "\r" "\r" "\r" "x" "x" "9");
    const std::vector<std::string> asked = d.Between(kDataShown, 2, kPlanShown);
    EXPECT_EQ(asked, (std::vector<std::string>{kAltitude, kWindDir, kWindSpeed, kTemp, kFuel, kPower, kDescent,
                                               kHourly, kPrice}));
    EXPECT_EQ(RouteIds(d.prog().route), (std::vector<std::string>{"KPHX", "KPRC"}));
    EXPECT_EQ(d.plan().LegInputs[0].LegAltitude, 5045);  // Prescott's elevation, offered afresh
    EXPECT_EQ(d.plan().DepartureTemp, 55);  // the standard day at Phoenix, as offered
  }
}

TEST(PlanDialog, EscOnThePlanGoesBackToTheDataScreenWithTheFuelJustUsed) {
  Dialog d;
  d.Run(kFirstPlan + "3" "1\r" "n" "n" "30\r" "\r\r\r" + "{Esc}" + "n" + "\r\r\r\r\r\r" "\r" +
        "\r" "\r" "\r" "\r" "\r" "x" "x" "9");
  // The fuel field of the data screen shown again offers the 30 gallons, not the full 40.
  EXPECT_EQ(d.ScreenAt(kFuel, 3).TextAt(67, 12, 4), "30.0");
  EXPECT_EQ(d.plan().FuelOnBoard, 30);
  ExpectTrip(d.at_options().back(), {&d.at_options().back()}, "after the plan shown again");
}

}  // namespace
}  // namespace aero
