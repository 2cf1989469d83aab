// PLACEHOLDER until the keyed store lands: the store-wide state and fatal-error path.
#pragma once

#include <filesystem>
#include <functional>

namespace aero {

class Console;

struct Store {
  Store(Console& con, std::filesystem::path dir) : console(&con), data_dir(std::move(dir)) {}
  Console* console;
  std::filesystem::path data_dir;
  bool StoreOK = true;
  int StoreError = 0;
  std::function<void()> StoreErrorHook;
};

}  // namespace aero
