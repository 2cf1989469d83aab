// The World Magnetic Model: magnetic declination from the spherical-harmonic
// coefficients of a WMM.COF file (NOAA's fixed-width layout, degree 12).
//
// Follows the WMM technical report: geodetic position on the WGS 84 ellipsoid
// converted to geocentric spherical coordinates, Schmidt semi-normalised associated
// Legendre functions, field rotated back to the geodetic frame. Only the
// declination is needed to fill the magnetic variation of waypoints.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace aero::tools {

class MagneticModel {
 public:
  static constexpr int kDegree = 12;

  // A coefficient file is some 10 KB; one of a megabyte is not one.
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 20;

  // Reads a WMM.COF file; nullopt when it cannot be read or is malformed, with
  // the reason in `problem` when one is given and the file could not be read.
  static std::optional<MagneticModel> Load(const std::filesystem::path& cof, std::string* problem = nullptr);

  // Declination in degrees, east positive, at a geodetic latitude and longitude
  // (degrees, north and east positive), altitude above the ellipsoid (km) and
  // decimal year. The coefficients of the last year asked for are kept, so a
  // model is used by one thread at a time.
  double Declination(double lat_deg, double lon_deg, double alt_km, double year) const;

  double epoch() const { return epoch_; }

 private:
  double epoch_ = 0;
  // Coefficients [n][m] in nT and nT per year.
  using Table = std::array<std::array<double, kDegree + 1>, kDegree + 1>;
  Table g_{}, h_{}, gdot_{}, hdot_{};
  // Fixed by the degree: the Schmidt factors and the Legendre recursion's terms.
  Table schmidt_{}, recursion_{};
  // The coefficients at prepared_year_, Schmidt factors applied.
  mutable Table g_at_year_{}, h_at_year_{};
  mutable double prepared_year_ = -1;

  void PrepareFactors();
  void PrepareYear(double year) const;
};

}  // namespace aero::tools
