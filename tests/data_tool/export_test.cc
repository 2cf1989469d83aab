// The waypoint export read from the data file and written a piece at a time:
// free and damaged records between those in use at every piece boundary, the
// list of imported waypoints read in pieces, and an export whose writes fail or
// that is killed: never a half file under the name asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data_tool/tool_run.h"
#include "store/store_fixture.h"
#include "tools/aeroscribe_data/database.h"
#include "store/real48.h"
#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/export.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/origins.h"
#include "util/format.h"
#include "util/textfile.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {
namespace {

namespace fs = std::filesystem;
using aero::testing::Bytes;
using aero::testing::ReadBytes;
using aero::testing::TempDir;

std::string Text(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// `letter` and four of 0-9A-Z: an identifier of its own for each `i` below 36^4.
std::string Ident(char letter, int i) {
  std::string id(5, letter);
  for (int k = 4; k >= 1; --k, i /= 36) id[static_cast<std::size_t>(k)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 36];
  return id;
}

WaypointRec Waypoint(const std::string& ident, const std::string& com_nav = "") {
  WaypointRec w;
  w.Ident = ident;
  w.Name = "Field " + ident;
  w.LatDeg = 34;
  w.LatMin = 12.6;
  w.LonDeg = 111;
  w.LonMin = 47.4;
  w.MagVar = -10.5;
  w.Elevation = 4827;
  w.ComNavType = com_nav;
  return w;
}

// Records 1 to 12 of W01 to W12, with what a data file may hold between them:
// 4 and 7 free (7 still holding its waypoint behind a link of 0, which ends the
// chain: free, although its status reads 0), 9 of status -1 off the chain (a
// damaged record), 10 with a name's length byte beyond its field (read cut to it),
// and 30 bytes of a record cut short at the end.
void WriteDamagedDataFile(const fs::path& dir) {
  Bytes file = aero::testing::HeaderRecord(kWaypointRecSize, 4, 2, 0);
  for (int n = 1; n <= 12; ++n) {
    char ident[8];
    std::snprintf(ident, sizeof ident, "W%02d", n);
    WaypointBytes rec = EncodeWaypoint(Waypoint(ident));
    if (n == 4) rec[0] = 7;  // the link to the next free record
    if (n == 9) rec[0] = rec[1] = rec[2] = rec[3] = 0xFF;
    if (n == 10) rec[wpt_offset::kName] = 250;
    file.insert(file.end(), rec.begin(), rec.end());
  }
  file.insert(file.end(), 30, 0);
  aero::testing::WriteBytes(dir / kWptDataFileName, file);
}

const std::vector<std::int32_t> kInUse = {1, 2, 3, 5, 6, 8, 10, 11, 12};

TEST(ExportStreamed, FreeAndDamagedRecordsBetweenThoseInUseAtEveryPieceSize) {
  TempDir dir;
  WriteDamagedDataFile(dir.path());
  const StoredWaypoints whole = ReadStoredWaypoints(dir.path());  // the reader of the whole file
  ASSERT_EQ(whole.records.size(), kInUse.size());
  const ExportKinds kinds(dir.path(), "Nothing was exported.");
  std::string first_csv;
  for (std::size_t piece = 1; piece <= 14; ++piece) {
    SCOPED_TRACE("records a piece: " + std::to_string(piece));
    std::vector<std::int32_t> refs;
    ForEachRecordInUse(dir / kWptDataFileName, piece, [&](std::int32_t ref, const std::uint8_t* rec) {
      const WaypointRec w = DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize>(rec, kWaypointRecSize));
      EXPECT_EQ(w, whole.records[refs.size()].second) << ref;
      refs.push_back(ref);
      return true;
    });
    EXPECT_EQ(refs, kInUse);
    std::string csv;
    const long count = WriteWaypointsCsv(dir.path(), kinds, [&csv](std::string_view p) { return csv.append(p), true; }, piece);
    EXPECT_EQ(count, static_cast<long>(kInUse.size()));
    if (piece == 1) first_csv = csv;
    EXPECT_EQ(csv, first_csv);
  }
  // No list of imported waypoints: each is what its record says, an airport here.
  EXPECT_EQ(first_csv.substr(0, first_csv.find('\n', first_csv.find('\n') + 1) + 1),
            "ident,type,name,latitude_deg,longitude_deg,elevation_ft,magnetic_variation_deg,pattern_altitude,"
            "comnav_type,frequency\nW01,airport,Field W01,34.2100,-111.7900,4827,10.5,,,\n");
  EXPECT_NE(first_csv.find("\nW10,airport,Field W10"), std::string::npos) << first_csv;
  EXPECT_EQ(first_csv.find("W07"), std::string::npos) << "a free record is no waypoint";
  EXPECT_EQ(first_csv.find("W09"), std::string::npos) << "nor is one of status -1";
}

// The text of a position or a variation as the export first wrote it: each
// number of decimals tried by writing it, reading it back and encoding it.
std::string DegreesByTrying(int whole, double minutes, bool negative) {
  const double value = (negative ? -1 : 1) * (whole + minutes / 60);
  for (int decimals = 4; decimals <= 12; ++decimals) {
    const std::string text = FormatFixed(value, 0, decimals);
    int w = 0;
    double m = 0;
    ToDegreesMinutes(*ParseNumber(text), w, m, 6);
    if (w == whole && EncodeReal48(m) == EncodeReal48(minutes)) return text;
  }
  return FormatFixed(value, 0, 12);
}

std::string VariationByTrying(double west) {
  for (int decimals = 1; decimals <= 12; ++decimals) {
    const std::string text = FormatFixed(-west, 0, decimals);
    if (EncodeReal48(-*ParseNumber(text)) == EncodeReal48(west)) return text;
  }
  return FormatFixed(-west, 0, 12);
}

// Positions and variations of every kind: minutes in tenths (as public data
// gives them, many shared, so that the export's memory of each position's
// decimals is used), any minutes, minutes at 60 and beyond, damaged ones over
// the whole range of a 6-byte real, zero, and the same whole degrees and minutes
// north and west: each written as trying every number of decimals writes it.
TEST(ExportStreamed, NumbersAreWrittenAsTryingEachNumberOfDecimalsWritesThem) {
  TempDir dir;
  std::mt19937_64 random(31);
  Bytes file = aero::testing::HeaderRecord(kWaypointRecSize, -1, 0, 0);
  std::vector<WaypointRec> written;
  for (int n = 1; n <= 6000; ++n) {
    WaypointRec w = Waypoint(Ident('P', n));
    const int kind = n % 6;
    w.LatDeg = static_cast<int>(random() % 90);
    w.LonDeg = kind == 5 ? w.LatDeg : static_cast<int>(random() % 180);
    const auto minutes = [&]() -> double {
      switch (kind) {
        case 0: return static_cast<double>(random() % 600) / 10;
        case 1: return std::ldexp(static_cast<double>(random() % (1u << 30)), -24);
        case 2: return 60 + static_cast<double>(random() % 100) / 7;
        case 3: return std::ldexp(1.0 + static_cast<double>(random() % 1000) / 1000, static_cast<int>(random() % 255) - 128);
        case 4: return 0.0;
        default: return static_cast<double>(random() % 600) / 10;
      }
    };
    w.LatMin = minutes();
    w.LonMin = kind == 5 ? w.LatMin : minutes();
    w.MagVar = kind == 3 ? -std::ldexp(1.5, static_cast<int>(random() % 200) - 100)
                         : static_cast<double>(static_cast<int>(random() % 601) - 300) / 10;
    // What the export reads back is the record as stored.
    const WaypointBytes rec = EncodeWaypoint(w);
    file.insert(file.end(), rec.begin(), rec.end());
    written.push_back(DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize>(rec.data(), kWaypointRecSize)));
  }
  aero::testing::WriteBytes(dir / kWptDataFileName, file);
  std::string csv;
  WriteWaypointsCsv(dir.path(), ExportKinds(dir.path(), "Nothing was exported."),
                    [&csv](std::string_view p) { return csv.append(p), true; });
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  for (const WaypointRec& w : written) {
    ASSERT_TRUE(std::getline(lines, line));
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    ASSERT_GE(fields.size(), 7u) << line;
    SCOPED_TRACE(line);
    EXPECT_EQ(fields[3], DegreesByTrying(w.LatDeg, w.LatMin, false));
    EXPECT_EQ(fields[4], DegreesByTrying(w.LonDeg, w.LonMin, true));
    EXPECT_EQ(fields[6], VariationByTrying(w.MagVar));
  }
}

