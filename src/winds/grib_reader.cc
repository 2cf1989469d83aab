#include "winds/grib_reader.h"

#include <eccodes.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <thread>
#include <utility>

#include "util/format.h"
#include "winds/forecast_input.h"
#include "winds/forecast_limits.h"

namespace aero {
namespace {

constexpr std::size_t kMaxNotes = 20;  // of repeated fields; the rest are counted
// Below one kept point in this many, the kept points of simple packing are
// decoded one by one rather than the grid whole (see Message::PointByPoint).
constexpr std::size_t kWholeGridPerKeptPoint = 256;
// The flags of the scanning mode after the first three (directions and order):
// rows in alternate directions, points of odd or even rows offset, rows offset.
// (The last flag, of the rows' lengths when offset, alone changes nothing.)
constexpr long kRowsNotAlike = 0x1E;
// ecCodes takes the positions of points as int.
static_assert(kMaxMessagePoints <= static_cast<std::size_t>(std::numeric_limits<int>::max()));
const std::string kGribTooLarge =
    ", which no forecast needs: keep only its u, v and t on pressure levels "
    "(grib_copy -w shortName=u/v/t,typeOfLevel=isobaricInhPa FILE SMALLER-FILE)";

// ecCodes writes its own complaints to stderr; ours name the file and message.
void Quiet(const codes_context*, int, const char*) {}

struct HandleCloser {
  void operator()(codes_handle* h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, HandleCloser>;
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The geometry of a regular latitude-longitude grid as a message gives it.
struct Geometry {
  long ni = 0, nj = 0;
  double lat_first = 0, lon_first = 0, di = 0, dj = 0;
  bool i_negative = false, j_positive = false, j_consecutive = false;
  // Compares the doubles exactly, so two messages match only when they state the very same first
  // point, steps and scanning flags.
  bool operator==(const Geometry&) const = default;
};

class Message {
 public:
  Message(codes_handle* h, std::string where) : h_(h), where_(std::move(where)) {}
  long Long(const char* key) const {
    long value = 0;
    Check(codes_get_long(h_, key, &value), key);
    return value;
  }
  double Double(const char* key) const {
    double value = 0;
    Check(codes_get_double(h_, key, &value), key);
    return value;
  }
  std::string String(const char* key) const {
    char text[128] = {};
    std::size_t len = sizeof text;
    Check(codes_get_string(h_, key, text, &len), key);
    return text;
  }
  bool Defined(const char* key) const { return codes_is_defined(h_, key) != 0; }
  // The values at `index`, positions in a grid of `points` points. The counts
  // the message gives are held to the grid first, since ecCodes allocates by
  // them (and ends the process when it cannot).
  std::vector<double> ValuesAt(std::size_t points, const std::vector<int>& index) const {
    std::size_t n = 0;
    Check(codes_get_size(h_, "values", &n), "values");
    const long packed = Long("numberOfValues");
    const bool groups_fit = !Defined("numberOfGroupsOfDataValues") || Long("numberOfGroupsOfDataValues") <= packed;
    if (n != points || Long("numberOfDataPoints") != static_cast<long>(points) || packed < 0 ||
        static_cast<std::size_t>(packed) > points || !groups_fit) {
      throw WindsError(where_ + ": its counts of values (" + std::to_string(n) + ", " + std::to_string(packed) +
                       " packed) do not fit a grid of " + std::to_string(points) + " points");
    }
    std::vector<double> values(index.size());
    if (PointByPoint(points, static_cast<std::size_t>(packed), index.size())) {
      for (std::size_t k = 0; k < index.size(); ++k) {
        Check(codes_get_double_element(h_, "codedValues", index[k], &values[k]), "codedValues");
      }
      return values;
    }
    // The whole grid into an array of ours, not ecCodes' (whose allocation
    // failing ends the process): here it is an exception. ecCodes fills it all.
    const std::unique_ptr<double[]> whole(new double[n]);
    Check(codes_get_double_array(h_, "values", whole.get(), &n), "values");
    if (n != points) {
      throw WindsError(where_ + ": " + std::to_string(n) + " values decoded for a grid of " + std::to_string(points) +
                       " points");
    }
    for (std::size_t k = 0; k < index.size(); ++k) values[k] = whole[static_cast<std::size_t>(index[k])];
    return values;
  }
  const std::string& where() const { return where_; }
  bool HasBitmap() const { return Long("bitmapPresent") != 0; }

 private:
  // ecCodes decodes a single point of simple packing straight from the packed
  // bits, at the cost of looking up the packing's keys (about 0.3 us); any
  // other packing, and any grid with a bitmap, it decodes whole for a point
  // (about 1.3 ns a point of the grid). Point by point pays, in time and in
  // memory, while the kept points are a small part of the grid.
  bool PointByPoint(std::size_t points, std::size_t packed, std::size_t kept) const {
    return kept * kWholeGridPerKeptPoint < points && packed == points && !HasBitmap() &&
           String("packingType") == "grid_simple";
  }
  void Check(int err, const char* key) const {
    if (err != CODES_SUCCESS) {
      throw WindsError(where_ + ": cannot read its " + key + ": " + codes_get_error_message(err));
    }
  }
  codes_handle* h_;
  std::string where_;
};

// `what` names the message and its field, for the refusals.
Geometry GeometryOf(const Message& m, const std::string& what) {
  Geometry g;
  g.ni = m.Long("Ni");
  g.nj = m.Long("Nj");
  // Before anything is decoded: the values of a grid are decoded whole.
  if (g.ni > 0 && g.nj > 0 &&
      static_cast<unsigned long long>(g.ni) * static_cast<unsigned long long>(g.nj) > kMaxMessagePoints) {
    throw WindsError(what + ": a grid of " + std::to_string(g.ni) + " x " + std::to_string(g.nj) +
                     " points, more than a forecast can hold (" + std::to_string(kMaxMessagePoints) + " points)");
  }
  g.lat_first = m.Double("latitudeOfFirstGridPointInDegrees");
  g.lon_first = m.Double("longitudeOfFirstGridPointInDegrees");
  g.di = m.Double("iDirectionIncrementInDegrees");
  g.dj = m.Double("jDirectionIncrementInDegrees");
  g.i_negative = m.Long("iScansNegatively") != 0;
  g.j_positive = m.Long("jScansPositively") != 0;
  g.j_consecutive = m.Long("jPointsAreConsecutive") != 0;
  // Rows scanned in turn east and west, or offset by half a step, put the
  // values elsewhere than a row-by-row reading finds them (and ecCodes gives
  // simple packing in the order written).
  if (const long mode = m.Long("scanningMode"); (mode & kRowsNotAlike) != 0) {
    throw WindsError(what + ": its rows are scanned in alternate directions or offset (scanning mode " +
                     std::to_string(mode) + "); only rows scanned alike are read");
  }
  if (g.ni < 2 || g.nj < 2 || !(g.di > 0) || !(g.dj > 0)) {
    throw WindsError(what + ": a grid of " + std::to_string(g.ni) + " x " + std::to_string(g.nj) +
                     " points cannot be interpolated");
  }
  return g;
}

// The part of the file's grid that is kept: rows from the southmost, columns
// from the westmost, each mapped to the file's own row and column.
struct Cut {
  std::vector<long> rows, cols;  // file row (j) and column (i) of each kept row and column
  std::vector<int> index;        // the position in the file's values of each kept point, row by row
  double lat0 = 0, lon0 = 0;
};

// Brings a longitude into -180 up to but not including 180: 244 becomes -116, and 180 becomes
// -180. fmod keeps the sign of its dividend, so a negative remainder needs one more turn.
double Wrap180(double lon) {
  lon = std::fmod(lon + 180, 360);
  if (lon < 0) lon += 360;
  return lon - 180;
}

std::string AreaText(const GeoBox& box) {
  char text[160];
  std::snprintf(text, sizeof text, "%.2f to %.2f north, %.2f to %.2f east", box.south, box.north, box.west, box.east);
  return text;
}

// The west and east ends of `box` in the frame of a grid's longitudes, west_lon
// to east_lon. A grid round the globe holds the box whole; a regional grid
// across the date line can hold two parts of a box, one near each of its ends
// (a box of -180 to 180, or one of waypoints on both sides of the line), and
// keeps all between them.
std::pair<double, double> BoxInGridFrame(const GeoBox& box, double west_lon, double east_lon, bool global) {
  if (global) {
    const double shift = -std::floor((box.west - west_lon) / 360) * 360;
    return {box.west + shift, box.east + shift};
  }
  std::optional<std::pair<double, double>> held;
  double best = -std::numeric_limits<double>::infinity(), best_shift = 0;
  for (double s : {-360.0, 0.0, 360.0}) {
    const double from = std::max(box.west + s, west_lon), to = std::min(box.east + s, east_lon);
    if (to - from > best) best = to - from, best_shift = s;
    if (to < from) continue;
    held = held ? std::pair{std::min(held->first, from), std::max(held->second, to)} : std::pair{from, to};
  }
  // None held: the box as near as it comes, found too small by the caller.
  return held ? *held : std::pair{box.west + best_shift, box.east + best_shift};
}

Cut CutFor(const Geometry& g, const GeoBox& box, const std::string& file) {
  Cut cut;
  // Rows: the file's row j lies at lat_first +- j * dj.
  const double south_lat = g.j_positive ? g.lat_first : g.lat_first - (g.nj - 1) * g.dj;
  const long south_row = g.j_positive ? 0 : g.nj - 1;
  const long r0 = std::max(0L, static_cast<long>(std::floor((box.south - south_lat) / g.dj + 1e-9)));
  const long r1 = std::min(g.nj - 1, static_cast<long>(std::ceil((box.north - south_lat) / g.dj - 1e-9)));
  for (long r = r0; r <= r1; ++r) cut.rows.push_back(g.j_positive ? south_row + r : south_row - r);
  cut.lat0 = south_lat + r0 * g.dj;

  // Columns: i lies at lon_first +- i * di; a grid round the globe wraps.
  const double west_lon = g.i_negative ? g.lon_first - (g.ni - 1) * g.di : g.lon_first;
  const long west_col = g.i_negative ? g.ni - 1 : 0;
  const bool global = std::fabs(g.ni * g.di - 360) < g.di / 2;
  const auto [w, e] = BoxInGridFrame(box, west_lon, west_lon + (g.ni - 1) * g.di, global);
  long c0 = static_cast<long>(std::floor((w - west_lon) / g.di + 1e-9));
  long c1 = static_cast<long>(std::ceil((e - west_lon) / g.di - 1e-9));
  if (!global) c0 = std::max(0L, c0), c1 = std::min(g.ni - 1, c1);
  if (global && c1 - c0 + 1 > g.ni) c1 = c0 + g.ni - 1;
  for (long c = c0; c <= c1; ++c) {
    const long k = ((c % g.ni) + g.ni) % g.ni;
    cut.cols.push_back(g.i_negative ? west_col - k : west_col + k);
  }
  cut.lon0 = Wrap180(west_lon + c0 * g.di);
  if (cut.rows.size() < 2 || cut.cols.size() < 2) {
    throw WindsError(file + ": its grid does not reach the area of the waypoints (" + AreaText(box) + ")");
  }
  const long rows = static_cast<long>(cut.rows.size()), cols = static_cast<long>(cut.cols.size());
  std::string why = GridSizeProblem(rows, cols, 1);
  if (why.empty()) why = GridPlaceProblem(cut.lat0, cut.lon0, g.dj, g.di, rows, cols);
  if (!why.empty()) throw WindsError(file + ": over the area kept (" + AreaText(box) + "), " + why);
  for (long j : cut.rows) {
    for (long i : cut.cols) cut.index.push_back(static_cast<int>(g.j_consecutive ? i * g.nj + j : j * g.ni + i));
  }
  return cut;
}

// The date is packed as yyyymmdd and the time as hhmm, so a time of 1830 splits into 18 and 30.
std::time_t ValidTime(const Message& m) {
  const long date = m.Long("validityDate"), time = m.Long("validityTime");
  return UtcSeconds(static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100), static_cast<int>(date % 100),
                    static_cast<int>(time / 100), static_cast<int>(time % 100));
}

struct Field {
  std::vector<float> values;  // the cut, row by row
};

using Levels = std::map<long, std::map<std::string, Field>>;  // hPa -> u, v, t

// Everything found so far, across the files.
struct Collected {
  std::optional<Geometry> geometry;
  std::string first_where;
  Cut cut;
  std::map<std::time_t, Levels> by_valid;
  std::map<std::time_t, std::vector<std::string>> files_by_valid;  // in the order read
  std::size_t levels = 0;  // over all valid times
  std::vector<std::string> notes;
  std::size_t notes_left_out = 0;
};

// The field a message holds, if it is one to keep: checked against the
// messages before it and against what a forecast can hold, before its values
// are decoded (Decode).
Field* Register(const Message& m, const GeoBox& box, const std::string& file, Collected& c) {
  if (m.Long("edition") != 2) throw WindsError(m.where() + " is GRIB edition 1; only GRIB2 is read");
  // A message of several fields (NCEP's hold u and v together) shows ecCodes its
  // first only. Its reading of the others (its "multi-field support") is not
  // safe on a damaged message, and grib_copy writes each as a message of its own.
  if (m.Long("offsetSection7") + m.Long("section7Length") + 4 < m.Long("totalLength")) {
    throw WindsError(m.where() + " holds more than one field, or bytes after its values; a message of several "
                     "fields is read once each is a message of its own (grib_copy FILE SPLIT-FILE)");
  }
  const std::string name = m.String("shortName");
  if (name != "u" && name != "v" && name != "t") return nullptr;
  if (m.String("typeOfLevel") != "isobaricInhPa") return nullptr;
  const long hpa = m.Long("level");
  if (hpa < kLowestLevelHpa) return nullptr;
  const std::string what = m.where() + " (" + name + " at " + std::to_string(hpa) + " hPa)";
  if (!PlausibleLevel(static_cast<double>(hpa))) {
    throw WindsError(what + ": a level that no atmosphere has (" + std::to_string(kLowestLevelHpa) + " to " +
                     std::to_string(kHighestLevelHpa) + " hPa)");
  }
  const std::string grid_type = m.String("gridType");
  if (grid_type != "regular_ll") {
    throw WindsError(what + ": a grid of type " + grid_type + "; only regular latitude-longitude grids are read");
  }
  const Geometry g = GeometryOf(m, what);
  const std::time_t valid = ValidTime(m);
  if (!c.geometry) {
    c.geometry = g;
    c.first_where = m.where();
    c.cut = CutFor(g, box, file);
  } else if (!(g == *c.geometry)) {
    throw WindsError(m.where() + " is on another grid than " + c.first_where);
  }
  Levels& by_level = c.by_valid[valid];
  if (!by_level.count(hpa)) {
    const long rows = static_cast<long>(c.cut.rows.size()), cols = static_cast<long>(c.cut.cols.size());
    std::string why = GridSizeProblem(rows, cols, by_level.size() + 1);
    const std::size_t points = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * (c.levels + 1);
    if (why.empty() && points > kMaxGridValues) {
      why = "the levels of all valid times are " + std::to_string(points) + " points, more than the forecasts kept "
            "together can hold (" + std::to_string(kMaxGridValues) + ")";
    }
    if (!why.empty()) throw WindsError(what + ": over the area kept (" + AreaText(box) + "), " + why);
    ++c.levels;
  }
  std::vector<std::string>& files = c.files_by_valid[valid];
  if (files.empty() || files.back() != file) files.push_back(file);
  auto& fields = by_level[hpa];
  if (fields.count(name)) {
    if (c.notes.size() < kMaxNotes) {
      c.notes.push_back(m.where() + ": " + name + " at " + std::to_string(hpa) + " hPa again, passed over");
    } else {
      ++c.notes_left_out;
    }
    return nullptr;
  }
  return &fields[name];
}

// The values of the kept part of the grid, each one that some atmosphere has.
void Decode(const Message& m, const Geometry& g, const Cut& cut, bool temperature, Field& f) {
  const std::size_t points = static_cast<std::size_t>(g.ni) * static_cast<std::size_t>(g.nj);
  const std::vector<double> values = m.ValuesAt(points, cut.index);
  const bool bitmap = m.HasBitmap();
  const double missing = bitmap ? m.Double("missingValue") : 0;
  f.values.reserve(values.size());
  for (const double v : values) {
    const float kept = bitmap && v == missing ? NAN : static_cast<float>(v);
    if (!(temperature ? PlausibleTemperature(kept) : PlausibleWind(kept))) {
      throw WindsError(m.where() + ": a value of " + FormatFixed(v, 0, 2) + (temperature ? " K" : " m/s") +
                       ", which no atmosphere has");
    }
    f.values.push_back(kept);
  }
}

// Decoding is most of the work of a message: a few messages are decoded side by
// side on threads of their own while the next is read and checked, and no more
// than kInHand are held at once, so that what a file takes does not grow with
// its messages. (ecCodes is safe for one handle a thread.) The first failure in
// the order of the file is the one reported.
class Decoders {
 public:
  explicit Decoders(const Collected& c) : c_(c) {
    for (std::size_t k = 0; k < kThreads; ++k) threads_.emplace_back([this] { Work(); });
  }
  ~Decoders() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Decoders(const Decoders&) = delete;
  Decoders& operator=(const Decoders&) = delete;

