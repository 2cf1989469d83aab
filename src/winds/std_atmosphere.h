// The pressure altitude of the standard atmosphere (ICAO, 1976 US Standard
// Atmosphere to 32 km): what altitude a pressure level of a forecast stands for.
#pragma once

namespace aero {

// Pressure altitude, ft, of a pressure in hPa (1013.25 = 0 ft, 500 = 18289 ft,
// 200 = 38662 ft). Valid from about 1100 down to 8.7 hPa.
double PressureAltitudeFt(double hpa);

}  // namespace aero
