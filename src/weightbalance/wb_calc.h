// The loading computation of weight and balance: weights, moments, centre of
// gravity and the CG limits at the loaded weight. No screen here.
//
// Units: pounds, inches, inch-pounds; fuel in US gallons, oil in quarts.
#pragma once

#include <array>

#include "weightbalance/wb_table.h"

namespace aero {

inline constexpr double FuelPoundsPerGallon = 6;   // avgas
inline constexpr double OilPoundsPerQuart = 1.875;  // 7.5 lbs a gallon, 4 quarts a gallon

// The stations after the pilot row. One whose arm is exactly 0 is absent: the
// aircraft has no such seat row or baggage area.
struct OptionalStation {
  const char* label;        // weight box and summary
  double WbRecord::*arm;
  double WbLoading::*weight;
  int col, width;           // weight entry field
  double max_weight;        // lbs
};

inline constexpr std::array<OptionalStation, 7> kOptionalStations = {{
    {"2nd Seat", &WbRecord::Seat2Arm, &WbLoading::Seat2Weight, 56, 5, 300},
    {"3rd Seat", &WbRecord::Seat3Arm, &WbLoading::Seat3Weight, 56, 5, 300},
    {"4th Seat", &WbRecord::Seat4Arm, &WbLoading::Seat4Weight, 56, 5, 300},
    {"5th Seat", &WbRecord::Seat5Arm, &WbLoading::Seat5Weight, 56, 5, 300},
    {"6th Seat", &WbRecord::Seat6Arm, &WbLoading::Seat6Weight, 56, 5, 300},
    {"Baggage 1", &WbRecord::Baggage1Arm, &WbLoading::Baggage1Weight, 55, 6, 1500},
    {"Baggage 2", &WbRecord::Baggage2Arm, &WbLoading::Baggage2Weight, 55, 6, 1500},
}};

inline bool StationPresent(const WbRecord& rec, const OptionalStation& st) { return rec.*st.arm != 0; }
// Number of absent stations (0 to 7); every one moves the rows below it up.
int AbsentStations(const WbRecord& rec);

struct LoadingSummary {
  double fuel_weight = 0, oil_weight = 0;
  double gross_weight = 0;   // W
  double moment = 0;         // M
  bool cg_defined = false;   // false when W is 0: nothing to balance
  double cg = 0;             // M / W, 0 when undefined
  double fwd_limit = 0, rear_limit = 0;
  bool within_weight = false;  // MaxGrossWeight - W >= 0
  bool within_cg = false;      // fwd_limit <= cg <= rear_limit, ends included
};

// The forward CG limit at `weight`: CgForwardLimit up to the knee weight, then a
// straight line to GrossCgForwardLimit at MaxGrossWeight, continued above it. A
// knee weight or gross forward limit of 0 means a constant limit. When the knee is
// at the maximum gross weight the line has no length: the limit steps to
// GrossCgForwardLimit at the knee.
double ForwardCgLimit(const WbRecord& rec, double weight);

LoadingSummary ComputeLoading(const WbRecord& rec, const WbLoading& load, double fuel_gallons);

// The CG envelope of a record: the forward limit (constant up to the knee
// weight, then straight to the gross forward limit at the maximum gross
// weight), the rear limit and the maximum gross weight.
struct CgEnvelope {
  double forward_limit = 0, gross_forward_limit = 0, knee_weight = 0;
  double max_gross = 0, rear_limit = 0;
  // ForwardCgLimit's rule on these figures.
  double ForwardAt(double weight) const;
  // Not above the maximum gross weight, CG between the limits (ends included).
  bool Contains(double weight, double cg) const;
};
CgEnvelope EnvelopeOf(const WbRecord& rec);

// A loading as a point of the envelope.
struct CgPoint {
  double weight = 0, cg = 0;
  bool defined = false;  // false when the weight is 0: no centre of gravity
  bool within = false;
};
// The takeoff point of a summary and the zero-fuel point (the same loading with
// its fuel taken out).
struct LoadingPoints {
  CgPoint takeoff, zero_fuel;
};
LoadingPoints PointsOf(const WbRecord& rec, const LoadingSummary& summary);

// The CGs and weights a chart of the envelope spans so that both limits, the
// maximum gross weight and both points show, with room around them, in whole
// inches and hundreds of pounds.
struct EnvelopeRange {
  double cg_min = 0, cg_max = 0, weight_min = 0, weight_max = 0;
};
EnvelopeRange RangeFor(const CgEnvelope& envelope, const LoadingPoints& points);
// The step of the marks along an axis of `span`: 1, 2 or 5 times a power of ten
// that gives about `marks` of them.
double TickStep(double span, int marks);

// The fuel that brings the loading to exactly the maximum gross weight (up or
// down; no cap by the tanks), never below 0.
double FuelForMaxGross(double fuel_gallons, double gross_weight, double max_gross);

}  // namespace aero