  // Waits while kInHand messages are; `field` is filled by a thread. A message
  // that failed stops the reading here, the earliest failure thrown.
  void Add(Handle h, Message m, Field* field, bool temperature, int number) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return in_hand_ < kInHand; });
    if (!failures_.empty()) {
      lock.unlock();
      Finish();
    }
    ++in_hand_;
    jobs_.push_back({std::move(h), std::move(m), field, temperature, number});
    wake_.notify_one();
  }
  // Waits for the messages given; the failure of the earliest that failed is thrown.
  void Finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return in_hand_ == 0; });
    if (!failures_.empty()) {
      const std::exception_ptr first = failures_.begin()->second;
      failures_.clear();
      std::rethrow_exception(first);
    }
  }

 private:
  static constexpr std::size_t kThreads = 2, kInHand = 3;
  struct Job {
    Handle handle;
    Message message;
    Field* field;
    bool temperature;
    int number;
  };

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      std::exception_ptr failure;
      try {
        Decode(job.message, *c_.geometry, c_.cut, job.temperature, *job.field);
      } catch (...) {
        failure = std::current_exception();
      }
      job.handle.reset();  // the message's bytes are given back before the next is let in
      lock.lock();
      if (failure) failures_.emplace(job.number, failure);
      --in_hand_;
      done_.notify_all();
    }
  }

  const Collected& c_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Job> jobs_;
  std::size_t in_hand_ = 0;
  std::map<int, std::exception_ptr> failures_;  // by message number
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// A message is checked as it is read (Register) and decoded by `decoders`; a
// fault found in reading comes after those of the messages before it.
void ReadMessages(std::FILE* f, const std::string& file, const GeoBox& box, Collected& c, int& number,
                  Decoders& decoders) {
  for (;;) {
    int err = CODES_SUCCESS;
    Handle h(codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err));
    if (!h) {
      decoders.Finish();
      if (err == CODES_SUCCESS) return;  // the end of the file
      throw WindsError(file + " message " + std::to_string(number + 1) + ": " + codes_get_error_message(err));
    }
    ++number;
    Message m(h.get(), file + " message " + std::to_string(number));
    Field* field = nullptr;
    try {
      field = Register(m, box, file, c);
    } catch (const WindsError&) {
      decoders.Finish();
      throw;
    }
    if (field) {
      const bool temperature = m.String("shortName") == "t";
      decoders.Add(std::move(h), std::move(m), field, temperature, number);
    }
  }
}

