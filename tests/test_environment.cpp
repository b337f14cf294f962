// Linked into every test binary: before any test runs, the user's settings and
// data directories point into the build tree, so that no test (nor a program
// a test starts) reads or writes the user's own files. The registry store is
// set through the tests' environment.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kUserDirectoriesMoved = [] {
  setenv("XDG_CONFIG_HOME", TINTEX_TEST_CONFIG_HOME, 1);
  setenv("XDG_DATA_HOME", TINTEX_TEST_DATA_HOME, 1);
  return true;
}();

}  // namespace
