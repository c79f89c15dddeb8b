// F10 in the tests of the layers below the shell: a stand-in for the shell's
// exit notice, so a test sees that a key reader took the installed exit path.
#pragma once

#include "device/keys.h"

namespace haybop::testing {

// Thrown by the stand-in, so F10 unwinds the routine that read it.
struct ExitPathTaken {};

// Installs the stand-in for its lifetime, then puts back what was there.
class StandInExitPath {
 public:
  StandInExitPath() : before_(InstallExitPath(&Take)) {}
  ~StandInExitPath() { InstallExitPath(before_); }
  StandInExitPath(const StandInExitPath&) = delete;
  StandInExitPath& operator=(const StandInExitPath&) = delete;

 private:
  [[noreturn]] static void Take() { throw ExitPathTaken{}; }
  ExitPath before_;
};

}  // namespace haybop::testing
