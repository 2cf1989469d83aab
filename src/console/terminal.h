// The one thing that differs between real use and tests: where the screen goes,
// where keys come from, how tones sound and how time passes.
#pragma once

#include "util/date_time.h"

namespace aero {

class ScreenBuffer;


// PC keyboard conventions: ReadKey returns one byte 0-255. A function or cursor key
// is delivered as 0, and its scan code on the next call.
namespace key {
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlX = 24;
inline constexpr int kEsc = 27;
inline constexpr int kDelete = 127;
// Scan codes that follow a 0.
inline constexpr int kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr int kScanHome = 71;
inline constexpr int kScanUp = 72;
inline constexpr int kScanPgUp = 73;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanDown = 80;
inline constexpr int kScanPgDn = 81;
inline constexpr int kScanIns = 82;
inline constexpr int kScanDel = 83;
inline constexpr int kScanF11 = 133;
inline constexpr int kScanF12 = 134;
}  // namespace key

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the buffer (cells, cursor, border colour).
  virtual void Present(const ScreenBuffer& screen) = 0;
  // Waits for one key; see the key conventions above.
  virtual int ReadKey() = 0;
  // A key already typed, without waiting; kNoKeyTyped when there is none. A
  // terminal that cannot tell says none, and its keys wait for ReadKey.
  static constexpr int kNoKeyTyped = -1;
  virtual int KeyIfTyped() { return kNoKeyTyped; }
  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;
  virtual void Pause(int ms) = 0;
  virtual DateTime Now() = 0;
};

}  // namespace aero