// Every waypoint of a database of `count` (A0000 ...) imported by the tool.
void ImportAirports(const fs::path& dir, int count) {
  std::ostringstream csv;
  csv << "ident,name,latitude_deg,longitude_deg,elevation_ft\n";
  for (int i = 0; i < count; ++i) {
    char ident[8];
    std::snprintf(ident, sizeof ident, "A%04d", i);
    csv << ident << ",Field " << i << "," << 33 + (i % 97) * 0.0137 << "," << -112 - (i / 97) * 0.0211 << ","
        << 1000 + i << "\n";
  }
  WriteText(dir.parent_path() / "airports.csv", csv.str());
  const ToolRun run = Tool({"import", "--data-dir", dir.string(), "--airports", (dir.parent_path() / "airports.csv").string(),
                            "--date", "2026.5"});
  ASSERT_EQ(run.code, 0) << run.err;
}

// Many waypoints: the CSV goes out in several pieces, each of whole lines, and
// they add up to the same text whatever the pieces of the data file.
TEST(ExportStreamed, PiecesOfTheTextAreWholeLinesAndAddUp) {
  TempDir dir;
  fs::create_directory(dir / "db");
  ImportAirports(dir / "db", 3000);
  const ExportKinds kinds(dir / "db", "Nothing was exported.");
  std::vector<std::string> pieces;
  ASSERT_EQ(WriteWaypointsCsv(dir / "db", kinds, [&](std::string_view p) { return pieces.emplace_back(p), true; }), 3000);
  ASSERT_GT(pieces.size(), 2u);
  std::string joined;
  for (const std::string& p : pieces) {
    EXPECT_EQ(p.back(), '\n');
    joined += p;
  }
  EXPECT_EQ(std::count(joined.begin(), joined.end(), '\n'), 3001);
  std::string other;
  WriteWaypointsCsv(dir / "db", kinds, [&](std::string_view p) { return other.append(p), true; }, 7);
  EXPECT_EQ(other, joined);
  // A refused piece ends the export there.
  int puts = 0;
  EXPECT_EQ(WriteWaypointsCsv(dir / "db", kinds, [&](std::string_view) { return ++puts < 2; }), -1);
  EXPECT_EQ(puts, 2);
}

