// A C++ host linked against tintex.dll's import library: it derives from the
// exported separator classes and catches the library's exceptions by type,
// which works only with the shared libgcc on both sides.
#include <gtest/gtest.h>

#include <cstring>

#include "tintex/separation.h"

namespace {

class HostSeparator : public KaSeparator {
 public:
  explicit HostSeparator(int* destroyed) : destroyed_(destroyed) {}
  ~HostSeparator() override { ++*destroyed_; }
  int16_t GetCms() const override { return 42; }

 private:
  int* destroyed_;
};

TEST(WindowsClasses, AHostClassDerivesFromKaSeparator) {
  int destroyed = 0;
  KaSeparator* separator = new HostSeparator(&destroyed);
  separator->IKaSeparator("host path", 2, 1);
  EXPECT_EQ(separator->GetCms(), 42);
  EXPECT_EQ(separator->GetOutputChannels(), 4);
  EXPECT_STREQ(separator->GetPath().GetText(), "host path");
  const KaSeparator copy(*separator);
  EXPECT_EQ(copy.GetCms(), 1);
  delete separator;
  EXPECT_EQ(destroyed, 1);
  // Destroyed by the library, through the table.
  KaCMYKDeleteContext(new HostSeparator(&destroyed));
  EXPECT_EQ(destroyed, 2);
}

TEST(WindowsClasses, TheLibrarysExceptionsAreCaughtByType) {
  const char* missing = "C:\\no such directory\\table.sep";
  int caughtAs = 0;
  try {
    KaSepPhotoshop separator;
    separator.IKaSepPhotoshop(missing, 0, 0);
  } catch (const KoFileException& exception) {
    caughtAs = 1;
    EXPECT_STREQ(exception.GetFileName().GetText(), missing);
    EXPECT_NE(exception.GetNumber(), 0);
  } catch (const KoException&) {
    caughtAs = 2;
  } catch (...) {
    caughtAs = 3;
  }
  EXPECT_EQ(caughtAs, 1);
}

}  // namespace
