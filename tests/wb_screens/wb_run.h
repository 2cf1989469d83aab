// What the weight and balance screens are given, held for a test: the session
// around a ScriptedTerminal and a temporary directory, the table, the weights of
// the calculation and the plan that takes its results.
#pragma once

#include <filesystem>

#include "console/session.h"
#include "planning/state.h"
#include "wb_screens/wb_loading.h"
#include "weightbalance/wb_table.h"

namespace aero::testing {

struct WbRun : Session {
  WbRun(Terminal& terminal, std::filesystem::path dir) : Session(terminal, std::move(dir)) {}

  WbTable wb;
  WbLoading loading;
  FlightPlanState plan;
};

}  // namespace aero::testing