// ecCodes looks for a message through the whole file: one that holds none in its
// first 64 kB (where a bulletin's heading would end) is no GRIB file, and is not
// scanned to its end.
bool MessageNearStart(int fd) {
  std::string head(64 * 1024, '\0');
  const long n = ReadFully(fd, std::span(reinterpret_cast<std::uint8_t*>(head.data()), head.size()), 0);
  return n > 0 && head.substr(0, static_cast<std::size_t>(n)).find("GRIB") != std::string::npos;
}

void ReadFile(const std::filesystem::path& path, const GeoBox& box, Collected& c) {
  const std::string file = path.filename().string();
  UniqueFd fd = OpenForecastInput(path, kMaxGribFileBytes, kGribTooLarge);
  if (!MessageNearStart(fd.Get())) throw WindsError(file + " is not a GRIB2 file: no GRIB message in it");
  std::unique_ptr<std::FILE, FileCloser> f(::fdopen(fd.Get(), "rb"));
  if (!f) throw WindsError("cannot read " + path.string() + ": " + std::strerror(errno));
  fd.Release();  // the stream closes it
  int number = 0;
  try {
    Decoders decoders(c);
    ReadMessages(f.get(), file, box, c, number, decoders);
  } catch (const std::bad_alloc&) {
    throw WindsError("not enough memory to read " + path.string() + " (at message " + std::to_string(number) + ")");
  }
  if (number == 0) throw WindsError(file + " is not a GRIB2 file: no GRIB message in it");
}

}  // namespace