// The kinds come from the list, read in pieces of a megabyte: its last line of
// an identifier counts, wherever the lines lie in the file; a waypoint it does
// not list is the pilot's own; without a list each is what its record says.
TEST(ExportStreamed, TheListsLastLineOfAnIdentifierGivesItsKind) {
  TempDir dir;
  const fs::path db = dir / "db";
  fs::create_directory(db);
  {
    Store store(db);
    WaypointFiles f;
    MakeFile(store, f.WptFile, db / kWptDataFileName, kWaypointRecSize);
    MakeIndex(store, f.WptIdIndex, db / kWptIdFileName, kWptKeyLen, 0);
    MakeIndex(store, f.WptNameIndex, db / kWptNameFileName, kWptKeyLen, 1);
    for (const auto& [ident, com_nav] : std::vector<std::pair<std::string, std::string>>{
             {"KPHX", ""}, {"PXR", "V"}, {"BOWSU", "I"}, {"HOME", ""}, {"ONE", "N"}}) {
      ASSERT_TRUE(AddWaypointRecord(f, Waypoint(ident, com_nav)));
    }
    CloseFile(f.WptFile);
    CloseIndex(f.WptIdIndex);
    CloseIndex(f.WptNameIndex);
  }
  const auto types = [&db] {
    const ToolRun run = Tool({"export", "--data-dir", db.string(), "--waypoints", "-"});
    EXPECT_EQ(run.code, 0) << run.err;
    std::map<std::string, std::string> by_ident;  // the type column by the identifier
    std::istringstream lines(run.out);
    std::string line, ident, type;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::getline(fields, ident, ',');
      std::getline(fields, type, ',');
      by_ident[ident] = type;
    }
    return by_ident;
  };
  EXPECT_EQ(types(), (std::map<std::string, std::string>{
                         {"KPHX", "airport"}, {"PXR", "VOR"}, {"BOWSU", "fix"}, {"HOME", "airport"}, {"ONE", "NDB"}}));

  std::string list = "ident,fpl_type,country_code\nKPHX,AIRPORT,K2\nPXR,VOR,K2\nONE,NDB,\n";
  for (int i = 0; i < 100000; ++i) list += Ident('Z', i) + ",INT,\n";  // 1.1 MB that no waypoint has
  list += "KPHX,VOR,\nBOWSU,INT-VRP,\nPXR,NDB,\nPXR,VOR,\n";                     // after the first megabyte
  WriteText(db / kOriginsFileName, list);
  EXPECT_EQ(types(), (std::map<std::string, std::string>{
                         {"KPHX", "VOR"}, {"PXR", "VOR"}, {"BOWSU", "fix"}, {"HOME", "user waypoint"}, {"ONE", "NDB"}}));
}

