// The World Magnetic Model: magnetic declination from the spherical-harmonic
// coefficients of a WMM.COF file (NOAA's fixed-width layout, degree 12).
//
// Follows the WMM technical report: geodetic position on the WGS 84 ellipsoid
// converted to geocentric spherical coordinates, Schmidt semi-normalised associated
// Legendre functions, field rotated back to the geodetic frame. Only the
// declination is needed to fill the magnetic variation of waypoints.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// Declinations of many points at sea level on a fixed set of threads, started
// once for a whole import: a batch is handed over and computed while the caller
// goes on with its work, so that reading a source and computing the variations
// of what was read overlap. Each point is computed alone, so neither the order
// nor the number of threads changes a result.
class DeclinationPool {
 public:
  struct Point {
    double lat = 0, lon = 0;
    double declination = 0;   // filled in
    std::size_t tag = 0;      // the caller's, e.g. the record the point is of
  };

  // `threads` of their own beside the caller's (none: the caller computes all).
  DeclinationPool(const MagneticModel& model, double year, std::size_t threads);
  ~DeclinationPool();
  DeclinationPool(const DeclinationPool&) = delete;
  DeclinationPool& operator=(const DeclinationPool&) = delete;

  // Starts computing the declinations of `points`, after the batch before is
  // done (Wait). `points` must stay as it is until Wait returns.
  void Start(std::vector<Point>& points);
  // Helps with the batch started last and returns when every point of it is done.
  void Wait();

 private:
  void Work();
  // Computes points of the current batch until none is left; how many it did.
  std::size_t Compute(std::vector<Point>& points);

  const MagneticModel& model_;
  double year_;
  std::mutex mutex_;
  std::condition_variable started_, finished_;
  std::vector<Point>* batch_ = nullptr;  // the batch being computed
  std::uint64_t generation_ = 0;         // counts the batches started
  std::size_t done_ = 0;                 // points of the batch computed
  std::size_t working_ = 0;              // threads at the batch
  std::atomic<std::size_t> next_{0};     // the first point of the batch no one has taken
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace aero::tools
