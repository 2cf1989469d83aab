// The console: the screen buffer joined to a terminal, with the key-wait prompts,
// the heading and footer lines, the beeps and the "ILLEGAL ENTRY" alarm that every
// screen shares, and the footer text the alarm writes again. Every read returns
// the key it read: nothing of it is kept for a later look.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/terminal.h"

namespace aero {

// The answer to a (Y/N) question: only Y or y means yes.
inline bool IsYes(char key) { return key == 'Y' || key == 'y'; }

class Console : public ScreenBuffer {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Terminal& terminal() { return terminal_; }

  // Presents the screen, then waits for one key (raw: 0 then a scan code for
  // function and cursor keys).
  int GetKey();
  void Present() { terminal_.Present(*this); }
  void StartTone(int hz) { terminal_.StartTone(hz); }
  void StopTone() { terminal_.StopTone(); }
  void Pause(int ms);
  DateTime Today() { return terminal_.Now(); }

  // Screen layout operations.
  void ShowTitle(std::string_view text);
  void ShowFooter(std::string_view text);
  // The key-wait prompts return the key: its character, 27 for Esc, 0 for a
  // function or cursor key (consumed whole).
  char PromptForKey(std::string_view text);
  char PressAnyKey();
  int ReadKeyCode();
  void IllegalEntry();
  void ErrorBeep();
  void TwoToneBeep();
  // Waits for one key and consumes a function or cursor key whole; returns the
  // character (0 for such a key).
  char WaitKey();
  // The next key without presenting the screen (the scan code after a 0): a
  // released key first, then the terminal's.
  int NextKey();

  // Keys typed while a long job runs (a print): taken from the terminal as
  // they come so that none is read as the answer to the screen that reports
  // the job; ReleaseHeldKeys() then gives them, in order, to the screens after
  // it, before any key typed later.
  // Returns the number of keys held so far.
  int HoldTypedKeys();
  void ReleaseHeldKeys();
  // True, and the Esc dropped from the held keys, when one was typed during the
  // job: a hand-over to the printer that follows the job is to be abandoned.
  bool TakeHeldEsc();

  // The line last shown by ShowFooter, written again by IllegalEntry.
  std::string FooterText;

 private:
  static int CenteredColumn(std::size_t length) {
    return length >= 79 ? 1 : static_cast<int>((80 - length) / 2);  // a full-width text starts at 1
  }
  Terminal& terminal_;
  std::deque<int> held_;
  int held_count_ = 0;
  bool held_after_zero_ = false;
  std::deque<int> released_;
};

}  // namespace aero
