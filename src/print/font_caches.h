// Cairo and fontconfig keep their font caches for the life of the process. Under
// the sanitizers those caches are given back at exit, so that LeakSanitizer sees
// only what our own code leaves behind: a font, a surface or a page drawing that
// is never freed is reported, however deep in fontconfig its memory was taken.
#pragma once

namespace aero {

// Registers the release once per process; does nothing in a plain build.
void ReleaseFontCachesAtExit();

}  // namespace aero