// The list read in pieces names each problem by the line it is on, as the
// file read whole does, through every piece: with LF or CR LF line ends, a
// header ended by a CR alone, and a quoted field after the first megabyte
// (from which the rest is read in one); a last line cut short is no line.
TEST(ExportStreamed, TheListReadInPiecesNamesProblemsByTheirLines) {
  struct Case {
    const char* why;
    std::string header_end, line_end;
    bool quoted;
  } cases[] = {{"LF", "\n", "\n", false}, {"CR LF", "\r\n", "\r\n", false}, {"header by CR", "\r", "\n", false},
               {"a quote later", "\n", "\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    std::string list = "ident,fpl_type,country_code" + c.header_end;
    std::vector<std::string> expected;
    int line = 1;
    for (int i = 0; i < 250000; ++i) {  // some 3 MB
      ++line;
      if (i % 40000 == 7) {
        list += Ident('Q', i) + ",HELIPORT," + c.line_end;
        expected.push_back("line " + std::to_string(line) + ": the type \"HELIPORT\" is none of AIRPORT, VOR, NDB, INT, INT-VRP");
      } else if (c.quoted && i == 150000) {
        list += "\"Q,1\",INT," + c.line_end;  // a sound line, quoted
      } else if (i == 200001) {
        list += c.line_end;  // a blank line, no record
      } else {
        list += Ident('Q', i) + ",INT," + c.line_end;
      }
    }
    list += "CUT,AIRP";  // an append cut short
    WriteText(dir / kOriginsFileName, list);
    EXPECT_EQ(OriginsProblems(dir.path()), expected);
    const WaypointOrigins origins = ReadOrigins(dir.path());
    EXPECT_EQ(origins.by_ident.size(), 250000u - expected.size() - 1);
    EXPECT_EQ(origins.by_ident.count(Ident('Q', 249999)), 1u);
    EXPECT_EQ(origins.by_ident.count("Q,1"), c.quoted ? 1u : 0u);
    EXPECT_EQ(origins.by_ident.count("CUT"), 0u);
  }
}

// Lists of every oddity the reader takes (a byte-order mark, blank lines, CR
// LF and CR alone, NUL bytes, quoted fields with commas, quotes and line ends,
// a line longer than a record may be, damaged lines, a header ended by a CR
// alone, a last line cut short) read in pieces of a few bytes give what the
// file read as one piece gives: the same entries in the same order and the
// same problems by the same lines.
TEST(ExportStreamed, TheListReadInPiecesOfAnySizeIsTheListReadWhole) {
  std::mt19937 random(37);
  const auto pick = [&random](std::initializer_list<const char*> choices) {
    return std::string(*(choices.begin() + random() % choices.size()));
  };
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("list " + std::to_string(round));
    const bool quotes = round % 2 == 1;
    std::string list = (round % 5 == 0 ? "\xEF\xBB\xBF" : "") + std::string(round % 7 == 0 ? "\n\n" : "") +
                       "ident,fpl_type,country_code" + pick({"\n", "\r\n", "\r", "\r"});
    for (int line = 0; line < 150; ++line) {
      const int kind = static_cast<int>(random() % 20);
      std::string ident = Ident('K', static_cast<int>(random() % 40));  // repeated: a later line counts
      if (kind == 0) ident = "";
      if (kind == 1) ident = "TOOLONG";
      if (kind == 2) ident = std::string("NU") + '\0' + "L";
      if (quotes && kind == 3) ident = "\"Q,\"\"1\"";
      if (quotes && kind == 4) ident = "\"Q\n2\"";
      if (quotes && kind == 5) ident = "\"OPEN";
      const std::string type = kind == 6 ? "HELIPORT" : pick({"AIRPORT", "VOR", "NDB", "INT", "INT-VRP"});
      const std::string country = kind == 7 ? "USA" : pick({"", "K2", "C1"});
      const bool blank = kind == 8 || kind == 10 || kind == 11;
      list += blank ? "" : ident + "," + type + "," + country;
      if (kind == 9) list += ",extra";
      if (round % 10 == 9 && line == 70) list += std::string(70000, 'x');
      list += pick({"\n", "\n", "\r\n", "\r"});
    }
    list += "CUT,AIR";
    TempDir dir;
    WriteText(dir / kOriginsFileName, list);
    const auto read = [&dir](std::uint64_t piece) {
      std::vector<std::string> entries;
      WaypointOrigins origins = ScanOrigins(dir.path(), [&](std::string_view i, std::string_view t, std::string_view c) {
        entries.push_back(std::string(i) + "|" + std::string(t) + "|" + std::string(c));
      }, piece);
      return std::make_pair(entries, origins.problems);
    };
    const auto whole = read(list.size() + 1);
    EXPECT_FALSE(whole.first.empty());
    for (const std::uint64_t piece : {1, 2, 3, 5, 16, 100, 4096}) {
      const auto pieces = read(piece);
      EXPECT_EQ(pieces.first, whole.first) << piece << " bytes a piece";
      EXPECT_EQ(pieces.second, whole.second) << piece << " bytes a piece";
    }
  }
}

