#include "weightbalance/wb_calc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace aero {
namespace {

WbRecord Envelope(double knee, double gross, double fwd, double gross_fwd) {
  WbRecord r;
  r.CgKneeWeight = knee;
  r.MaxGrossWeight = gross;
  r.CgForwardLimit = fwd;
  r.GrossCgForwardLimit = gross_fwd;
  r.CgRearLimit = 47.3;
  return r;
}

TEST(ForwardCgLimit, FollowsTheEnvelope) {
  struct Case {
    WbRecord rec;
    double weight, expected;
    const char* why;
  } cases[] = {
      {Envelope(1950, 2300, 35, 38.5), 1800, 35, "below the knee"},
      {Envelope(1950, 2300, 35, 38.5), 1950, 35, "at the knee"},
      {Envelope(1950, 2300, 35, 38.5), 2125, 36.75, "halfway up the slope"},
      {Envelope(1950, 2300, 35, 38.5), 2300, 38.5, "at max gross"},
      {Envelope(1950, 2300, 35, 38.5), 2475, 40.25, "the line goes on above max gross"},
      {Envelope(0, 2300, 35, 38.5), 2300, 35, "knee weight 0: constant"},
      {Envelope(1950, 2300, 35, 0), 2300, 35, "gross forward limit 0: constant"},
      {Envelope(2300, 2300, 35, 38.5), 2299, 35, "knee at max gross, below it"},
      {Envelope(2300, 2300, 35, 38.5), 2300, 38.5, "knee at max gross: steps to the gross limit"},
  };
  for (const Case& c : cases) {
    double limit = ForwardCgLimit(c.rec, c.weight);
    EXPECT_TRUE(std::isfinite(limit)) << c.why;
    EXPECT_NEAR(limit, c.expected, 1e-9) << c.why;
  }
}

TEST(ComputeLoading, WeighsFuelAndOilAndSkipsAbsentStations) {
  WbRecord rec = Envelope(0, 2300, 35, 0);
  rec.PilotArm = 37;
  rec.Seat2Arm = 73;
  rec.FuelArm = 48;
  rec.OilArm = -14;
  rec.EmptyWeight = 1454;
  rec.EmptyWeightArm = 39.6;
  WbLoading load;
  load.PilotWeight = 340;
  load.Seat2Weight = 100;
  load.Seat3Weight = 500;  // no third row: never counted
  load.OilQuarts = 8;
  LoadingSummary s = ComputeLoading(rec, load, 40);
  EXPECT_DOUBLE_EQ(s.fuel_weight, 240);
  EXPECT_DOUBLE_EQ(s.oil_weight, 15);
  EXPECT_DOUBLE_EQ(s.gross_weight, 1454 + 240 + 15 + 340 + 100);
  EXPECT_NEAR(s.moment, 1454 * 39.6 + 240 * 48 + 15 * -14 + 340 * 37 + 100 * 73, 1e-9);
  EXPECT_NEAR(s.cg, s.moment / s.gross_weight, 1e-12);
  EXPECT_TRUE(s.within_weight);
}

TEST(ComputeLoading, LimitsIncludeTheirEnds) {
  // Empty weight alone, its arm placed exactly on each limit in turn.
  for (double arm : {35.0, 47.3}) {
    WbRecord rec = Envelope(0, 1500, 35, 0);
    rec.EmptyWeight = 1500;
    rec.EmptyWeightArm = arm;
    LoadingSummary s = ComputeLoading(rec, WbLoading{}, 0);
    EXPECT_TRUE(s.within_weight) << arm;
    EXPECT_TRUE(s.within_cg) << arm;
  }
  WbRecord rec = Envelope(0, 1500, 35, 0);
  rec.EmptyWeight = 1500.1;
  rec.EmptyWeightArm = 47.4;
  LoadingSummary s = ComputeLoading(rec, WbLoading{}, 0);
  EXPECT_FALSE(s.within_weight);
  EXPECT_FALSE(s.within_cg);
}

TEST(ComputeLoading, NothingLoadedHasNoCentreOfGravity) {
  WbRecord rec = Envelope(1000, 1000, 35, 38);  // knee at max gross as well
  LoadingSummary s = ComputeLoading(rec, WbLoading{}, 0);
  EXPECT_EQ(s.gross_weight, 0);
  EXPECT_FALSE(s.cg_defined);
  EXPECT_EQ(s.cg, 0);
  EXPECT_FALSE(s.within_cg);
  EXPECT_TRUE(std::isfinite(s.fwd_limit));
}

TEST(FuelForMaxGross, BringsTheWeightToMaxGrossNeverBelowEmptyTanks) {
  EXPECT_DOUBLE_EQ(FuelForMaxGross(40, 2330, 2300), 35);  // 30 lbs over: 5 gal less
  EXPECT_DOUBLE_EQ(FuelForMaxGross(40, 2240, 2300), 50);  // 60 lbs under: 10 gal more
  EXPECT_DOUBLE_EQ(FuelForMaxGross(10, 2400, 2300), 0);   // over by more than the fuel
}

}  // namespace
}  // namespace aero
