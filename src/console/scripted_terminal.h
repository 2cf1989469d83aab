// A terminal for tests: keys come from a script, tones and pauses are recorded on a
// virtual clock (no real sleeping), and the last presented screen can be read.
//
// Script syntax: plain characters stand for themselves, "\r" is Enter, and names in
// braces are special keys: {Enter} {Esc} {BS} (8) {Del127} (127) {CtrlX} {Tab}
// and the PC keys {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Home} {End} {Ins} {Del}
// {F1}..{F10}, each delivered as 0 and its scan code.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"

namespace aero {

// Thrown when a test's script has no key left, so that a test can never hang.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted terminal ran out of keys") {}
};

class ScriptedTerminal : public Terminal {
 public:
  struct ToneEvent {
    int hz;     // 0 = tone stopped
    long at_ms;  // virtual clock
    bool operator==(const ToneEvent&) const = default;
  };

  explicit ScriptedTerminal(std::string_view script = {}) { Feed(script); }

  // Appends keys to the script.
  void Feed(std::string_view script);

  void Present(const ScreenBuffer& screen) override;
  int ReadKey() override;
  // Keys of FeedTyped(), as if typed while the program was busy.
  int KeyIfTyped() override;
  // Keys that arrive while the program works rather than waits: a busy screen
  // finds them with KeyIfTyped(); ReadKey() never returns them.
  void FeedTyped(std::string_view script);
  void StartTone(int hz) override { tones_.push_back({hz, clock_ms_}); }
  void StopTone() override { tones_.push_back({0, clock_ms_}); }
  void Pause(int ms) override { clock_ms_ += ms; }
  DateTime Now() override { return now; }

  const std::vector<ToneEvent>& tones() const { return tones_; }
  void ClearTones() { tones_.clear(); }
  // Number of tones started (beeps are counted by their tones).
  int TonesStarted() const;
  long clock_ms() const { return clock_ms_; }
  std::size_t keys_left() const { return keys_.size(); }
  const ScreenBuffer& screen() const { return last_; }

  // Called with the screen as it stands each time a key is about to be read.
  std::function<void(const ScreenBuffer&)> on_key_wait;
  DateTime now{2026, 12, 23, 14, 30, 5};

 private:
  std::deque<int> keys_;
  std::deque<int> typed_;
  std::vector<ToneEvent> tones_;
  long clock_ms_ = 0;
  ScreenBuffer last_;
};

}  // namespace aero
