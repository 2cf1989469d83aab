#include "console/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <linux/kd.h>
#endif

#include <ncursesw/curses.h>

#include "console/narrow_glyphs.h"
#include "util/cp437.h"
#include "util/program_exit.h"

namespace aero {

// ---------------------------------------------------------------------------
// Signals: the handler only records the signal (and, the second time, restores
// the terminal with async-signal-safe calls and exits).
// ---------------------------------------------------------------------------
namespace {

volatile std::sig_atomic_t g_signal = 0;
struct termios g_saved_termios;
bool g_have_termios = false;

constexpr char kEmergencyReset[] = "\x1b[0m\x1b[?25h\x1b[?1049l\r\n";

void OnSignal(int sig) {
  if (g_signal != 0) {
    if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    ssize_t ignored = write(STDOUT_FILENO, kEmergencyReset, sizeof kEmergencyReset - 1);
    (void)ignored;
    _exit(128 + sig);
  }
  g_signal = sig;
}

// Every signal with which a user or the system ends a program: Ctrl-C, Ctrl-\,
// kill, the terminal closing (SIGHUP, or SIGPIPE on a writer whose reader went).
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE};

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked key read returns at once
  for (int sig : kEndingSignals) sigaction(sig, &action, nullptr);
  // A write beyond a file-size limit must fail (EFBIG) so that the save can say
  // so and keep the table, instead of ending the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
}

// Ctrl-S and Ctrl-Q are keys like any other (the field editor answers them with
// its alarm): with flow control on, Ctrl-S would freeze the screen until Ctrl-Q.
void TurnFlowControlOff() {
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();  // curses goes back to these modes, not its own, after a suspend
}

// PC colour number (0-7) to curses colour.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short CursesColor(int pc, bool bright_colors) {
  short base = kCursesColor[pc & 7];
  return (pc & 8) && bright_colors ? static_cast<short>(base + 8) : base;
}

// What the Backspace key of most terminals sends (DEL); the PC's Backspace is 8.
constexpr wint_t kTerminalErase = 127;

// Terminal keys to PC scan codes (delivered after a 0).
int ScanCodeFor(int curses_key) {
  switch (curses_key) {
    case KEY_UP: return key::kScanUp;
    case KEY_DOWN: return key::kScanDown;
    case KEY_LEFT: return key::kScanLeft;
    case KEY_RIGHT: return key::kScanRight;
    case KEY_PPAGE: return key::kScanPgUp;
    case KEY_NPAGE: return key::kScanPgDn;
    case KEY_HOME: return key::kScanHome;
    case KEY_END: return key::kScanEnd;
    case KEY_IC: return key::kScanIns;
    case KEY_DC: return key::kScanDel;
    case KEY_F(11): return key::kScanF11;
    case KEY_F(12): return key::kScanF12;
    default:
      if (curses_key >= KEY_F(1) && curses_key <= KEY_F(10)) return key::kScanF1 + (curses_key - KEY_F(1));
      return -1;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Setting up and restoring the terminal
// ---------------------------------------------------------------------------
namespace {

// A terminal the program cannot use ends it at once with one line and exit code
// 2, before any data file is opened: curses' own initscr would print its message
// and exit.
[[noreturn]] void RefuseTerminal(const std::string& cause) {
  std::fprintf(stderr, "aeroscribe: %s\n", cause.c_str());
  throw ProgramExit{2};
}

}  // namespace

CursesTerminal::CursesTerminal() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    RefuseTerminal("TERM is not set; try TERM=xterm-256color");
  }
  g_have_termios = tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  set_escdelay(50);  // Esc alone must answer at once, not after a second
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    RefuseTerminal(std::string("unknown terminal type '") + term + "' (TERM); try TERM=xterm-256color");
  }
  const char* cursor_address = tigetstr("cup");
  if (cursor_address == nullptr || cursor_address == reinterpret_cast<const char*>(-1)) {
    endwin();
    RefuseTerminal(std::string("terminal type '") + term +
                   "' (TERM) cannot move the cursor; try TERM=xterm-256color");
  }
  if (!utf8_) LearnWhatTheLocaleShows();
  InstallSignalHandlers();
  active_ = true;
  cbreak();
  noecho();
  nonl();  // Enter arrives as 13, the code the screens take for it
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  TurnFlowControlOff();
  if (has_colors()) {
    start_color();
    bright_colors_ = COLORS >= 16;
  }
#ifdef __linux__
  // The PC speaker answers through the Linux console; elsewhere we ring the bell.
  UniqueFd tty(open("/dev/tty", O_WRONLY | O_CLOEXEC));
  if (tty && ioctl(tty.Get(), KIOCSOUND, 0) == 0) speaker_ = std::move(tty);
#endif
}

CursesTerminal::~CursesTerminal() { Restore(); }

