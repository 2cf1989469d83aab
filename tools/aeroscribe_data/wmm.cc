#include "tools/aeroscribe_data/wmm.h"

#include <cmath>
#include <sstream>
#include <string>

#include "util/bounded_read.h"

namespace aero::tools {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWgs84A = 6378.137;  // km
constexpr double kWgs84F = 1 / 298.257223563;
constexpr double kReferenceRadius = 6371.2;  // km, geomagnetic reference sphere

double Radians(double deg) { return deg * kPi / 180.0; }

}  // namespace

std::optional<MagneticModel> MagneticModel::Load(const std::filesystem::path& cof, std::string* problem) {
  std::string text;
  // Any file will do (a process substitution too), read within the limit.
  const ReadStatusOfFile read = ReadFileWithin(cof, kMaxFileBytes, text, false);
  if (!read.ok()) {
    if (problem != nullptr) *problem = ReadProblemText(cof.string(), read);
    return std::nullopt;
  }
  std::istringstream in(text);
  MagneticModel model;
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  std::istringstream header(line);
  if (!(header >> model.epoch_)) return std::nullopt;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.rfind("9999", 0) == 0) break;
    std::istringstream fields(line);
    int n = 0, m = 0;
    double g = 0, h = 0, gd = 0, hd = 0;
    if (!(fields >> n >> m >> g >> h >> gd >> hd)) return std::nullopt;
    if (n < 1 || n > kDegree || m < 0 || m > n) return std::nullopt;
    model.g_[n][m] = g;
    model.h_[n][m] = h;
    model.gdot_[n][m] = gd;
    model.hdot_[n][m] = hd;
    ++rows;
  }
  if (rows != kDegree * (kDegree + 3) / 2) return std::nullopt;
  model.PrepareFactors();
  return model;
}

void MagneticModel::PrepareFactors() {
  // Schmidt semi-normalisation factors, applied to the coefficients.
  schmidt_[0][0] = 1;
  for (int n = 1; n <= kDegree; ++n) {
    schmidt_[n][0] = schmidt_[n - 1][0] * (2.0 * n - 1) / n;
    for (int m = 1; m <= n; ++m) {
      schmidt_[n][m] = schmidt_[n][m - 1] * std::sqrt((n - m + 1.0) * (m == 1 ? 2.0 : 1.0) / (n + m));
    }
    for (int m = 0; m <= n; ++m) {
      recursion_[n][m] = n > 1 ? ((n - 1.0) * (n - 1.0) - m * m) / ((2.0 * n - 1) * (2.0 * n - 3)) : 0.0;
    }
  }
}

void MagneticModel::PrepareYear(double year) const {
  if (year == prepared_year_) return;
  const double dt = year - epoch_;
  for (int n = 1; n <= kDegree; ++n) {
    for (int m = 0; m <= n; ++m) {
      g_at_year_[n][m] = (g_[n][m] + dt * gdot_[n][m]) * schmidt_[n][m];
      h_at_year_[n][m] = (h_[n][m] + dt * hdot_[n][m]) * schmidt_[n][m];
    }
  }
  prepared_year_ = year;
}

double MagneticModel::Declination(double lat_deg, double lon_deg, double alt_km, double year) const {
  PrepareYear(year);
  // Geodetic to geocentric spherical coordinates.
  const double phi = Radians(lat_deg);
  const double lambda = Radians(lon_deg);
  const double e2 = kWgs84F * (2 - kWgs84F);
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const double rc = kWgs84A / std::sqrt(1 - e2 * sin_phi * sin_phi);
  const double p = (rc + alt_km) * cos_phi;
  const double z = (rc * (1 - e2) + alt_km) * sin_phi;
  const double r = std::hypot(p, z);
  const double phi_c = std::asin(z / r);

  // Gauss-normalised Legendre functions of the colatitude and their derivatives,
  // by the classic recursion; the Schmidt factors are in the coefficients.
  const double ct = std::sin(phi_c);  // cos of colatitude
  const double st = std::cos(phi_c);  // sin of colatitude
  double P[kDegree + 1][kDegree + 1] = {};
  double dP[kDegree + 1][kDegree + 1] = {};
  P[0][0] = 1;
  for (int n = 1; n <= kDegree; ++n) {
    for (int m = 0; m <= n; ++m) {
      if (m == n) {
        P[n][m] = st * P[n - 1][m - 1];
        dP[n][m] = st * dP[n - 1][m - 1] + ct * P[n - 1][m - 1];
      } else {
        const double k = recursion_[n][m];
        const double p2 = n > 1 ? P[n - 2][m] : 0.0;
        const double dp2 = n > 1 ? dP[n - 2][m] : 0.0;
        P[n][m] = ct * P[n - 1][m] - k * p2;
        dP[n][m] = ct * dP[n - 1][m] - st * P[n - 1][m] - k * dp2;
      }
    }
  }

  // cos and sin of m times the longitude by the angle-addition recurrence: two
  // calls instead of 26.
  double cm[kDegree + 1], sm[kDegree + 1];
  cm[0] = 1;
  sm[0] = 0;
  cm[1] = std::cos(lambda);
  sm[1] = std::sin(lambda);
  for (int m = 2; m <= kDegree; ++m) {
    cm[m] = cm[m - 1] * cm[1] - sm[m - 1] * sm[1];
    sm[m] = sm[m - 1] * cm[1] + cm[m - 1] * sm[1];
  }

  double br = 0, bt = 0, bp = 0;
  const double ratio = kReferenceRadius / r;
  double ar = ratio * ratio;
  for (int n = 1; n <= kDegree; ++n) {
    ar *= ratio;  // (a/r)^(n+2)
    for (int m = 0; m <= n; ++m) {
      const double g = g_at_year_[n][m], h = h_at_year_[n][m];
      const double term = g * cm[m] + h * sm[m];
      br += (n + 1) * ar * term * P[n][m];
      bt -= ar * term * dP[n][m];
      bp += m * ar * (g * sm[m] - h * cm[m]) * P[n][m];
    }
  }
  if (st > 1e-12) bp /= st;

  // Local geocentric north, east, down; then rotated to the geodetic frame.
  const double x_c = -bt, y_c = bp, z_c = -br;
  const double psi = phi_c - phi;
  const double x = x_c * std::cos(psi) - z_c * std::sin(psi);
  const double y = y_c;
  return std::atan2(y, x) * 180.0 / kPi;
}

}  // namespace aero::tools
