/*
 * Exercises the registered library: where message texts come from, what a second registration
 * does, and how exceptions use the memory reserve. The registration is shared by the whole
 * process, so a test that registers a library also unregisters it, directly or through its
 * fixture. A text request goes through an exception to the library, which tries its message
 * sources in the order they were added and gives an empty text when none knows the name.
 */
#include "foundation/ko_library.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fake_message_source.h"
#include "foundation/foundation.h"
#include "message_box_capture.h"
#include "registered_library.h"

namespace {

// The lookup key is the base name followed by the number, so "Custom" and 1 find the entry
// "Custom1". LoadMessage returns a string the caller must delete, so its text is copied out first.
std::string Loaded(const char* nameBase, int16_t number) {
  KoException exception(0, 0);
  KoString* text = exception.LoadMessage(nameBase, number);
  std::string result = text->GetText();
  delete text;
  return result;
}

constexpr char kIntegerDivide[] = "There was an attempt to divide an integer by zero.";

class TwoSources : public ::testing::TestWithParam<bool> {
 protected:
  // Each source knows a text the other lacks. Swapping which one is registered and which is added
  // shows that a miss in the first source leads on to the second.
  void SetUp() override {
    KoMessageSource* resources = new KoResourceMessageSource(platform::ThisModule());
    KoMessageSource* fake = new FakeMessageSource({{"Custom1", "custom text"}});
    const bool resourcesFirst = GetParam();
    KoRegisterLibrary(KoString("Tintex"), resourcesFirst ? resources : fake);
    KoGetRegisteredLibrary()->AddMessageSource(resourcesFirst ? fake : resources);
  }
  void TearDown() override { KoUnregisterLibrary(); }
};

TEST_P(TwoSources, ATextOnlyOneSourceKnowsIsFoundInEitherOrder) {
  EXPECT_EQ(Loaded("KoWindowsException", 5), kIntegerDivide);
  EXPECT_EQ(Loaded("Custom", 1), "custom text");
  EXPECT_EQ(Loaded("Custom", 2), "");
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoSources, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "ResourcesFirst" : "FakeFirst");
});

TEST(KoLibrarySources, TheFirstSourceThatKnowsATextWins) {
  KoRegisterLibrary(KoString("Tintex"), new FakeMessageSource({{"KoWindowsException5", "first"}}));
  KoGetRegisteredLibrary()->AddMessageSource(new KoResourceMessageSource(platform::ThisModule()));
  EXPECT_EQ(Loaded("KoWindowsException", 5), "first");
  // The fake source knows number 5 only, so number 3 falls through to the resources.
  EXPECT_EQ(Loaded("KoWindowsException", 3), "A breakpoint was encountered.");
  KoUnregisterLibrary();
}

TEST(KoLibrarySources, NullSourcesGiveEmptyTexts) {
  KoRegisterLibrary(KoString("Tintex"), nullptr);
  EXPECT_EQ(Loaded("KoWindowsException", 5), "");
  // A resource source without a module finds nothing, just like a null source. Neither stops the
  // search, so the working source added last still supplies the text.
  KoGetRegisteredLibrary()->AddMessageSource(new KoResourceMessageSource(nullptr));
  EXPECT_EQ(Loaded("KoWindowsException", 5), "");
  KoGetRegisteredLibrary()->AddMessageSource(new KoResourceMessageSource(platform::ThisModule()));
  EXPECT_EQ(Loaded("KoWindowsException", 5), kIntegerDivide);
  KoUnregisterLibrary();
}

TEST(KoLibrarySources, ResourceNamesIgnoreCase) {
  KoRegisterLibrary(KoString("Tintex"), new KoResourceMessageSource(platform::ThisModule()));
  EXPECT_EQ(Loaded("KOWINDOWSEXCEPTION", 5), kIntegerDivide);
  EXPECT_EQ(Loaded("kowindowsexception", 5), kIntegerDivide);
  EXPECT_EQ(Loaded("KoWindowsException", 99), "");
  KoUnregisterLibrary();
}

TEST(KoLibraryRegistration, ASecondRegistrationReplacesTheFirst) {
  MessageBoxCapture boxes;
  KoRegisterLibrary(KoString("First"), nullptr);
  KoRegisterLibrary(KoString("Second"), new KoResourceMessageSource(platform::ThisModule()));
  KoException exception(0, 0);
  exception.ReportError();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Second");
  EXPECT_EQ(boxes.shown()[0].text, "An exception occurred.");
  KoUnregisterLibrary();
  EXPECT_EQ(KoGetRegisteredLibrary(), nullptr);
  KoUnregisterLibrary();  // nothing registered: nothing happens
  EXPECT_EQ(KoGetRegisteredLibrary(), nullptr);
}

// Constructing an exception gives up the reserve. It is held again once the exception and its copy
// are both destroyed, and the same holds for a derived exception type.
TEST_F(RegisteredLibrary, ExceptionsReleaseTheReserveAndRenewIt) {
  KoLibrary* library = KoGetRegisteredLibrary();
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(library->HoldsReserve());
  {
    KoException exception(0, 0);
    EXPECT_FALSE(library->HoldsReserve());
    KoException copy(exception);
  }
  EXPECT_TRUE(library->HoldsReserve());
  { KoFileException exception(KoString("a"), 1, 0); }
  EXPECT_TRUE(library->HoldsReserve());
  EXPECT_EQ(KoLibrary::kReserveSize, 16384u);
}

TEST_F(RegisteredLibrary, AReportReleasesTheReserve) {
  MessageBoxCapture boxes;
  KoLibrary* library = KoGetRegisteredLibrary();
  KoException exception(0, 0);
  // The constructor above has already released the reserve. Without renewing it here, the final
  // check would pass even if ReportError released nothing.
  library->RenewReserve();
  exception.ReportError();
  EXPECT_FALSE(library->HoldsReserve());
}

// Eight threads throw and catch 200 exceptions each, so releases and renewals overlap. Whatever
// their order, the reserve must be held once all threads have been joined.
TEST_F(RegisteredLibrary, ExceptionsOnManyThreadsLeaveTheReserveHeld) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) {
        try {
          throw KoMemStoreException();
        } catch (KoException&) {
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(KoGetRegisteredLibrary()->HoldsReserve());
}

TEST_F(RegisteredLibrary, TranslatedFaultIsCaughtAsKoException) {
  MessageBoxCapture boxes;
  constexpr uint32_t kIntegerDivideByZero = 0xC0000094u;
  bool caught = false;
  try {
    KoTranslateStructuredException(kIntegerDivideByZero, nullptr);
  } catch (KoException& exception) {
    caught = true;
    // The handler catches by the base type, and the cast then shows that the object thrown was the
    // derived type carrying the fault code.
    auto* windows = dynamic_cast<KoWindowsException*>(&exception);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->GetCode(), kIntegerDivideByZero);
    exception.ReportError();
  }
  EXPECT_TRUE(caught);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Tintex");
  EXPECT_EQ(boxes.shown()[0].text, kIntegerDivide);
}

}  // namespace
