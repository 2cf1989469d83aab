// What the user sees after a fatal error of the waypoint files: the tone, the
// "Keyed Store Error" window with the code and where the report went, a key,
// then the files closed and the advice to rebuild the indexes.
#pragma once

#include "store/store.h"

namespace aero {

struct Program;

// The handler main() installs in the store; called once, after KEYSTORE.ERR.
void ShowStoreFatalError(Program& prog, const StoreFatalError& error);

}  // namespace aero
