// The message each exception builds from the embedded message resources.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fake_message_source.h"
#include "foundation/foundation.h"
#include "registered_library.h"

namespace {

// The exception is made by a callback, inside the running test and after the fixture has
// registered the library. The callback returns a new object that the caller must delete. The name
// becomes part of the test's name, so it has to be unique within its suite and made of letters and
// digits.
struct MessageCase {
  const char* name;
  std::function<KoException*()> make;
  const char* expected;
};

// RegisteredLibrary already brings in the gtest base class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class BuiltMessage : public RegisteredLibrary, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(BuiltMessage, IsTheResourceTextOfTheMappedNumber) {
  // The exception is deleted through its base class, but the message is not deleted here: it stays
  // with the exception and is read while that is alive.
  std::unique_ptr<KoException> exception(GetParam().make());
  const KoString* message = exception->BuildMessage();
  ASSERT_NE(message, nullptr);
  EXPECT_STREQ(message->GetText(), GetParam().expected);
}

// A detail left at 0 still shows up in the texts that print it, as "(error=0)".
KoException* FileError(int16_t number, int32_t detail = 0) {
  return new KoFileException(KoString("a.txt"), number, detail);
}

// The base class gives the same text for (0, 0) and (7, 3), so neither argument matters.
// KoMemStoreException has no text here and yields an empty string, not null, which is why the null
// check in the test holds for it too.
INSTANTIATE_TEST_SUITE_P(
    KoException, BuiltMessage,
    ::testing::Values(MessageCase{"Base", [] { return new KoException(0, 0); },
                                  "An exception occurred."},
                      MessageCase{"BaseAnyNumber", [] { return new KoException(7, 3); },
                                  "An exception occurred."},
                      MessageCase{"MemStore", [] { return new KoMemStoreException; }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Five exception codes have a text of their own. Others, such as 0xC000001D and 0, fall back to
// the general low-level text, which does not show the code.
INSTANTIATE_TEST_SUITE_P(
    KoWindowsException, BuiltMessage,
    ::testing::Values(
        MessageCase{"AccessViolation", [] { return new KoWindowsException(0xC0000005u); },
                    "There was an attempt to read from or write to an address without proper "
                    "access."},
        MessageCase{"Breakpoint", [] { return new KoWindowsException(0x80000003u); },
                    "A breakpoint was encountered."},
        MessageCase{"FloatDivideByZero", [] { return new KoWindowsException(0xC000008Eu); },
                    "There was an attempt to divide a floating point number by zero."},
        MessageCase{"IntegerDivideByZero", [] { return new KoWindowsException(0xC0000094u); },
                    "There was an attempt to divide an integer by zero."},
        MessageCase{"StackOverflow", [] { return new KoWindowsException(0xC00000FDu); },
                    "Stack overflow detected."},
        MessageCase{"IllegalInstruction", [] { return new KoWindowsException(0xC000001Du); },
                    "A low-level exception occurred."},
        MessageCase{"CodeZero", [] { return new KoWindowsException(0); },
                    "A low-level exception occurred."}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers 1 to 7 each select their own text, while 9 and 0 end at the general one. The texts for 1
// and 2 print only the file name; the rest add the detail as a signed number, so -3 appears as
// "error=-3".
INSTANTIATE_TEST_SUITE_P(
    KoFileException, BuiltMessage,
    ::testing::Values(MessageCase{"NotOpen", [] { return FileError(1); },
                                  "The file 'a.txt' is not open."},
                      MessageCase{"OpenElsewhere", [] { return FileError(2); },
                                  "The file 'a.txt' is already open in another application."},
                      MessageCase{"OpenFailed", [] { return FileError(3); },
                                  "Could not open file 'a.txt' (error=0)."},
                      MessageCase{"SizeFailed", [] { return FileError(4); },
                                  "Could not determine size of file 'a.txt' (error=0)."},
                      MessageCase{"ReadFailed", [] { return FileError(5, 42); },
                                  "Could not read from file 'a.txt' (error=42)."},
                      MessageCase{"WriteFailed", [] { return FileError(6, -3); },
                                  "Could not write to file 'a.txt' (error=-3)."},
                      MessageCase{"PositionFailed", [] { return FileError(7); },
                                  "Could not set the position of file 'a.txt' (error=0)."},
                      MessageCase{"NineIsTheGeneralText", [] { return FileError(9, 5); },
                                  "A file error occurred using file 'a.txt' (error=5)."},
                      MessageCase{"ZeroIsTheGeneralText", [] { return FileError(0); },
                                  "A file error occurred using file 'a.txt' (error=0)."}),
    [](const auto& info) { return std::string(info.param.name); });

// The density parser's messages end in an added period: message 3 already
// ends in one, so number 1 ends in two.
INSTANTIATE_TEST_SUITE_P(
    KaDensParseException, BuiltMessage,
    ::testing::Values(MessageCase{"Zero", [] { return new KaDensParseException(0); },
                                  "No Magic Number found in density filter."},
                      MessageCase{"One", [] { return new KaDensParseException(1); },
                                  "Density Filter: Missing a required value.."},
                      MessageCase{"Two", [] { return new KaDensParseException(2); },
                                  "Required density filter tag is missing."},
                      MessageCase{"Three", [] { return new KaDensParseException(3); },
                                  "Density filter error: value is out of range."},
                      MessageCase{"Four", [] { return new KaDensParseException(4); },
                                  "A density filter parser error occurred."},
                      MessageCase{"Negative", [] { return new KaDensParseException(-1); },
                                  "A density filter parser error occurred."}),
    [](const auto& info) { return std::string(info.param.name); });

// No resources are carried for these classes.
INSTANTIATE_TEST_SUITE_P(
    WithoutResources, BuiltMessage,
    ::testing::Values(
        MessageCase{"DensLexZero", [] { return new KaDensLexException(0); }, ""},
        MessageCase{"DensLexOther", [] { return new KaDensLexException(5); }, ""},
        MessageCase{"SyncSubject", [] { return new VuDerevSyncException("x.icc", 1, 0); }, ""},
        MessageCase{"SyncDetail", [] { return new VuDerevSyncException("x.icc", 9, 4); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit applies to the finished message, not to the name. The 21 characters up to the opening
// quote leave room for 1002 of the 2000 letters, so the closing quote and the error number are
// lost.
TEST_F(RegisteredLibrary, LongFileNameIsCutAt1023Characters) {
  const std::string name(2000, 'n');
  KoFileException exception(KoString(name.c_str()), 3, 0);
  const KoString* message = exception.BuildMessage();
  EXPECT_EQ(message->GetLength(), 1023u);
  EXPECT_EQ(std::string(message->GetText()),
            ("Could not open file '" + name + "' (error=0).").substr(0, 1023));
}

TEST_F(RegisteredLibrary, BuildMessageAgainReplacesTheMessage) {
  KoFileException exception(KoString("a.txt"), 1, 0);
  // The text is copied into a std::string because the next BuildMessage replaces the message, and
  // a pointer kept from the first call might no longer be valid.
  const std::string first = exception.BuildMessage()->GetText();
  // Equal texts show that the second call starts afresh and does not append to the first.
  EXPECT_EQ(std::string(exception.BuildMessage()->GetText()), first);
}

// Message texts from a source of the test, to see which number each class
// asks for and what it puts into the text.
class CustomTexts : public ::testing::Test {
 protected:
  // The keys are the name base with the number directly behind it, as the source looks them up.
  // The texts carry conversions on purpose, including ones that the classes do not fill, so that a
  // test can see which of them are left standing.
  void SetUp() override {
    KoRegisterLibrary(KoString("Tintex"), new FakeMessageSource({
                                              {"KaDensLexException1", "lex other"},
                                              {"KaDensLexException2", "lex zero"},
                                              {"KaDensLexException3", "lex one"},
                                              {"KoMemStoreException1", "no room"},
                                              {"VuDerevSyncException1", "sync %ld/%d"},
                                              {"VuDerevSyncException2", "open '%s'"},
                                              {"VuDerevSyncException3", "as loaded %s"},
                                              {"VuDerevSyncException4", "read '%s'"},
                                              {"VuDerevSyncException5", "'%s' space %c%c%c%c"},
                                              {"VuDerevSyncException6", "%s as loaded %d"},
                                              {"KoFileException6", "%s %x %n %p %5s %ld %s %%"},
                                          }));
  }
  // The registration is global, so it is undone here, or later tests would get these texts.
  void TearDown() override { KoUnregisterLibrary(); }
};

TEST_F(CustomTexts, EachClassAsksForItsNumber) {
  // The number asked for is not the number given to the constructor. KaDensLexException maps 0 to
  // text 2, 1 to text 3 and 2 to text 1. VuDerevSyncException adds one, so 1, 2, 3 and 5 ask for
  // 2, 3, 4 and 6, while 6 and 0 fall back to text 1. That text takes the detail for %ld, as in
  // "sync -7/%d"; texts 3 and 6 are used exactly as loaded, with their conversions unfilled.
  const struct {
    std::function<KoException*()> make;
    const char* expected;
  } cases[] = {
      {[] { return new KaDensLexException(0); }, "lex zero"},
      {[] { return new KaDensLexException(1); }, "lex one"},
      {[] { return new KaDensLexException(2); }, "lex other"},
      {[] { return new KoMemStoreException; }, "no room"},
      {[] { return new VuDerevSyncException("p.icc", 1, 7); }, "open 'p.icc'"},
      {[] { return new VuDerevSyncException("p.icc", 2, 7); }, "as loaded %s"},
      {[] { return new VuDerevSyncException("p.icc", 3, 7); }, "read 'p.icc'"},
      {[] { return new VuDerevSyncException("p.icc", 5, 7); }, "%s as loaded %d"},
      {[] { return new VuDerevSyncException("p.icc", 6, 7); }, "sync %ld/%d"},
      {[] { return new VuDerevSyncException("p.icc", 0, -7); }, "sync -7/%d"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<KoException> exception(c.make());
    EXPECT_STREQ(exception->BuildMessage()->GetText(), c.expected);
  }
}

TEST_F(CustomTexts, SignatureFillsTheCharacterConversions) {
  VuDerevSyncException exception("p.icc", 4, 0);
  // Number 4 asks for text 5, whose four %c take the signature from the top byte down: 47 52 41 59
  // is G R A Y. The signature is set before BuildMessage, since the text is put together there.
  exception.SetSignature(0x47524159u);  // "GRAY"
  EXPECT_STREQ(exception.BuildMessage()->GetText(), "'p.icc' space GRAY");
}

TEST_F(CustomTexts, SyncMessageIsCutAt255Characters) {
  const std::string subject(400, 's');
  // This class cuts at 255, not at the 1023 of the file exception. The six characters of "open '"
  // leave room for 249 of the 400 letters, and the closing quote is lost.
  VuDerevSyncException exception(KoString(subject.c_str()), 1, 0);
  const KoString* message = exception.BuildMessage();
  EXPECT_EQ(message->GetLength(), 255u);
  EXPECT_EQ(std::string(message->GetText()), ("open '" + subject).substr(0, 255));
}

TEST_F(CustomTexts, OnlyKnownConversionsOfALoadedTextAreFilled) {
  // Number 5 asks for text 6. The first %s takes the name, %ld takes the 9 and %% becomes one
  // percent sign. The %x, %n, %p, %5s and the second %s stay as written, so a conversion in a
  // loaded text never takes an argument that was not meant for it.
  KoFileException exception(KoString("f"), 5, 9);
  EXPECT_STREQ(exception.BuildMessage()->GetText(), "f %x %n %p %5s 9 %s %");
}

}  // namespace
