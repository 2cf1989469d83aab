// Runs the real program in a detached tmux session of a private tmux server, so that
// end-to-end tests see the curses terminal as a person does: keys go in with
// send-keys, the screen comes back with capture-pane.
//
// The program runs under a small shell wrapper that, when it ends, prints
// "AERO-EXIT=<code>" and the terminal's icanon/echo/ixon modes, so a test can see how
// the program ended and whether the terminal was restored. A test may choose the
// TERM the program sees and a launcher that runs it (e.g. "prlimit --fsize=40 --").
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace aero::testing {

class TmuxSession {
 public:
  explicit TmuxSession(const std::filesystem::path& dir, int cols = 80, int rows = 25,
                       const std::string& binary = AERO_BINARY, const std::string& term = "tmux-256color",
                       const std::string& launcher = "") {
    static std::atomic<int> counter{0};
    socket_ = "aero-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::string wrapper = "cd '" + dir.string() + "' && env TERM=" + term + " " + launcher + " '" + binary +
                          "'; echo AERO-EXIT=\\$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon "
                          "-e echo -e -echo -e ixon -e -ixon | tr '\\n' ' '; echo; sleep 600";
    Tmux("-f /dev/null new-session -d -s aero -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
         " \"" + wrapper + "\"");
  }
  ~TmuxSession() {
    Tmux("kill-server");
    // kill-server leaves the socket file behind in tmux's directory.
    const char* base = std::getenv("TMUX_TMPDIR");
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(base != nullptr ? base : "/tmp") /
                                ("tmux-" + std::to_string(getuid())) / socket_,
                            ignored);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Literal text, each character a key; "--" ends the options, so a text that
  // starts with "-" (a negative number) is typed, not read as an option.
  void Type(const std::string& text) { Tmux("send-keys -t aero -l -- '" + text + "'"); }
  // tmux key names: Enter, Escape, Up, F1, BSpace, C-c, ...
  void Key(const std::string& name) { Tmux("send-keys -t aero " + name); }
  void Resize(int cols, int rows) {
    Tmux("resize-window -t aero -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }

  std::string Screen() { return Tmux("capture-pane -p -t aero"); }
  // The screen with its colours as SGR escape sequences.
  std::string ScreenWithColours() { return Tmux("capture-pane -p -e -t aero"); }
  // The last colour sequence (SGR) before the first place the screen shows text.
  std::string ColourOf(const std::string& text) {
    std::string screen = ScreenWithColours();
    std::size_t at = screen.find(text);
    if (at == std::string::npos) return {};
    std::size_t sgr = screen.rfind("\x1b[", at);
    if (sgr == std::string::npos) return {};
    return screen.substr(sgr, screen.find('m', sgr) - sgr + 1);
  }
  std::string Row(int row) {
    std::istringstream lines(Screen());
    std::string line;
    for (int i = 1; std::getline(lines, line); ++i) {
      if (i == row) return line;
    }
    return {};
  }
  // The process id of the program (the wrapper shell's child).
  std::string ProgramPid() {
    std::string shell = Tmux("display-message -p -t aero '#{pane_pid}'");
    while (!shell.empty() && (shell.back() == '\n' || shell.back() == ' ')) shell.pop_back();
    std::string child = Run("pgrep -P " + shell + " -f aeroscribe");
    while (!child.empty() && (child.back() == '\n' || child.back() == ' ')) child.pop_back();
    return child;
  }

  // Waits until the screen shows text; false after the timeout.
  bool WaitFor(const std::string& text, int timeout_ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return false;
  }

  // Waits until the screen no longer shows text; false after the timeout.
  bool WaitUntilGone(const std::string& text, int timeout_ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Screen().find(text) == std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return false;
  }

  // The program's exit code once it has ended.
  std::optional<int> WaitForExit(int timeout_ms = 5000) {
    if (!WaitFor("AERO-EXIT=", timeout_ms)) return std::nullopt;
    std::string screen = Screen();
    return std::stoi(screen.substr(screen.find("AERO-EXIT=") + 10));
  }
  // After the exit: whether the terminal is back in canonical mode with echo
  // and flow control, as a tmux pane starts.
  bool TerminalRestored() {
    WaitFor("echo", 2000);
    std::string screen = Screen();
    std::size_t at = screen.find("AERO-EXIT=");
    if (at == std::string::npos) return false;
    std::string after = screen.substr(at);
    return after.find(" icanon") != std::string::npos || after.find("\nicanon") != std::string::npos
               ? after.find("-icanon") == std::string::npos && after.find("-echo") == std::string::npos &&
                     after.find("-ixon") == std::string::npos
               : false;
  }

 private:
  std::string Tmux(const std::string& args) { return Run("tmux -L " + socket_ + " " + args + " 2>/dev/null"); }
  static std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buf[4096];
      std::size_t n;
      while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
      pclose(pipe);
    }
    return out;
  }

  std::string socket_;
};

// From start-up (both title screens) to the main menu, in a data directory whose
// files all exist.
inline void ReachMainMenu(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitFor("A Flight Planning Program"));
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Press any key to continue...")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
}

// From the main menu through the quit dialog and the closing notice to the end:
// the program must end with exit code 0.
inline void QuitFromMainMenu(TmuxSession& tmux) {
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Are you sure (Y/N)? N"));
  tmux.Type("y");
  ASSERT_TRUE(tmux.WaitFor("Thank you for using Aeroscribe."));
  tmux.Type("x");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace aero::testing