// ---- the export as a process: writes that fail, and kills ----

// The data tool under strace, quiet; its standard output goes to /dev/null.
std::string Traced(const std::vector<std::string>& args, const std::string& strace_options) {
  // LeakSanitizer cannot work under ptrace.
  std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + std::string(AERO_STRACE) +
                        " -f -qq " + strace_options + " '" + AERO_DATA_BINARY + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  return command + " 2>&1 >/dev/null";
}

// Runs the data tool under strace with `inject` ("write:error=ENOSPC:when=2");
// gives the wait status and, in `err`, what it said on its standard error.
int RunInjected(const std::vector<std::string>& args, const std::string& inject, std::string& err,
                const std::string& call = "write") {
  FILE* pipe = ::popen(Traced(args, "-o /dev/null -e trace=" + call + " -e inject=" + inject).c_str(), "r");
  if (pipe == nullptr) return -1;
  char buf[512];
  err.clear();
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) err += buf;
  return ::pclose(pipe);
}

// Which of the tool's calls of `call` (counted from 1) is its `nth` to a file
// whose name holds `file`: the sanitizers' runtime and the loader make a few of
// their own first.
int NthCallTo(const std::vector<std::string>& args, const std::string& call, const std::string& file, int nth,
              const fs::path& log) {
  if (::system(Traced(args, "-y -o '" + log.string() + "' -e trace=" + call).c_str()) != 0) return -1;
  std::ifstream in(log);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find(" " + call + "(") == std::string::npos && line.rfind(call + "(", 0) != 0) continue;
    ++count;
    if (line.substr(0, line.find('>')).find(file) != std::string::npos && --nth == 0) return count;
  }
  return -1;
}

