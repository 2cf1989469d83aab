// The ends of a flight from Sedona to Flagstaff as the runway page's tests keep
// them: the sample region's runways of both, a METAR of KSEZ and a TAF of KFLG,
// read at 2026-12-25 20:00 UTC, and where the page shows each end.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "fixtures/weather_runways.h"
#include "runways/runway.h"
#include "weather/report.h"

namespace aero::testing {

inline Report Decode(const std::string& text) { return testing::DecodeAt(text, Utc(25, 20)); }

inline Runway Read(const std::array<std::string_view, kRunwayColumnCount>& fields) { return testing::RunwayOf(fields); }

// KSEZ and KFLG as the sample region's runways.csv gives them.
inline std::vector<Runway> SampleRunways() {
  return {Read({"241376", "", "KSEZ", "5132", "100", "", "1", "0", "03", "34.84370041", "-111.7949982", "4736", "45.8",
                "", "21", "34.85350037", "-111.7819977", "4827", "225.8", ""}),
          Read({"242767", "", "KFLG", "8800", "150", "", "1", "0", "03", "35.13119888", "-111.6790009", "7011", "41.0",
                "", "21", "35.14569855", "-111.6640015", "6995", "221.1", ""})};
}

inline const char* const kSedonaMetar = "METAR KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002";
inline const char* const kFlagstaffTaf =
    "TAF KFLG 251720Z 2518/2618 30010KT P6SM SKC FM252200 24015G25KT 5SM -SHRA BKN030 TEMPO 2600/2604 2SM TSRA";

// The row of the departure or destination box on which end `ident` stands.
inline int RowOfEnd(const ScreenBuffer& s, bool departure, const std::string& ident) {
  bool in_box = false;
  for (int row = 2; row <= 24; ++row) {
    const std::string text = s.RowText(row);
    if (text.find(" DEPARTURE ") != std::string::npos) in_box = departure;
    if (text.find(" DESTINATION ") != std::string::npos) in_box = !departure;
    if (in_box && s.TextAt(5, row, static_cast<int>(ident.size()) + 1) == ident + " ") return row;
  }
  ADD_FAILURE() << "no end " << ident;
  return 1;
}

}  // namespace aero::testing
