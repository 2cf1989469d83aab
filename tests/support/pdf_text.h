// Reading back the PDF of a print job with poppler's tools: its pages, its text
// as fixed-pitch lines and the box of every word on a sheet.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/poppler.h"
#include "util/format.h"

namespace aero::testing {

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline int PageCount(const std::filesystem::path& pdf) {
  std::istringstream info(Poppler("pdfinfo " + Quoted(pdf)));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  }
  return -1;
}

inline std::vector<std::string> SplitLines(const std::string& text, bool crlf) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (crlf && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text of the pages, read as fixed-pitch text of `pitch_pt` points a
// character, each line without its trailing blanks and with the blank margin
// every line shares taken off.
inline std::vector<std::string> PdfText(const std::filesystem::path& pdf, double pitch_pt, int first = 0, int last = 0) {
  std::string range = first > 0 ? " -f " + std::to_string(first) + " -l " + std::to_string(last) : "";
  std::ostringstream fixed;
  fixed << " -fixed " << pitch_pt;
  std::vector<std::string> lines =
      SplitLines(Poppler("pdftotext -layout -nopgbrk" + fixed.str() + range + " " + Quoted(pdf) + " -"), false);
  std::size_t margin = std::string::npos;
  for (std::string& line : lines) {
    line = TrimRight(line);
    if (!line.empty()) margin = std::min(margin, line.find_first_not_of(' '));
  }
  for (std::string& line : lines) line = line.size() > margin ? line.substr(margin) : TrimRight(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every word's box on the sheet, from pdftotext -bbox: xMin yMin xMax yMax.
struct WordBox {
  double x_min, y_min, x_max, y_max;
  std::string word;
};
inline std::vector<WordBox> WordBoxes(const std::filesystem::path& pdf, int page = 0) {
  std::vector<WordBox> boxes;
  const std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  std::istringstream html(Poppler("pdftotext -bbox" + range + " " + Quoted(pdf) + " -"));
  for (std::string line; std::getline(html, line);) {
    WordBox box{};
    char word[256] = {};
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]", &box.x_min,
                    &box.y_min, &box.x_max, &box.y_max, word) == 5) {
      box.word = word;
      boxes.push_back(box);
    }
  }
  return boxes;
}

}  // namespace aero::testing
