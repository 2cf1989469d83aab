// aeroscribe-data winds: reads forecasts of winds and temperatures aloft (FB
// bulletins or GRIB2 files, a forecast per valid time) and keeps them beside
// those kept before in WINDS.ASB in the data directory, for the planning dialog
// to fill the legs from; --show lists what is kept.
#pragma once

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace aero::tools {

struct WindsOptions {
  std::string data_dir = ".";
  std::vector<std::string> files;
  std::string box;  // S,W,N,E: the area of a GRIB2 grid to keep
  bool show = false;
};

// Adds the subcommand to `app`; its options land in `o`.
CLI::App* AddWindsCommand(CLI::App& app, WindsOptions& o);

// Runs it; `now` is the time the files are read (an FB bulletin's day and hour
// take its month and year). What was kept and the listing of --show go to
// `out`, problems to `err`; a data directory that is none is a usage error.
// Throws DataError on a file or forecast that cannot be used (a file larger than
// its kind, content the reader of WINDS.ASB would refuse, more than the
// forecasts kept together may hold, memory that runs out included) and while
// another process has claimed the data directory: nothing is kept then. A
// kept forecast of the same source and valid time as a new one is replaced, and
// one whose period has passed at `now` dropped.
int RunWinds(const WindsOptions& o, std::ostream& out, std::ostream& err, std::time_t now);

}  // namespace aero::tools
