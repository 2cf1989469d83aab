#include "console/scripted_terminal.h"

#include <map>
#include <string>

namespace aero {

namespace {

// Key names of the script and the codes they stand for; a negative code is a PC
// key delivered as 0 followed by the scan code -code.
const std::map<std::string, int>& KeyNames() {
  static const std::map<std::string, int> names = {
      {"Enter", 13}, {"Esc", 27}, {"BS", 8}, {"Del127", 127}, {"CtrlX", 24}, {"Tab", 9},
      {"Up", -72}, {"Down", -80}, {"Left", -75}, {"Right", -77}, {"PgUp", -73}, {"PgDn", -81},
      {"Home", -71}, {"End", -79}, {"Ins", -82}, {"Del", -83},
      {"F1", -59}, {"F2", -60}, {"F3", -61}, {"F4", -62}, {"F5", -63},
      {"F6", -64}, {"F7", -65}, {"F8", -66}, {"F9", -67}, {"F10", -68},
  };
  return names;
}

}  // namespace

void ScriptedTerminal::Feed(std::string_view script) {
  for (std::size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    if (c == '{') {
      std::size_t close = script.find('}', i);
      if (close != std::string_view::npos) {
        auto it = KeyNames().find(std::string(script.substr(i + 1, close - i - 1)));
        if (it != KeyNames().end()) {
          if (it->second < 0) {
            keys_.push_back(0);
            keys_.push_back(-it->second);
          } else {
            keys_.push_back(it->second);
          }
          i = close;
          continue;
        }
      }
    }
    keys_.push_back(static_cast<unsigned char>(c));
  }
}

void ScriptedTerminal::Present(const ScreenBuffer& screen) {
  last_ = screen;
  ++presents_;
}

int ScriptedTerminal::ReadKey() {
  if (on_key_wait) on_key_wait(last_);
  if (keys_.empty()) throw ScriptExhausted();
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

int ScriptedTerminal::TonesStarted() const {
  int count = 0;
  for (const ToneEvent& t : tones_) count += t.hz != 0;
  return count;
}

}  // namespace aero
