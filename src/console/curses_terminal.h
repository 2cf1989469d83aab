// The real terminal: ncursesw draws the 80 x 25 screen centred in the terminal,
// paints the margin around it in the border colour, maps CP437 to Unicode (in a
// locale that cannot show UTF-8, to the terminal's line-drawing set and ASCII) and the
// terminal's keys to PC key codes, and sounds tones on the Linux console speaker
// where there is one (the terminal bell otherwise).
//
// The terminal is restored on every way out: the destructor, Restore(), and the
// handlers of SIGINT, SIGQUIT, SIGTERM, SIGHUP and SIGPIPE. A signal is turned
// into a TerminalSignal exception at the next key wait or pause, so that main()
// can close the data files before the program ends; a second signal restores the
// terminal and exits at once. Flow control (Ctrl-S, Ctrl-Q) is off while the
// program runs, and SIGXFSZ is ignored so that a write beyond a file-size limit
// fails instead of ending the program. A TERM that is unknown or cannot move the
// cursor ends the program at construction with one line on standard error.
#pragma once

#include <array>
#include <cstdint>
#include <cwchar>
#include <deque>

#include "console/screen.h"
#include "console/terminal.h"
#include "util/fd.h"

namespace aero {

struct TerminalSignal {
  int signal = 0;
};

class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal. One it cannot use (TERM not set or unknown, no
  // cursor addressing) is told in one line on stderr and throws ProgramExit{2}.
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Present(const ScreenBuffer& screen) override;
  int ReadKey() override;
  int KeyIfTyped() override;
  void StartTone(int hz) override;
  void StopTone() override;
  void Pause(int ms) override;
  DateTime Now() override;

  // Waits up to `ms` for Esc, for a wait that the user may give up (a printer
  // hand-over). Other keys typed meanwhile are kept for ReadKey.
  bool EscWithin(int ms);

  // Leaves curses mode; safe to call more than once.
  void Restore();

 private:
  void Draw();
  void DrawTooSmall();
  bool TooSmall() const;
  // How a PC attribute is drawn: a colour pair and curses attributes.
  struct CellLook {
    unsigned attrs = 0;  // curses attr_t
    short pair = 0;
  };
  CellLook LookOf(std::uint8_t pc_attr);
  // What curses is given for a CP437 character: a wide character, and
  // A_ALTCHARSET when it is one of the terminal's line-drawing set.
  struct Glyph {
    wchar_t ch;
    unsigned attrs;  // curses attr_t
  };
  Glyph GlyphOf(std::uint8_t ch) const;
  // Which CP437 characters from 128 on a locale that is not UTF-8 can show, and
  // whether the terminal's line-drawing set has a solid block.
  void LearnWhatTheLocaleShows();
  // The pair of a curses foreground and background, made when first needed, so
  // that a terminal of 64 pairs (the Linux console, xterm) has room for every
  // combination the screens use.
  short PairFor(short fg, short bg);
  // Waits (or, without `wait`, returns kNoKeyTyped when no key is typed);
  // handles resize and signals.
  int NextRawKey(bool wait);
  void ThrowIfSignalled() const;

  struct TypedKey {
    int result = 0;  // of get_wch
    wint_t ch = 0;
  };
  int NextWideKey(wint_t& ch);  // a key typed during EscWithin first

  ScreenBuffer shown_;
  std::deque<TypedKey> typed_ahead_;
  bool utf8_ = true;
  std::array<bool, 256> locale_shows_{};
  bool has_block_ = false;
  std::deque<int> pending_;  // scan codes waiting behind a 0
  bool active_ = false;
  bool bright_colors_ = false;  // 16 colours; with 8, bold stands for the bright ones
  static constexpr int kMaxPairs = 16 * 16;
  std::array<short, 16 * 16> pair_of_{};  // by fg * 16 + bg; 0 = not made yet
  int next_pair_ = 1;
  UniqueFd speaker_;  // the Linux console, when it accepts KIOCSOUND
};

}  // namespace aero
