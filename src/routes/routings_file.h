#pragma once

namespace aero {

struct Program;

// Reads the stored routings (FPDATA.ASB) at start-up.
void LoadRoutingFile(Program& prog);

}  // namespace aero
