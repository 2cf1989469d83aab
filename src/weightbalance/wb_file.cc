/*
 * Converts the weight and balance table to and from its text form, and gives other code access to
 * a record's numbers by index. The table kNumbers fixes one order that reading, writing and
 * WbNumber share. Opening and saving the file itself is not done here.
 */
#include "weightbalance/wb_file.h"

#include <algorithm>
#include <array>

#include "util/format.h"

namespace aero {

namespace {

constexpr int kRegistrationWidth = 6;

struct NumberField {
  double WbRecord::*member;
  int width;
  const char* name;  // as a damaged-file message names it
};

// The order is the file format and also the meaning of WbNumber's index, which the record form
// relies on. Moving an entry would make existing files read into the wrong members.
constexpr std::array<NumberField, kWbNumberCount> kNumbers = {{
    {&WbRecord::PilotArm, 6, "the pilot arm"},
    {&WbRecord::Seat2Arm, 6, "the 2nd seat arm"},
    {&WbRecord::Seat3Arm, 6, "the 3rd seat arm"},
    {&WbRecord::Seat4Arm, 6, "the 4th seat arm"},
    {&WbRecord::Seat5Arm, 6, "the 5th seat arm"},
    {&WbRecord::Seat6Arm, 6, "the 6th seat arm"},
    {&WbRecord::Baggage1Arm, 6, "the baggage 1 arm"},
    {&WbRecord::Baggage2Arm, 6, "the baggage 2 arm"},
    {&WbRecord::EmptyWeightArm, 7, "the empty weight arm"},
    {&WbRecord::FuelArm, 6, "the fuel arm"},
    {&WbRecord::OilArm, 6, "the oil arm"},
    {&WbRecord::MaxGrossWeight, 7, "the max gross weight"},
    {&WbRecord::EmptyWeight, 7, "the empty weight"},
    {&WbRecord::CgForwardLimit, 6, "the CG forward limit"},
    {&WbRecord::CgRearLimit, 6, "the CG rear limit"},
    {&WbRecord::GrossCgForwardLimit, 6, "the GW CG forward limit"},
    {&WbRecord::CgKneeWeight, 7, "the CG knee weight"},
}};

std::string ReadWbLine(TextReader& in, WbRecord& out) {
  // Filled on the side and copied only when all numbers were read, so a damaged line leaves the
  // slot in the table unchanged.
  WbRecord rec;
  rec.Registration = in.ReadChars(kRegistrationWidth);
  for (const NumberField& field : kNumbers) {
    ReadStatus st = in.ReadReal(rec.*field.member);
    if (st != ReadStatus::kOk) return ReadProblem(st, field.name);
  }
  out = rec;
  return {};
}

std::string WbLine(const WbRecord& rec) {
  // Five blanks bring even a one-character registration to the six characters the reader takes
  // before it looks for numbers.
  std::string line = rec.Registration + "     ";
  for (const NumberField& field : kNumbers) line += SeparatedFixed(rec.*field.member, field.width, 1);
  return line;
}

}  // namespace

// The index is not checked; it must lie in 0 to kWbNumberCount - 1.
double& WbNumber(WbRecord& rec, int index) { return rec.*kNumbers[index].member; }
double WbNumber(const WbRecord& rec, int index) { return rec.*kNumbers[index].member; }

TableReadReport ParseWbFile(std::string content, WbTable& table) {
  TextReader in(std::move(content));
  TableReadReport report = ReadCountedRecords(
      in, kMaxWbRecords, [&table](TextReader& r, int slot) { return ReadWbLine(r, table[slot]); });
  // Taken over even when the report tells of a problem, so the records read before it remain
  // usable.
  table.WbCount = report.records;
  return report;
}

std::string FormatWbFile(const WbTable& table) {
  TextWriter out;
  // The count on the first line must equal the number of record lines that follow, so the same
  // capped value serves both.
  const int count = std::min(table.WbCount, kMaxWbRecords);
  out.Line(std::to_string(count));
  for (int k = 1; k <= count; ++k) out.Line(WbLine(table[k]));
  return out.Content();
}

}  // namespace aero
