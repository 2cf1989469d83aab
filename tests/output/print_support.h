// Reading the expected printer bytes of tests/output/fixtures/.
//
// A fixture is the job as text: each line of the file is one printed line ended
// by CR LF, and control bytes are written in braces: {ESC} 1Bh, {FF} 0Ch, and
// {hh} any byte in hex. The file's own final newline is not part of the job.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace aero::testing {

inline std::string FixturePath(const std::string& name) {
  return std::string(AERO_SOURCE_DIR) + "/tests/output/fixtures/" + name;
}

inline std::string DecodeFixture(const std::string& text) {
  std::string job;
  const std::size_t end = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
  for (std::size_t n = 0; n < end; ++n) {
    if (text[n] == '\n') {
      job += "\r\n";
    } else if (text[n] == '{') {
      const std::size_t close = text.find('}', n);
      const std::string code = text.substr(n + 1, close - n - 1);
      if (code == "ESC") {
        job += '\x1b';
      } else if (code == "FF") {
        job += '\x0c';
      } else {
        job += static_cast<char>(std::stoi(code, nullptr, 16));
      }
      n = close;
    } else {
      job += text[n];
    }
  }
  return job;
}

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return DecodeFixture(text.str());
}

// A job's bytes made readable for a failure message: one line per printed line.
inline std::string Readable(const std::string& job) {
  std::string out;
  for (char ch : job) {
    if (ch == '\r') continue;
    if (ch == '\x1b') {
      out += "{ESC}";
    } else if (ch == '\x0c') {
      out += "{FF}";
    } else if (static_cast<unsigned char>(ch) < 0x20 && ch != '\n') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "{%02X}", static_cast<unsigned char>(ch));
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace aero::testing
