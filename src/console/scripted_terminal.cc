/*
 * Plays the keyboard, clock and speaker from memory, so that a run is repeatable. Feed turns a
 * script into key codes for ReadKey, while FeedTyped puts them in a separate queue for KeyIfTyped.
 * Present keeps a copy of the screen, which the key-wait hook and the test can look at.
 */
#include "console/scripted_terminal.h"

#include <map>
#include <string>

namespace aero {

namespace {

// Key names of the script and the codes they stand for; a negative code is a PC
// key delivered as 0 followed by the scan code -code.
const std::map<std::string, int>& KeyNames() {
  static const std::map<std::string, int> names = {
      {"Enter", key::kEnter}, {"Esc", key::kEsc}, {"BS", key::kBackspace}, {"Del127", key::kDelete},
      {"CtrlX", key::kCtrlX}, {"Tab", 9},
      {"Up", -key::kScanUp}, {"Down", -key::kScanDown}, {"Left", -key::kScanLeft}, {"Right", -key::kScanRight},
      {"PgUp", -key::kScanPgUp}, {"PgDn", -key::kScanPgDn}, {"Home", -key::kScanHome}, {"End", -key::kScanEnd},
      {"Ins", -key::kScanIns}, {"Del", -key::kScanDel},
  };
  return names;
}

// The code of a key name, {F1}..{F10} included; 0 for a name that is none.
int KeyCode(const std::string& name) {
  if (auto it = KeyNames().find(name); it != KeyNames().end()) return it->second;
  for (int n = 1; n <= 10; ++n) {
    // F3, for example, is 59 + 3 - 1 = 61, returned as -61.
    if (name == "F" + std::to_string(n)) return -(key::kScanF1 + n - 1);
  }
  return 0;
}

}  // namespace

void ScriptedTerminal::Feed(std::string_view script) {
  for (std::size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    if (c == '{') {
      std::size_t close = script.find('}', i);
      // A brace without its partner, or around a name that is no key, is not an error: the brace
      // falls through and is fed as a plain character, and so is the text after it.
      if (close != std::string_view::npos) {
        if (int code = KeyCode(std::string(script.substr(i + 1, close - i - 1))); code != 0) {
          if (code < 0) {
            keys_.push_back(0);
            keys_.push_back(-code);
          } else {
            keys_.push_back(code);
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
}

void ScriptedTerminal::FeedTyped(std::string_view script) {
  std::deque<int> keys;
  // Feed only appends to keys_, so the waiting script is set aside while keys_ collects the typed
  // keys, and is swapped back afterwards.
  keys.swap(keys_);
  Feed(script);
  typed_.insert(typed_.end(), keys_.begin(), keys_.end());
  keys_.swap(keys);
}

int ScriptedTerminal::KeyIfTyped() {
  if (typed_.empty()) return kNoKeyTyped;
  const int k = typed_.front();
  typed_.pop_front();
  return k;
}

int ScriptedTerminal::ReadKey() {
  // The hook runs before the queue is checked, so it may itself feed the key that is about to be
  // read.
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