int NthWriteTo(const std::vector<std::string>& args, const std::string& file, int nth, const fs::path& log) {
  return NthCallTo(args, "write", file, nth, log);
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// A full disk at the second piece of the CSV: the export fails with exit 1 and
// says why, and the name asked for holds the old file (or none), never the
// first piece; no temporary file is left.
TEST(ExportProcess, AFullDiskFailsTheExportAndLeavesNoHalfFile) {
  TempDir dir;
  fs::create_directory(dir / "db");
  ImportAirports(dir / "db", 3000);
  fs::create_directory(dir / "out");
  for (const bool had_old : {false, true}) {
    SCOPED_TRACE(had_old ? "over an old export" : "a new file");
    const fs::path csv = dir / "out" / "waypoints.csv";
    fs::remove(csv);
    if (had_old) WriteText(csv, "ident\nOLD\n");
    const std::vector<std::string> args = {"export", "--data-dir", (dir / "db").string(), "--waypoints", csv.string()};
    const int second = NthWriteTo(args, "waypoints.csv.tmp-", 2, dir / "writes.log");
    ASSERT_GT(second, 0);
    fs::remove(csv);
    if (had_old) WriteText(csv, "ident\nOLD\n");
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
      if (entry.path().filename() != "waypoints.csv") fs::remove(entry.path());
    }
    std::string err;
    const int status = RunInjected(args, "write:error=ENOSPC:when=" + std::to_string(second), err);
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_NE(err.find("cannot write " + csv.string() + ": cannot write waypoints.csv: No space left on device"),
              std::string::npos)
        << err;
    EXPECT_EQ(Names(dir / "out"), had_old ? std::set<std::string>{"waypoints.csv"} : std::set<std::string>{});
    if (had_old) {
      EXPECT_EQ(Text(csv), "ident\nOLD\n");
    }
  }
  // On the standard output the first piece is out already; the exit says the rest is not.
  const std::vector<std::string> args = {"export", "--data-dir", (dir / "db").string(), "--waypoints", "-"};
  const int second = NthWriteTo(args, "1</dev/null", 2, dir / "writes.log");
  ASSERT_GT(second, 0);
  std::string err;
  const int status = RunInjected(args, "write:error=ENOSPC:when=" + std::to_string(second), err);
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
  EXPECT_NE(err.find("cannot write to the standard output"), std::string::npos) << err;
}

// Fails the `nth` call `syscall` of `args` on `file` with EIO, for every such
// call in turn: each must end the export with exit 1, say `said`, and leave
// `out` (where the export writes) empty. Gives the number of calls.
int ExpectEachReadErrorFailsTheExport(const std::vector<std::string>& args, const std::string& syscall,
                                      const std::string& file, const fs::path& out, const std::string& said) {
  int reads = 0;
  for (int nth = 1;; ++nth) {
    const int call = NthCallTo(args, syscall, file, nth, out.parent_path() / "reads.log");
    if (call < 0) break;
    ++reads;
    SCOPED_TRACE("read #" + std::to_string(nth) + " of " + file);
    fs::remove_all(out);
    fs::create_directory(out);
    std::string err;
    const int status = RunInjected(args, syscall + ":error=EIO:when=" + std::to_string(call), err, syscall);
    EXPECT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_NE(err.find(said), std::string::npos) << err;
    EXPECT_TRUE(Names(out).empty());
  }
  return reads;
}

