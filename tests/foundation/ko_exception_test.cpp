// Reports, the message box, copies and the unregistered state.
#include "foundation/ko_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/foundation.h"
#include "message_box_capture.h"
#include "registered_library.h"

namespace {

// One way of reporting and the full set of box flags expected from it. The callback takes the base
// class, so the reports are called through KoException whatever the real type is.
struct ReportCase {
  const char* name;
  std::function<void(KoException&)> report;
  uint32_t style;
};

class Report : public RegisteredLibrary, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Report, ShowsTheMessageOnceUnderTheApplicationName) {
  // The capture has to exist before the first report, because the boxes are read back from it.
  MessageBoxCapture boxes;
  KoWindowsException exception(0xC0000094u);
  GetParam().report(exception);
  // The second report on the same exception must stay silent, which is why one box is expected for
  // two calls.
  GetParam().report(exception);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Tintex");
  EXPECT_EQ(boxes.shown()[0].text, "There was an attempt to divide an integer by zero.");
  EXPECT_EQ(boxes.shown()[0].style, GetParam().style);
}

// Each report has its own icon, and only AskOkCancel offers a second button. Its answer is dropped
// here and tested further down.
INSTANTIATE_TEST_SUITE_P(
    Slots, Report,
    ::testing::Values(ReportCase{"Error", [](KoException& e) { e.ReportError(); },
                                 platform::kMbIconHand | platform::kMbOk},
                      ReportCase{"OkCancel", [](KoException& e) { e.AskOkCancel(); },
                                 platform::kMbIconQuestion | platform::kMbOkCancel},
                      ReportCase{"Warning", [](KoException& e) { e.ReportWarning(); },
                                 platform::kMbIconExclamation | platform::kMbOk},
                      ReportCase{"Info", [](KoException& e) { e.ReportInfo(); },
                                 platform::kMbIconAsterisk | platform::kMbOk}),
    [](const auto& info) { return std::string(info.param.name); });

