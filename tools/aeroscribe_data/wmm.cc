#include "tools/aeroscribe_data/wmm.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace aero::tools {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWgs84A = 6378.137;  // km
constexpr double kWgs84F = 1 / 298.257223563;
constexpr double kReferenceRadius = 6371.2;  // km, geomagnetic reference sphere

double Radians(double deg) { return deg * kPi / 180.0; }

}  // namespace

std::optional<MagneticModel> MagneticModel::Load(const std::filesystem::path& cof) {
  std::ifstream in(cof);
  if (!in) return std::nullopt;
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
  return model;
}

double MagneticModel::Declination(double lat_deg, double lon_deg, double alt_km, double year) const {
  // Geodetic to geocentric spherical coordinates.
  const double phi = Radians(lat_deg);
  const double lambda = Radians(lon_deg);
  const double e2 = kWgs84F * (2 - kWgs84F);
  const double rc = kWgs84A / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
  const double p = (rc + alt_km) * std::cos(phi);
  const double z = (rc * (1 - e2) + alt_km) * std::sin(phi);
  const double r = std::hypot(p, z);
  const double phi_c = std::asin(z / r);

  // Gauss-normalised Legendre functions of the colatitude and their derivatives,
  // by the classic recursion; Schmidt factors applied to the coefficients below.
  const double ct = std::sin(phi_c);  // cos of colatitude
  const double st = std::cos(phi_c);  // sin of colatitude
  double P[kDegree + 1][kDegree + 1] = {};
  double dP[kDegree + 1][kDegree + 1] = {};
  double S[kDegree + 1][kDegree + 1] = {};
  P[0][0] = 1;
  S[0][0] = 1;
  for (int n = 1; n <= kDegree; ++n) {
    S[n][0] = S[n - 1][0] * (2.0 * n - 1) / n;
    for (int m = 1; m <= n; ++m) {
      S[n][m] = S[n][m - 1] * std::sqrt((n - m + 1.0) * (m == 1 ? 2.0 : 1.0) / (n + m));
    }
    for (int m = 0; m <= n; ++m) {
      if (m == n) {
        P[n][m] = st * P[n - 1][m - 1];
        dP[n][m] = st * dP[n - 1][m - 1] + ct * P[n - 1][m - 1];
      } else {
        double k = n > 1 ? ((n - 1.0) * (n - 1.0) - m * m) / ((2.0 * n - 1) * (2.0 * n - 3)) : 0.0;
        double p2 = n > 1 ? P[n - 2][m] : 0.0;
        double dp2 = n > 1 ? dP[n - 2][m] : 0.0;
        P[n][m] = ct * P[n - 1][m] - k * p2;
        dP[n][m] = ct * dP[n - 1][m] - st * P[n - 1][m] - k * dp2;
      }
    }
  }

  const double dt = year - epoch_;
  double br = 0, bt = 0, bp = 0;
  double ar = std::pow(kReferenceRadius / r, 2);
  for (int n = 1; n <= kDegree; ++n) {
    ar *= kReferenceRadius / r;  // (a/r)^(n+2)
    for (int m = 0; m <= n; ++m) {
      double g = (g_[n][m] + dt * gdot_[n][m]) * S[n][m];
      double h = (h_[n][m] + dt * hdot_[n][m]) * S[n][m];
      double cm = std::cos(m * lambda), sm = std::sin(m * lambda);
      double term = g * cm + h * sm;
      br += (n + 1) * ar * term * P[n][m];
      bt -= ar * term * dP[n][m];
      bp += m * ar * (g * sm - h * cm) * P[n][m];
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