bool LooksLikeGrib(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[4] = {};
  in.read(head, 4);
  // A file that cannot be opened or is shorter than four bytes gives a lower count and so false.
  return in.gcount() == 4 && std::string_view(head, 4) == "GRIB";
}

namespace {

// The levels of one valid time that have u, v and t, as a forecast's grid.
GribForecast Assemble(const Collected& c, std::time_t valid, Levels& by_level, const std::string& names,
                      std::vector<std::string>& notes) {
  GribForecast out;
  out.valid = valid;
  out.files = c.files_by_valid.at(valid);
  GribGrid& grid = out.grid;
  grid.nlat = static_cast<int>(c.cut.rows.size());
  grid.nlon = static_cast<int>(c.cut.cols.size());
  grid.lat0 = c.cut.lat0;
  grid.lon0 = c.cut.lon0;
  grid.dlat = c.geometry->dj;
  grid.dlon = c.geometry->di;
  const std::string when = c.by_valid.size() > 1 ? "valid " + UtcText(valid) + ": " : "";
  for (auto it = by_level.rbegin(); it != by_level.rend(); ++it) {  // highest pressure first
    auto& fields = it->second;
    if (fields.size() < 3) {
      notes.push_back(when + std::to_string(it->first) + " hPa left out: it lacks " +
                      (fields.count("u") ? fields.count("v") ? "t" : "v" : "u"));
      continue;
    }
    grid.levels_hpa.push_back(static_cast<double>(it->first));
    for (auto [name, dest] : {std::pair{"u", &grid.u}, {"v", &grid.v}, {"t", &grid.t}}) {
      auto& values = fields[name].values;
      dest->insert(dest->end(), values.begin(), values.end());
      values = {};  // what is held at once stays one copy
    }
  }
  if (grid.levels_hpa.empty()) {
    throw WindsError(names + " have no pressure level with u, v and t together" +
                     (c.by_valid.size() > 1 ? " valid " + UtcText(valid) : ""));
  }
  return out;
}

}  // namespace

GribRead ReadGribFiles(const std::vector<std::filesystem::path>& files, const GeoBox& box) {
  codes_context_set_logging_proc(codes_context_get_default(), Quiet);
  Collected c;
  for (const auto& path : files) ReadFile(path, box, c);
  const std::string names = files.size() == 1 ? files[0].filename().string() : "the files";
  for (const char* name : {"u", "v", "t"}) {
    const bool any = std::any_of(c.by_valid.begin(), c.by_valid.end(), [&](const auto& t) {
      return std::any_of(t.second.begin(), t.second.end(), [&](const auto& l) { return l.second.count(name) > 0; });
    });
    if (!any) {
      throw WindsError(names + " hold no " +
                       (std::string(name) == "t" ? std::string("temperature (t)") : std::string(name) + " wind") +
                       " on pressure levels");
    }
  }
  GribRead out;
  for (auto& [valid, by_level] : c.by_valid) out.forecasts.push_back(Assemble(c, valid, by_level, names, out.notes));
  if (c.notes_left_out > 0) c.notes.push_back("and " + std::to_string(c.notes_left_out) + " more fields again, passed over");
  out.notes.insert(out.notes.begin(), c.notes.begin(), c.notes.end());
  return out;
}

}  // namespace aero
