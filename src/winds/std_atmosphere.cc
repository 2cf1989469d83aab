#include "winds/std_atmosphere.h"

#include <cmath>

namespace aero {
namespace {

constexpr double kFtPerM = 1 / 0.3048;
constexpr double kG = 9.80665, kR = 287.05287;  // m/s2, J/(kg K) of dry air
// The layers: base altitude (m), base temperature (K), base pressure (hPa), lapse (K/m).
struct Layer {
  double h, t, p, lapse;
};
constexpr Layer kLayers[] = {
    {0, 288.15, 1013.25, -0.0065},
    {11000, 216.65, 226.32064, 0},
    {20000, 216.65, 54.748887, 0.001},
};

}  // namespace

double PressureAltitudeFt(double hpa) {
  const Layer* layer = &kLayers[0];
  for (const Layer& l : kLayers) {
    if (hpa <= l.p) layer = &l;
  }
  double h = 0;
  if (layer->lapse == 0) {
    h = layer->h + kR * layer->t / kG * std::log(layer->p / hpa);
  } else {
    h = layer->h + layer->t / layer->lapse * (std::pow(hpa / layer->p, -kR * layer->lapse / kG) - 1);
  }
  return h * kFtPerM;
}

}  // namespace aero
