/*
 * Turns a list of runways into the text of the runways file and back, one tab-separated line each
 * under a marker line. Loading reads the file within its size limit and parses it line by line, so
 * a bad line becomes a problem while the good ones are kept. Saving builds the whole text first
 * and then hands it to the atomic save.
 */
#include "runways/runways_file.h"

#include "util/bounded_read.h"
#include "util/textfile.h"

namespace aero {

namespace {

constexpr const char* kMagic = "AEROSCRIBE RUNWAYS 1";
constexpr const char* kEol = "\r\n";

// Fields past the twentieth are counted but not stored, so the array is not overrun and the
// message gives the real number; a line without tabs counts as one field.
std::optional<Runway> ParseLine(std::string_view line, std::string& error) {
  std::array<std::string_view, kRunwayColumnCount> fields;
  std::size_t count = 0, start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    if (count < fields.size()) fields[count] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    ++count;
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count != kRunwayColumnCount) {
    error = "holds " + std::to_string(count) + " fields, not " + std::to_string(kRunwayColumnCount);
    return std::nullopt;
  }
  return RunwayFromFields(fields, error);
}

}  // namespace

// Nothing is escaped: a tab or line end inside a field would break the line apart when read back.
// RunwayFromFields refuses such texts, and runways built any other way must keep to the same rule.
std::string RunwaysFileText(const std::vector<Runway>& runways) {
  std::string out = std::string(kMagic) + kEol;
  for (const Runway& r : runways) {
    const auto fields = RunwayFields(r);
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "\t" : "") + fields[i];
    out += kEol;
  }
  return out;
}

RunwaysFileRead ParseRunwaysFile(std::string_view text) {
  RunwaysFileRead read;
  read.present = true;
  const std::string not_ours = "not a file of runways kept by aeroscribe-data import --runways";
  read.problems = ReadMarkedLines(text, kMagic, not_ours, [&read](std::string_view line) {
    std::string error;
    // `error` stays empty when the line reads, so the returned text tells success from failure.
    if (auto runway = ParseLine(line, error)) read.runways.push_back(std::move(*runway));
    return error;
  });
  return read;
}

RunwaysFileRead LoadRunways(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / kRunwaysFileName;
  std::error_code ec;
  // The link itself is looked at, not its target, so a dangling link goes on to the read instead
  // of passing for a missing file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {};
  std::string content;
  if (const std::string why = ReadTextWithin(path, kMaxRunwaysFileBytes, content); !why.empty()) {
    RunwaysFileRead read;
    read.present = true;
    read.problems.push_back("cannot read it: " + why);
    return read;
  }
  return ParseRunwaysFile(content);
}

SaveResult SaveRunways(const std::filesystem::path& dir, const std::vector<Runway>& runways) {
  return SaveFileAtomically(dir / kRunwaysFileName, RunwaysFileText(runways));
}

}  // namespace aero
