#include "aircraft/aircraft_file.h"

#include <algorithm>

#include "util/format.h"

namespace aero {

namespace {

constexpr int kNameWidth = 12;
constexpr long kIntLo = -32768, kIntHi = 32767;  // the integers are 16-bit

// Reads one record line; "" when valid, else the problem.
std::string ReadAircraftLine(TextReader& in, AircraftProfile& out) {
  AircraftProfile p;
  p.Name = in.ReadChars(kNameWidth);
  long climb_rate = 0, climb_speed = 0, cruise_speed = 0;
  ReadStatus st;
  if ((st = in.ReadInt(climb_rate, kIntLo, kIntHi)) != ReadStatus::kOk) return ReadProblem(st, "climb rate");
  if ((st = in.ReadInt(climb_speed, kIntLo, kIntHi)) != ReadStatus::kOk) return ReadProblem(st, "climb speed");
  if ((st = in.ReadReal(p.ClimbGph)) != ReadStatus::kOk) return ReadProblem(st, "climb GPH");
  if ((st = in.ReadInt(cruise_speed, kIntLo, kIntHi)) != ReadStatus::kOk) return ReadProblem(st, "cruise speed");
  if ((st = in.ReadReal(p.CruiseGph)) != ReadStatus::kOk) return ReadProblem(st, "cruise GPH");
  if ((st = in.ReadReal(p.ServiceCeiling)) != ReadStatus::kOk) return ReadProblem(st, "service ceiling");
  p.TurboCharge = in.ReadChars(3);
  if (p.TurboCharge.size() < 3) return ReadProblem(ReadStatus::kMissing, "the engine kind");
  if ((st = in.ReadReal(p.MaxFuel)) != ReadStatus::kOk) return ReadProblem(st, "max fuel");
  if ((st = in.ReadReal(p.GroundRun)) != ReadStatus::kOk) return ReadProblem(st, "ground run");
  if ((st = in.ReadReal(p.FiftyFootDistance)) != ReadStatus::kOk) return ReadProblem(st, "50 ft distance");
  p.ClimbRate = static_cast<int>(climb_rate);
  p.ClimbSpeed = static_cast<int>(climb_speed);
  p.CruiseSpeed = static_cast<int>(cruise_speed);
  out = p;
  return {};
}

// The engine kind as written: exactly 3 characters, the letter last.
std::string EngineField(const std::string& turbo) {
  return turbo.size() >= 3 ? turbo.substr(0, 3) : PadLeft(turbo, 3);
}

std::string AircraftLine(const AircraftProfile& p) {
  return p.Name + SeparatedFixed(p.ClimbRate, 5, 0) + SeparatedFixed(p.ClimbSpeed, 4, 0) +
         SeparatedFixed(p.ClimbGph, 7, 1) + SeparatedFixed(p.CruiseSpeed, 4, 0) +
         SeparatedFixed(p.CruiseGph, 7, 1) + SeparatedFixed(p.ServiceCeiling, 6, 0) +
         EngineField(p.TurboCharge) + SeparatedFixed(p.MaxFuel, 7, 1) + SeparatedFixed(p.GroundRun, 6, 0) +
         SeparatedFixed(p.FiftyFootDistance, 6, 0);
}

}  // namespace

TableReadReport ParseAircraftFile(std::string content, AircraftTable& table) {
  TextReader in(std::move(content));
  TableReadReport report = ReadCountedRecords(
      in, kMaxAircraft, [&table](TextReader& r, int slot) { return ReadAircraftLine(r, table[slot]); });
  table.AircraftCount = report.records;
  return report;
}

std::string FormatAircraftFile(AircraftTable& table) {
  TextWriter out;
  const int count = std::min(table.AircraftCount, kMaxAircraft);
  out.Line(std::to_string(count));
  for (int k = 1; k <= count; ++k) {
    table[k].Name = PadRight(table[k].Name, kNameWidth);
    out.Line(AircraftLine(table[k]));
  }
  return out.Content();
}

}  // namespace aero
