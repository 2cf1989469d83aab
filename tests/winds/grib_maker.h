// GRIB2 files for the tests, made with ecCodes from its own sample of a regular
// latitude-longitude grid on pressure levels: known values at known points.
#pragma once

#include <eccodes.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace aero::test {

struct GribLayout {
  double lat_first = 40, lon_first = 240;  // the first point in the file, degrees east
  long ni = 5, nj = 5;                    // columns, rows
  double step = 1;
  bool j_positive = false;  // false: rows from north to south, as GFS writes them
  long scanning_flags = 0;  // the scanning mode's flags after the directions (0x10: rows in turn), values as written
  long date = 20261225, time = 1200, forecast_hours = 6;
};

// One field: u, v or t (shortName) at a pressure level, its value at each point.
struct GribField {
  std::string name;
  long hpa = 500;
  std::function<double(double lat, double lon_e)> value;
};

inline void Check(int err, const char* what) {
  if (err != CODES_SUCCESS) throw std::runtime_error(std::string(what) + ": " + codes_get_error_message(err));
}

// The grid of `g` and the field `name` at `hpa` hPa on a message.
inline void SetLayout(codes_handle* h, const GribLayout& g, const std::string& name, long hpa) {
  const double lat_last = g.lat_first + (g.j_positive ? 1 : -1) * (g.nj - 1) * g.step;
  const double lon_last = g.lon_first + (g.ni - 1) * g.step;
  Check(codes_set_long(h, "Ni", g.ni), "Ni");
  Check(codes_set_long(h, "Nj", g.nj), "Nj");
  const long scanning_mode = (g.j_positive ? 0x40 : 0) | g.scanning_flags;
  Check(codes_set_long(h, "scanningMode", scanning_mode), "scanningMode");
  Check(codes_set_double(h, "latitudeOfFirstGridPointInDegrees", g.lat_first), "lat1");
  Check(codes_set_double(h, "longitudeOfFirstGridPointInDegrees", g.lon_first), "lon1");
  Check(codes_set_double(h, "latitudeOfLastGridPointInDegrees", lat_last), "lat2");
  Check(codes_set_double(h, "longitudeOfLastGridPointInDegrees", lon_last), "lon2");
  Check(codes_set_double(h, "iDirectionIncrementInDegrees", g.step), "di");
  Check(codes_set_double(h, "jDirectionIncrementInDegrees", g.step), "dj");
  Check(codes_set_long(h, "dataDate", g.date), "dataDate");
  Check(codes_set_long(h, "dataTime", g.time), "dataTime");
  Check(codes_set_long(h, "step", g.forecast_hours), "step");
  std::size_t len = name.size();
  Check(codes_set_string(h, "shortName", name.c_str(), &len), "shortName");
  Check(codes_set_long(h, "level", hpa), "level");
}

// The message of one field, as WriteGrib writes it, for the caller to delete.
inline codes_handle* FieldMessage(const GribLayout& g, const GribField& f, const char* sample, long bits_per_value,
                                  const char* packing) {
  codes_handle* h = codes_grib_handle_new_from_samples(nullptr, sample);
  if (!h) throw std::runtime_error(std::string("no ecCodes sample ") + sample);
  SetLayout(h, g, f.name, f.hpa);
  Check(codes_set_long(h, "bitsPerValue", bits_per_value), "bitsPerValue");
  if (packing) {
    std::size_t plen = std::strlen(packing);
    Check(codes_set_string(h, "packingType", packing, &plen), "packingType");
  }
  std::vector<double> values;
  for (long j = 0; j < g.nj; ++j) {
    for (long i = 0; i < g.ni; ++i) {
      const double lat = g.lat_first + (g.j_positive ? 1 : -1) * j * g.step;
      double lon = g.lon_first + i * g.step;
      if (lon >= 180) lon -= 360;
      values.push_back(f.value(lat, lon));
    }
  }
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
    constexpr double kMissing = 9999;
    Check(codes_set_long(h, "bitmapPresent", 1), "bitmapPresent");
    Check(codes_set_double(h, "missingValue", kMissing), "missingValue");
    for (double& v : values) v = std::isnan(v) ? kMissing : v;
  }
  Check(codes_set_double_array(h, "values", values.data(), values.size()), "values");
  return h;
}

