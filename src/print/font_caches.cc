/*
 * Under AddressSanitizer an exit handler empties Cairo's caches, then fontconfig's; in other
 * builds the call returns at once.
 */
#include "print/font_caches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

namespace aero {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizers = true;
#else
constexpr bool kUnderSanitizers = false;
#endif

void ReleaseFontCaches() {
  // Cairo's caches first: they hold fontconfig patterns.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace

void ReleaseFontCachesAtExit() {
  if (!kUnderSanitizers) return;
  static std::once_flag registered;
  // atexit would run the handler once for each registration.
  std::call_once(registered, [] { std::atexit(ReleaseFontCaches); });
}

}  // namespace aero