void CursesTerminal::Restore() {
  if (speaker_) {
    StopTone();
    speaker_.Reset();
  }
  if (!active_) return;
  active_ = false;
  curs_set(1);
  attrset(A_NORMAL);
  clear();
  refresh();
  endwin();
  if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
bool CursesTerminal::TooSmall() const { return COLS < ScreenBuffer::kCols || LINES < ScreenBuffer::kRows; }

short CursesTerminal::PairFor(short fg, short bg) {
  short& pair = pair_of_[fg * 16 + bg];
  if (pair == 0 && next_pair_ < COLOR_PAIRS && next_pair_ <= kMaxPairs) {
    if (init_pair(static_cast<short>(next_pair_), fg, bg) == OK) pair = static_cast<short>(next_pair_++);
  }
  return pair;  // 0, the terminal's own colours, when it has no pair left
}

CursesTerminal::CellLook CursesTerminal::LookOf(std::uint8_t pc_attr) {
  const int fg = pc_attr & 0x0F;
  const int bg = (pc_attr >> 4) & 0x07;
  CellLook look;
  if (has_colors()) {
    look.pair = PairFor(CursesColor(fg, bright_colors_), CursesColor(bg, false));
    if ((fg & 8) && !bright_colors_) look.attrs |= A_BOLD;
  } else if (bg != 0) {
    look.attrs |= A_REVERSE;
  }
  if (pc_attr & 0x80) look.attrs |= A_BLINK;
  return look;
}

namespace {

// The words of `text` in lines of at most `width` columns (a longer word is cut).
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line, word;
  std::istringstream words(text);
  while (words >> word) {
    if (static_cast<int>(word.size()) > width) word.resize(static_cast<std::size_t>(width));
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Whether the terminal description's acsc pairs hold `letter` (curses itself
// maps every letter, putting an ASCII stand-in in place only as it writes).
bool TerminalHasLineDrawing(char letter) {
  const char* pairs = tigetstr("acsc");
  if (pairs == nullptr || pairs == reinterpret_cast<const char*>(-1)) return false;
  for (std::size_t i = 0; pairs[i] != '\0' && pairs[i + 1] != '\0'; i += 2) {
    if (pairs[i] == letter) return true;
  }
  return false;
}

}  // namespace

void CursesTerminal::LearnWhatTheLocaleShows() {
  has_block_ = TerminalHasLineDrawing(kLineDrawingBlock);
  for (int c = 128; c < 256; ++c) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const auto wc = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    locale_shows_[static_cast<std::size_t>(c)] = std::wcrtomb(bytes, wc, &state) != static_cast<std::size_t>(-1);
  }
}

CursesTerminal::Glyph CursesTerminal::GlyphOf(std::uint8_t ch) const {
  if (utf8_) return {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
  const NarrowGlyph narrow = NarrowGlyphFor(ch);
  if (narrow.line_drawing != 0) {
    char letter = narrow.line_drawing;
    // Without a solid block the checker board stands for it, as for the half
    // blocks, so that a banner of both is drawn in one kind of character.
    if (letter == kLineDrawingBlock && !has_block_) {
      letter = kLineDrawingCheckerBoard;
    }
    // The terminal's character with A_ALTCHARSET, or curses' ASCII stand-in.
    const chtype drawn = NCURSES_ACS(letter);
    return {static_cast<wchar_t>(drawn & A_CHARTEXT), static_cast<unsigned>(drawn & A_ATTRIBUTES)};
  }
  if (ch >= 128 && locale_shows_[ch]) return {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
  return {static_cast<wchar_t>(static_cast<unsigned char>(narrow.ascii)), 0};
}

void CursesTerminal::DrawTooSmall() {
  erase();
  attrset(A_NORMAL);
  const std::string text = "Aeroscribe needs a terminal of at least 80 x 25 characters; this one is " +
                           std::to_string(COLS) + " x " + std::to_string(LINES) +
                           ". Please make the window larger: the program goes on by itself. Ctrl-C quits.";
  const std::vector<std::string> lines = WrapWords(text, std::max(COLS, 1));
  for (int row = 0; row < static_cast<int>(lines.size()) && row < LINES; ++row) {
    mvaddnstr(row, 0, lines[static_cast<std::size_t>(row)].c_str(), COLS);
  }
  refresh();
}

void CursesTerminal::Draw() {
  if (TooSmall()) {
    DrawTooSmall();
    return;
  }
  const int off_x = (COLS - ScreenBuffer::kCols) / 2;
  const int off_y = (LINES - ScreenBuffer::kRows) / 2;
  // The margin around the 80 x 25 area stands for the PC's overscan border.
  const short border_color = CursesColor(shown_.Border(), bright_colors_);
  const short border_pair = has_colors() ? PairFor(border_color, border_color) : 0;
  cchar_t blank;
  const wchar_t space[2] = {L' ', L'\0'};
  setcchar(&blank, space, A_NORMAL, border_pair, nullptr);
  for (int y = 0; y < LINES; ++y) {
    bool inside_rows = y >= off_y && y < off_y + ScreenBuffer::kRows;
    for (int x = 0; x < COLS; ++x) {
      if (inside_rows && x >= off_x && x < off_x + ScreenBuffer::kCols) {
        x = off_x + ScreenBuffer::kCols - 1;
        continue;
      }
      mvadd_wch(y, x, &blank);
    }
  }
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    for (int col = 1; col <= ScreenBuffer::kCols; ++col) {
      const Cell& cell = shown_.At(col, row);
      const CellLook look = LookOf(cell.attr);
      const Glyph glyph = GlyphOf(cell.ch);
      wchar_t text[2] = {glyph.ch, L'\0'};
      cchar_t cc;
      setcchar(&cc, text, static_cast<attr_t>(look.attrs | glyph.attrs), look.pair, nullptr);
      mvadd_wch(off_y + row - 1, off_x + col - 1, &cc);
    }
  }
  curs_set(1);
  move(off_y + shown_.AbsCursorRow() - 1, off_x + shown_.AbsCursorColumn() - 1);
  refresh();
}

void CursesTerminal::Present(const ScreenBuffer& screen) {
  shown_ = screen;
  Draw();
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------
void CursesTerminal::ThrowIfSignalled() const {
  if (g_signal != 0) throw TerminalSignal{g_signal};
}

int CursesTerminal::NextRawKey(bool wait) {
  int quick_failures = 0;
  for (;;) {
    ThrowIfSignalled();
    timeout(wait ? 250 : 0);
    auto started = std::chrono::steady_clock::now();
    wint_t ch = 0;
    int result = NextWideKey(ch);
    if (result == ERR) {
      ThrowIfSignalled();
      if (!wait) return kNoKeyTyped;
      // A read that fails at once, again and again, means the terminal is gone.
      auto waited = std::chrono::steady_clock::now() - started;
      quick_failures = waited < std::chrono::milliseconds(20) ? quick_failures + 1 : 0;
      if (quick_failures > 50) throw TerminalSignal{SIGHUP};
      continue;
    }
    quick_failures = 0;
    if (result == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        Draw();
        continue;
      }
      if (TooSmall()) continue;  // no keys while the screen cannot be shown
      if (ch == KEY_BACKSPACE) return key::kBackspace;
      if (ch == KEY_ENTER) return key::kEnter;
      int scan = ScanCodeFor(static_cast<int>(ch));
      if (scan < 0) continue;  // a key the PC keyboard does not have
      pending_.push_back(scan);
      return 0;
    }
    if (TooSmall()) continue;
    if (ch == kTerminalErase) return key::kBackspace;
    if (ch == '\n') return key::kEnter;
    if (ch < 128) return static_cast<int>(ch);
    int code = UnicodeToCp437(static_cast<char32_t>(ch));
    if (code >= 0) return code;
  }
}

int CursesTerminal::NextWideKey(wint_t& ch) {
  if (typed_ahead_.empty()) return get_wch(&ch);
  const TypedKey typed = typed_ahead_.front();
  typed_ahead_.pop_front();
  ch = typed.ch;
  return typed.result;
}

bool CursesTerminal::EscWithin(int ms) {
  ThrowIfSignalled();
  timeout(ms);
  wint_t ch = 0;
  const int result = get_wch(&ch);
  ThrowIfSignalled();
  if (result == ERR) return false;
  if (result == OK && ch == key::kEsc) return true;
  typed_ahead_.push_back({result, ch});
  return false;
}

int CursesTerminal::ReadKey() {
  if (!pending_.empty()) {
    int scan = pending_.front();
    pending_.pop_front();
    return scan;
  }
  return NextRawKey(true);
}

int CursesTerminal::KeyIfTyped() {
  if (!pending_.empty()) return ReadKey();
  return NextRawKey(false);
}

// ---------------------------------------------------------------------------
// Tones, pauses, time
// ---------------------------------------------------------------------------
// KIOCSOUND takes the divisor of the PC's programmable interval timer, which
// counts at this rate.
constexpr int kSpeakerClockHz = 1193180;

void CursesTerminal::StartTone(int hz) {
#ifdef __linux__
  if (speaker_ && hz > 0) {
    ioctl(speaker_.Get(), KIOCSOUND, kSpeakerClockHz / hz);
    return;
  }
#endif
  if (hz > 0) beep();
}

void CursesTerminal::StopTone() {
#ifdef __linux__
  if (speaker_) ioctl(speaker_.Get(), KIOCSOUND, 0);
#endif
}

void CursesTerminal::Pause(int ms) {
  refresh();
  napms(ms);
  ThrowIfSignalled();
}

DateTime CursesTerminal::Now() { return LocalNow(); }

}  // namespace aero