// Appends one message per field to `path`; `sample` is the ecCodes sample to
// start from, `bits_per_value` the precision of the packing, `packing` its kind
// (ecCodes' packingType; the sample's simple packing when null). A field whose
// value is NaN at some points has them missing, in a bitmap.
inline void WriteGrib(const std::filesystem::path& path, const GribLayout& g, const std::vector<GribField>& fields,
                      const char* sample = "regular_ll_pl_grib2", long bits_per_value = 24,
                      const char* packing = nullptr) {
  for (const GribField& f : fields) {
    codes_handle* h = FieldMessage(g, f, sample, bits_per_value, packing);
    Check(codes_write_message(h, path.c_str(), "a"), "write");
    codes_handle_delete(h);
  }
}

// One message holding all of `fields`, each after the first from its product
// definition on (as NCEP writes u and v together), appended to `path`.
inline void WriteMultiFieldGrib(const std::filesystem::path& path, const GribLayout& g,
                                const std::vector<GribField>& fields) {
  codes_multi_handle* multi = codes_grib_multi_handle_new(nullptr);
  for (std::size_t k = 0; k < fields.size(); ++k) {
    codes_handle* h = FieldMessage(g, fields[k], "regular_ll_pl_grib2", 24, nullptr);
    Check(codes_grib_multi_handle_append(h, k == 0 ? 0 : 4, multi), "append");
    codes_handle_delete(h);
  }
  std::FILE* out = std::fopen(path.c_str(), "ab");
  if (!out) throw std::runtime_error("cannot write " + path.string());
  const int err = codes_grib_multi_handle_write(multi, out);
  std::fclose(out);
  codes_grib_multi_handle_delete(multi);
  // Making one turns ecCodes' reading of such messages on for the process; a
  // reader must not depend on it.
  codes_grib_multi_support_off(nullptr);
  Check(err, "write");
}

// One message per field (shortName, hPa) of the constant `value` on a grid of
// any size, packed in no bits: a couple of hundred bytes however many points the
// grid has, as a hostile file makes a reader decode billions of values. The
// count of packed values is the grid's unless `values` gives another; `bitmap`
// adds a bitmap (of the sample's points) to each message.
inline void WriteConstantGrib(const std::filesystem::path& path, const GribLayout& g,
                              const std::vector<std::pair<std::string, long>>& fields, double value,
                              long values = -1, bool bitmap = false) {
  for (const auto& [name, hpa] : fields) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "regular_ll_pl_grib2");
    if (!h) throw std::runtime_error("no ecCodes sample regular_ll_pl_grib2");
    std::size_t n = 0;
    Check(codes_get_size(h, "values", &n), "size");
    const std::vector<double> constant(n, value);
    if (bitmap) Check(codes_set_long(h, "bitmapPresent", 1), "bitmapPresent");
    Check(codes_set_double_array(h, "values", constant.data(), n), "values");
    SetLayout(h, g, name, hpa);
    Check(codes_set_long(h, "numberOfDataPoints", g.ni * g.nj), "numberOfDataPoints");
    Check(codes_set_long(h, "numberOfValues", values < 0 ? g.ni * g.nj : values), "numberOfValues");
    Check(codes_write_message(h, path.c_str(), "a"), "write");
    codes_handle_delete(h);
  }
}

// u, v and t at `levels`, each a plane in latitude and longitude so that the
// bilinear interpolation gives it exactly: u = a + lat, v = b - lon/2, t = c + level/10.
inline std::vector<GribField> PlaneFields(const std::vector<long>& levels) {
  std::vector<GribField> fields;
  for (long p : levels) {
    fields.push_back({"u", p, [p](double lat, double) { return lat + p / 100.0; }});
    fields.push_back({"v", p, [](double, double lon) { return -lon / 2 - 50; }});
    fields.push_back({"t", p, [p](double lat, double) { return 200 + p / 10.0 - lat / 10; }});
  }
  return fields;
}

}  // namespace aero::test
