#include "console/console.h"
#include "console/colors.h"

namespace aero {

int Console::GetKey() {
  Present();
  return NextKey();
}

int Console::NextKey() {
  if (released_.empty()) return terminal_.ReadKey();
  const int key = released_.front();
  released_.pop_front();
  return key;
}

int Console::HoldTypedKeys() {
  for (int key; (key = terminal_.KeyIfTyped()) != Terminal::kNoKeyTyped;) {
    // A function or cursor key is a 0 and its scan code: one key.
    if (!held_after_zero_) ++held_count_;
    held_after_zero_ = !held_after_zero_ && key == 0;
    held_.push_back(key);
  }
  return held_count_;
}

bool Console::TakeHeldEsc() {
  HoldTypedKeys();
  for (std::size_t i = 0; i < held_.size(); ++i) {
    if (held_[i] == 0) {
      ++i;  // a scan code follows: never an Esc
    } else if (held_[i] == key::kEsc) {
      held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
      --held_count_;
      return true;
    }
  }
  return false;
}

void Console::ReleaseHeldKeys() {
  released_.insert(released_.end(), held_.begin(), held_.end());
  held_.clear();
  held_count_ = 0;
  held_after_zero_ = false;
}

void Console::Pause(int ms) {
  Present();
  terminal_.Pause(ms);
}

char Console::WaitKey() {
  int ch = GetKey();
  if (ch == 0) NextKey();  // drop the scan code: the key is consumed whole
  return static_cast<char>(ch);
}

void Console::ShowTitle(std::string_view text) {
  text = text.substr(0, 80);
  ClearWindow();
  SetForeground(kYellow);
  WriteAt(CenteredColumn(text.size()), 1, kYellow, text);
}

void Console::ShowFooter(std::string_view text) {
  text = text.substr(0, 80);
  MoveCursor(1, 25);
  ClearToLineEnd();
  WriteAt(CenteredColumn(text.size()), 25, kYellow, text);
  SetForeground(kWhite);
  FooterText = std::string(text);
}

char Console::PromptForKey(std::string_view text) {
  text = text.substr(0, 80);
  MoveCursor(1, 25);
  ClearToLineEnd();
  int start = CenteredColumn(text.size());
  WriteAt(start, 25, kYellow, text);
  SetForeground(kYellow);
  MoveCursor(start + static_cast<int>(text.size()) - 1, 25);
  const char answer = WaitKey();
  MoveCursor(1, 25);
  ClearToLineEnd();
  return answer;
}

char Console::PressAnyKey() {
  SetForeground(kYellow);
  MoveCursor(1, 25);
  ClearToLineEnd();
  MoveCursor(26, 25);
  ConsoleWrite("Press any key to continue....");
  return WaitKey();
}

int Console::ReadKeyCode() {
  int ch = GetKey();
  if (ch != 0) return ch;
  int scan = NextKey();
  return scan < 128 ? scan + 128 : scan;
}

void Console::ErrorBeep() {
  StartTone(100);
  Pause(50);
  StopTone();
}

void Console::TwoToneBeep() {
  StartTone(200);
  Pause(50);
  StartTone(400);
  Pause(50);
  StopTone();
}

void Console::IllegalEntry() {
  ErrorBeep();
  for (int flash = 0; flash < 5; ++flash) {
    SetBackground(kRed);
    SetForeground(kWhite);
    MoveCursor(67, 25);
    ConsoleWrite("ILLEGAL ENTRY");
    Pause(100);
    SetBackground(kBlack);
    SetForeground(kWhite);
    MoveCursor(67, 25);
    ConsoleWrite("             ");
    Pause(100);
  }
  MoveCursor(CenteredColumn(FooterText.size()), 25);
  SetForeground(kYellow);
  ConsoleWrite(FooterText);
  SetForeground(kWhite);
}

}  // namespace aero