// An error reading the data file at any of its reads - a link of the free
// chain, or a piece of records - fails the export with exit 1 and says so; the
// name asked for is never written. A chain read only up to the error would pass
// the rest of its records for records in use.
TEST(ExportProcess, AnErrorAtEachReadOfTheDataFileFailsTheExport) {
  TempDir dir;
  fs::create_directory(dir / "db");
  ImportAirports(dir / "db", 9000);
  // Records 10 and 11 free, 10 first on the chain.
  Bytes data = ReadBytes(dir / "db" / kWptDataFileName);
  const auto put_i32 = [&data](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) data[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  };
  put_i32(0, 10);
  put_i32(10 * kWaypointRecSize, 11);
  put_i32(11 * kWaypointRecSize, -1);
  aero::testing::WriteBytes(dir / "db" / kWptDataFileName, data);
  fs::create_directory(dir / "out");
  const fs::path csv = dir / "out" / "waypoints.csv";
  const std::vector<std::string> args = {"export", "--data-dir", (dir / "db").string(), "--waypoints", csv.string()};
  const int reads = ExpectEachReadErrorFailsTheExport(
      args, "pread64", kWptDataFileName, dir / "out",
      "cannot read " + (dir / "db" / kWptDataFileName).string() + ": Input/output error");
  EXPECT_GT(reads, 4) << "the first link, the two of the chain and the pieces of records";
}

// The list of imported waypoints is read twice when an identifier is listed
// with two kinds (the second reading finds the later one): an error at any of
// its reads fails the export, and none passes the kinds of a reading cut short
// for the list's.
TEST(ExportProcess, AnErrorAtEachReadOfTheListFailsTheExport) {
  TempDir dir;
  fs::create_directory(dir / "db");
  ImportAirports(dir / "db", 500);
  std::ofstream(dir / "db" / kOriginsFileName, std::ios::app) << "A0001,VOR,\n";
  fs::create_directory(dir / "out");
  const fs::path csv = dir / "out" / "waypoints.csv";
  const std::vector<std::string> args = {"export", "--data-dir", (dir / "db").string(), "--waypoints", csv.string()};
  ASSERT_EQ(Tool(args).code, 0);
  ASSERT_NE(Text(csv).find("\nA0001,VOR,"), std::string::npos) << "the later line gives the kind";
  const int reads = ExpectEachReadErrorFailsTheExport(args, "read", kOriginsFileName, dir / "out",
                                                      "cannot be read: Input/output error");
  EXPECT_GE(reads, 4) << "two readings of the list, each to its end";
}

// The routings' export reads the list again for the kinds of their points: an
// error at any of those reads fails it too, not every point a user waypoint.
TEST(ExportProcess, AnErrorAtEachReadOfTheListFailsTheRoutingsExport) {
  TempDir dir;
  fs::create_directory(dir / "db");
  ImportAirports(dir / "db", 50);
  WriteText(dir / "route.gpx",
            "<?xml version=\"1.0\"?><gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><rte>"
            "<rtept lat=\"33.0137\" lon=\"-112\"><name>A0001</name></rtept>"
            "<rtept lat=\"33.0274\" lon=\"-112\"><name>A0002</name></rtept></rte></gpx>");
  ASSERT_EQ(Tool({"import", "--data-dir", (dir / "db").string(), "--routes", (dir / "route.gpx").string()}).code, 0);
  fs::create_directory(dir / "out");
  const fs::path gpx = dir / "out" / "routes.gpx";
  const std::vector<std::string> args = {"export", "--data-dir", (dir / "db").string(), "--routes", gpx.string()};
  ASSERT_EQ(Tool(args).code, 0);
  ASSERT_NE(Text(gpx).find("<type>airport</type>"), std::string::npos);
  const int reads = ExpectEachReadErrorFailsTheExport(args, "read", kOriginsFileName, dir / "out",
                                                      "cannot be read: Input/output error");
  EXPECT_GE(reads, 4) << "the list is read before the routings and again for their points";
}