// All four reports share one "already reported" state: the first to run shows its box, and the
// three after it show nothing, even though they are of other kinds.
TEST_F(RegisteredLibrary, AnyReportEndsEveryLaterOne) {
  MessageBoxCapture boxes;
  KoException exception(0, 0);
  exception.ReportInfo();
  exception.ReportError();
  exception.ReportWarning();
  EXPECT_FALSE(exception.AskOkCancel());
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(RegisteredLibrary, AskOkCancelIsTrueOnlyForOk) {
  const struct {
    int answer;
    bool expected;
  } cases[] = {{platform::kIdOk, true},
               {platform::kIdCancel, false},
               {3 /* Abort */, false},
               {0 /* failed */, false}};
  // Each answer needs a new exception. One that has already reported would answer false without a
  // box, and the result would then say nothing about the answer under test.
  for (const auto& c : cases) {
    MessageBoxCapture boxes(c.answer);
    KoException exception(0, 0);
    EXPECT_EQ(exception.AskOkCancel(), c.expected) << "answer " << c.answer;
    EXPECT_EQ(boxes.shown().size(), 1u);
  }
}

TEST_F(RegisteredLibrary, AskOkCancelAfterAReportAnswersFalseWithoutShowing) {
  // The capture would answer OK, so the false below can only come from the earlier report.
  MessageBoxCapture boxes(platform::kIdOk);
  KoException exception(0, 0);
  exception.ReportError();
  EXPECT_FALSE(exception.AskOkCancel());
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// A missing text does not suppress the report: the box still appears, with its caption and an
// empty text.
TEST_F(RegisteredLibrary, ExceptionsWithoutTextsReportAnEmptyText) {
  MessageBoxCapture boxes;
  KaDensLexException lex(0);
  lex.ReportError();
  KoMemStoreException memory;
  memory.ReportError();
  ASSERT_EQ(boxes.shown().size(), 2u);
  for (const ShownBox& box : boxes.shown()) {
    EXPECT_EQ(box.text, "");
    EXPECT_EQ(box.caption, "Tintex");
  }
}

TEST_F(RegisteredLibrary, CopyCarriesItsOwnMessageAndTheReportedState) {
  MessageBoxCapture boxes;
  auto* original = new KoFileException(KoString("a.txt"), 1, 0);
  // The message is built before copying, so that there is one for the copy to duplicate.
  original->BuildMessage();
  KoFileException copy(*original);
  // The original goes first. A copy that merely shared its message or file name would now be
  // reading freed memory.
  delete original;
  EXPECT_STREQ(copy.BuildMessage()->GetText(), "The file 'a.txt' is not open.");
  EXPECT_EQ(copy.GetNumber(), 1);
  EXPECT_STREQ(copy.GetFileName().GetText(), "a.txt");

  KoException reported(0, 0);
  reported.ReportError();
  // The copy takes over the reported state, so its own report is silent. The single box counted
  // below is that of the exception it was copied from.
  KoException reportedCopy(reported);
  reportedCopy.ReportError();
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(RegisteredLibrary, ThrownByValueCaughtByReference) {
  MessageBoxCapture boxes;
  try {
    throw KoFileException(KoString("b.dat"), 5, 0);
  } catch (KoException& caught) {
    // The catch is by reference to the base class, which keeps the real type, so the file text is
    // built. Catching by value would slice the object down to a KoException.
    caught.ReportError();
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Could not read from file 'b.dat' (error=0).");
}

TEST(UnregisteredLibrary, MessagesSayTheLibraryIsUninitialized) {
  // Makes sure of the unregistered state whatever ran before; the call is also made when nothing
  // is registered.
  KoUnregisterLibrary();
  MessageBoxCapture boxes;
  KoFileException exception(KoString("a.txt"), 3, 0);
  // LoadMessage hands over a new string that the caller deletes, unlike BuildMessage, whose result
  // stays with the exception.
  KoString* loaded = exception.LoadMessage("KoFileException", 5);
  EXPECT_STREQ(loaded->GetText(), "Ko library is uninitialized!");
  delete loaded;
  exception.ReportError();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Ko library is uninitialized!");
  // The caption is the name given at registration, so without one it is empty.
  EXPECT_EQ(boxes.shown()[0].caption, "");
}

TEST(UnregisteredLibrary, AfterUnregisteringEveryNameIsUninitialized) {
  KoRegisterLibrary(KoString("Tintex"), new KoResourceMessageSource(platform::ThisModule()));
  KoUnregisterLibrary();
  KoException exception(0, 0);
  // Names with and without a text give the same result, so the registration is checked before any
  // lookup. Having been registered once leaves nothing behind.
  for (const char* name : {"KoException", "KoWindowsException", "Unknown"}) {
    KoString* loaded = exception.LoadMessage(name, 1);
    EXPECT_STREQ(loaded->GetText(), "Ko library is uninitialized!") << name;
    delete loaded;
  }
}

// The default is given as an answer code, not as a button position: 0 is OK, 1 Cancel, 2 Yes and 3
// No.
struct BoxCase {
  const char* name;
  int32_t icon;
  int32_t buttons;
  int32_t defaultAnswer;
  uint32_t style;
};

class MessageBoxStyle : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxStyle, MapsIconButtonsAndDefault) {
  MessageBoxCapture boxes;
  const BoxCase& c = GetParam();
  KoMessageBox box(KoString("cap"), KoString("text"), c.icon, c.buttons, c.defaultAnswer);
  box.Show(0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].style, c.style);
  EXPECT_EQ(boxes.shown()[0].caption, "cap");
  EXPECT_EQ(boxes.shown()[0].text, "text");
}

// The default answer is turned into a position within the button set: Cancel (1) is the second
// button of OK/Cancel but the third of Yes/No/Cancel, hence kMbDefButton2 and kMbDefButton3. A
// default on the first button adds no flag. Icons outside 1 to 4 add none either, and the unknown
// set 7 becomes a single OK button for which the default is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxStyle,
    ::testing::Values(
        BoxCase{"Exclamation", 1, 0, 0, platform::kMbIconExclamation | platform::kMbOk},
        BoxCase{"Information", 2, 0, 0, platform::kMbIconAsterisk | platform::kMbOk},
        BoxCase{"Question", 3, 0, 0, platform::kMbIconQuestion | platform::kMbOk},
        BoxCase{"Stop", 4, 0, 0, platform::kMbIconHand | platform::kMbOk},
        BoxCase{"NoIconZero", 0, 0, 0, platform::kMbOk},
        BoxCase{"NoIconFive", 5, 0, 0, platform::kMbOk},
        BoxCase{"OkCancelOk", 0, 1, 0, platform::kMbOkCancel},
        BoxCase{"OkCancelCancel", 0, 1, 1, platform::kMbOkCancel | platform::kMbDefButton2},
        BoxCase{"YesNoYes", 0, 2, 2, platform::kMbYesNo},
        BoxCase{"YesNoNo", 0, 2, 3, platform::kMbYesNo | platform::kMbDefButton2},
        BoxCase{"YesNoCancelYes", 0, 3, 2, platform::kMbYesNoCancel},
        BoxCase{"YesNoCancelNo", 0, 3, 3, platform::kMbYesNoCancel | platform::kMbDefButton2},
        BoxCase{"YesNoCancelCancel", 0, 3, 1, platform::kMbYesNoCancel | platform::kMbDefButton3},
        BoxCase{"UnknownSetIsOk", 2, 7, 1, platform::kMbIconAsterisk | platform::kMbOk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxAnswer, MapsTheSystemAnswer) {
  const struct {
    int system;
    int32_t expected;
  } cases[] = {{platform::kIdOk, KoMessageBox::kAnswerOk},
               {platform::kIdCancel, KoMessageBox::kAnswerCancel},
               {platform::kIdYes, KoMessageBox::kAnswerYes},
               {platform::kIdNo, KoMessageBox::kAnswerNo},
               {3 /* Abort */, KoMessageBox::kAnswerCancel},
               {4 /* Retry */, KoMessageBox::kAnswerCancel},
               {0 /* failed */, KoMessageBox::kAnswerCancel}};
  for (const auto& c : cases) {
    MessageBoxCapture boxes(c.system);
    // Every row uses the Yes/No/Cancel set, even the one answering OK, so the mapping depends on
    // the system's answer and not on the buttons offered. Anything unexpected, including 0 for a
    // box that failed, counts as Cancel.
    KoMessageBox box(KoString(""), KoString(""), 0, 3, 0);
    EXPECT_EQ(box.Show(0), c.expected) << "system answer " << c.system;
  }
}

}  // namespace
