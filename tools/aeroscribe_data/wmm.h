// The World Magnetic Model: magnetic declination from the spherical-harmonic
// coefficients of a WMM.COF file (NOAA's fixed-width layout, degree 12).
//
// Follows the WMM technical report: geodetic position on the WGS 84 ellipsoid
// converted to geocentric spherical coordinates, Schmidt semi-normalised associated
// Legendre functions, field rotated back to the geodetic frame. Only the
// declination is needed to fill the magnetic variation of waypoints.
#pragma once

#include <array>
#include <filesystem>
#include <optional>

namespace aero::tools {

class MagneticModel {
 public:
  static constexpr int kDegree = 12;

  // Reads a WMM.COF file; nullopt when it cannot be read or is malformed.
  static std::optional<MagneticModel> Load(const std::filesystem::path& cof);

  // Declination in degrees, east positive, at a geodetic latitude and longitude
  // (degrees, north and east positive), altitude above the ellipsoid (km) and
  // decimal year.
  double Declination(double lat_deg, double lon_deg, double alt_km, double year) const;

  double epoch() const { return epoch_; }

 private:
  double epoch_ = 0;
  // Coefficients [n][m] in nT and nT per year.
  std::array<std::array<double, kDegree + 1>, kDegree + 1> g_{}, h_{}, gdot_{}, hdot_{};
};

}  // namespace aero::tools