// The export reads the data file a piece at a time for as long as it writes:
// it holds the directory's lock all that time, so that an import cannot change
// the records between two pieces (the export would write a mix of both).
TEST(ExportProcess, AnImportWhileTheExportReadsIsRefused) {
  TempDir dir;
  fs::create_directory(dir / "db");
  ImportAirports(dir / "db", 9000);
  fs::create_directory(dir / "out");
  const fs::path csv = dir / "out" / "waypoints.csv";
  const std::vector<std::string> args = {"export", "--data-dir", (dir / "db").string(), "--waypoints", csv.string()};
  // The export waits at its first piece of records, after its temporary file is made.
  const int piece = NthCallTo(args, "pread64", kWptDataFileName, 2, dir / "reads.log");
  ASSERT_GT(piece, 0);
  fs::remove_all(dir / "out");
  fs::create_directory(dir / "out");
  FILE* exporting = ::popen(
      Traced(args, "-o /dev/null -e trace=pread64 -e inject=pread64:delay_enter=3000000:when=" + std::to_string(piece))
          .c_str(),
      "r");
  ASSERT_NE(exporting, nullptr);
  bool started = false;
  for (int i = 0; i < 400 && !started; ++i) {
    started = !Names(dir / "out").empty();
    if (!started) ::usleep(50000);
  }
  EXPECT_TRUE(started);
  WriteText(dir / "more.csv", "ident,name,latitude_deg,longitude_deg,elevation_ft\nZZZZ,Late,33.5,-112.5,1000\n");
  const ToolRun import = Tool({"import", "--data-dir", (dir / "db").string(), "--airports", (dir / "more.csv").string(),
                               "--date", "2026.5"});
  std::string err;
  char buf[512];
  while (std::fgets(buf, sizeof buf, exporting) != nullptr) err += buf;
  const int status = ::pclose(exporting);
  EXPECT_EQ(import.code, 1) << import.out;
  EXPECT_NE(import.err.find("in use"), std::string::npos) << import.err;
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_EQ(Text(csv).find("ZZZZ"), std::string::npos);
}

// Killed at each of its writes in turn, the export leaves under the name asked
// for the old file or the whole new one, never a part; the next export
// removes what the killed one left.
TEST(ExportProcess, KilledAtEachWriteLeavesTheOldFileOrTheWholeNewOne) {
  TempDir dir;
  fs::create_directory(dir / "db");
  ImportAirports(dir / "db", 3000);
  fs::create_directory(dir / "out");
  const fs::path csv = dir / "out" / "waypoints.csv";
  const std::vector<std::string> args = {"export", "--data-dir", (dir / "db").string(), "--waypoints", csv.string()};
  ASSERT_EQ(Tool(args).code, 0);
  const std::string whole = Text(csv);
  int as_old = 0, as_new = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write #" + std::to_string(n));
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    WriteText(csv, "ident\nOLD\n");
    std::string err;
    const int status = RunInjected(args, "write:signal=SIGKILL:when=" + std::to_string(n), err);
    ASSERT_TRUE(WIFEXITED(status)) << "the shell that ran it tells how it ended";
    if (WEXITSTATUS(status) != 128 + SIGKILL) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << err;
      EXPECT_GT(n, 3) << "the CSV goes out in more than one write";
      break;
    }
    const std::string now = Text(csv);
    EXPECT_TRUE(now == "ident\nOLD\n" || now == whole) << now.size() << " bytes";
    as_old += now == "ident\nOLD\n";
    as_new += now == whole;
    ASSERT_EQ(Tool(args).code, 0);
    EXPECT_EQ(Names(dir / "out"), (std::set<std::string>{"waypoints.csv", "waypoints.csv.BAK"}));
  }
  EXPECT_GT(as_old, 1);
  EXPECT_GT(as_new, 0) << "the summary's write comes after the file is in place";
}

}  // namespace
}  // namespace aero::tools
