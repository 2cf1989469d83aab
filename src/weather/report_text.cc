/*
 * Formats decoded reports as short fixed-style text, with ReportLine joining the pieces of the
 * other functions. The METAR example's values give "210/15G25 1 1/2SM CIG 800 12/-4C A29.92 IFR".
 */
#include "weather/report_text.h"

#include <cmath>
#include <cstdio>

namespace aero {

namespace {

std::string Padded(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// Whole knots, halves away from zero.
int Knots(double kt) { return static_cast<int>(std::lround(kt)); }

}  // namespace

// Calm is tested first, so a zero speed with a gust still prints in full.
std::string WindText(const Wind& w) {
  if (w.Calm()) return "CALM";
  std::string text = (w.variable ? std::string("VRB") : Padded(w.direction, 3)) + "/" + Padded(Knots(w.SpeedKt()), 2);
  if (const auto gust = w.GustKt()) text += "G" + Padded(Knots(*gust), 2);
  return text;
}

std::string VisibilityText(const Visibility& v) {
  // Must precede the metres tests, which could turn CAVOK into "10KM+".
  if (v.text == "CAVOK") return v.text;
  if (!v.metres) return v.text;
  if (v.more_than) return "10KM+";
  return std::to_string(*v.metres) + "M";
}

// "NO CIG" needs a reported sky without an unmeasured layer; otherwise a missing ceiling reads
// "CIG ?".
std::string CeilingText(const Conditions& c) {
  const auto ceiling = CeilingFt(c);
  if (!c.sky_reported || (c.ceiling_unmeasured && !ceiling)) return "CIG ?";
  return ceiling ? "CIG " + std::to_string(*ceiling) : "NO CIG";
}

std::string AltimeterText(const Altimeter& a) {
  char text[16];
  if (a.hpa) {
    // Pads to four digits: 998 gives Q0998.
    std::snprintf(text, sizeof text, "Q%04.0f", a.value);
  } else {
    std::snprintf(text, sizeof text, "A%.2f", a.value);
  }
  return text;
}

// Conditions come separately from the report, so a TAF's change group can be shown too; `r`
// supplies only the kind, temperatures and altimeter.
std::string ReportLine(const Report& r, const Conditions& c) {
  std::string line = (c.wind ? WindText(*c.wind) : "--") + " " + (c.visibility ? VisibilityText(*c.visibility) : "--") +
                     " " + CeilingText(c);
  if (IsObservation(r.kind)) {
    line += " " + (r.temperature_c ? std::to_string(*r.temperature_c) : "--") + "/" +
            (r.dewpoint_c ? std::to_string(*r.dewpoint_c) : "--") + "C";
    line += " " + (r.altimeter ? AltimeterText(*r.altimeter) : "--");
  }
  return line + " " + FlightCategoryName(CategoryOf(c));
}

}  // namespace aero
