/*
 * Checks the embedded message texts byte by byte against a table of expected names and strings.
 * Each lookup passes the same kind number and a name to resources::Find, which gives an entry with
 * a data pointer and a size, or null for an unknown name. One test walks the whole table, one
 * looks closely at two texts whose special characters are easily damaged, and two prove that names
 * outside the table are absent.
 */
#include <string>

#include <gtest/gtest.h>

#include "resources/embedded.h"

namespace {

constexpr uint32_t kMessage = 256;

// The text is a std::string so that its length can be compared with the entry's size; name goes to
// Find as it stands.
struct Message {
  const char* name;
  std::string text;
};

// "\xAA" is the single byte ICM's trade mark sign is written with.
const Message kMessages[] = {
    {"KOEXCEPTION1", "An exception occurred."},
    {"KOWINDOWSEXCEPTION1", "A low-level exception occurred."},
    {"KOWINDOWSEXCEPTION2", "There was an attempt to read from or write to an address without proper access."},
    {"KOWINDOWSEXCEPTION3", "A breakpoint was encountered."},
    {"KOWINDOWSEXCEPTION4", "There was an attempt to divide a floating point number by zero."},
    {"KOWINDOWSEXCEPTION5", "There was an attempt to divide an integer by zero."},
    {"KOWINDOWSEXCEPTION6", "Stack overflow detected."},
    {"KOFILEEXCEPTION1", "A file error occurred using file '%s' (error=%ld)."},
    {"KOFILEEXCEPTION2", "The file '%s' is not open."},
    {"KOFILEEXCEPTION3", "The file '%s' is already open in another application."},
    {"KOFILEEXCEPTION4", "Could not determine size of file '%s' (error=%ld)."},
    {"KOFILEEXCEPTION5", "Could not open file '%s' (error=%ld)."},
    {"KOFILEEXCEPTION6", "Could not read from file '%s' (error=%ld)."},
    {"KOFILEEXCEPTION7", "Could not write to file '%s' (error=%ld)."},
    {"KOFILEEXCEPTION8", "Could not set the position of file '%s' (error=%ld)."},
    {"KOFILEEXCEPTION9", "Internal error: file '%s' is read only."},
    {"KOFILEEXCEPTION10", "Internal error: file '%s' is write only."},
    {"KOFILEEXCEPTION11", "Could not use the file '%s' because it is locked."},
    {"KADENSPARSEEXCEPTION1", "A density filter parser error occurred"},
    {"KADENSPARSEEXCEPTION2", "No Magic Number found in density filter"},
    {"KADENSPARSEEXCEPTION3", "Density Filter: Missing a required value."},
    {"KADENSPARSEEXCEPTION4", "Required density filter tag is missing"},
    {"KADENSPARSEEXCEPTION5", "Density filter error: value is out of range"},
    {"KUICCEXCEPTION1",
     "ICM\xAA"
     " is currently not installed or enabled. It is recommended that you have ICM\xAA"
     " version 2 or higher installed to perform proper color matching for your monitor and printer."},
    {"KUICCEXCEPTION2", "Could not write to the profile because it is already open in another application."},
    {"KUICCEXCEPTION3", "An error occurred during color matching.\nThe profile may not be valid."},
    {"KUICCEXCEPTION4",
     "ICM\xAA"
     " is currently not installed or enabled. You will not be able to create ICC profiles."},
    {"KUICCEXCEPTION5", "There is no default profile. Please choose one from ICM setup."},
    {"KUICCEXCEPTION6", "The profile is not a valid ICC profile."},
    {"KUICCEXCEPTION7", "An error occurred while creating the profile."},
};

TEST(MessageResources, EveryMessageHoldsItsExactBytes) {
  for (const Message& message : kMessages) {
    SCOPED_TRACE(message.name);
    const resources::Entry* entry = resources::Find(kMessage, message.name);
    ASSERT_NE(entry, nullptr);
    // The size counts the closing NUL: "An exception occurred." has 22 characters, so its entry
    // must be 23 bytes. This has to be fatal, because the reads below use size - 1, which would
    // wrap around for a size of 0.
    ASSERT_EQ(entry->size, message.text.size() + 1);
    // Building the string from an explicit length keeps a stray NUL inside the text from hiding
    // the bytes after it.
    EXPECT_EQ(std::string(entry->data, entry->size - 1), message.text);
    EXPECT_EQ(entry->data[entry->size - 1], '\0');
  }
}

TEST(MessageResources, TradeMarkIsOneByteAndTheLineBreakIsReal) {
  const resources::Entry* installed = resources::Find(kMessage, "KUICCEXCEPTION4");
  ASSERT_NE(installed, nullptr);
  // Where char is signed the byte reads as -86, which would not equal 0xAAu without the cast. In
  // UTF-8 the sign would take several bytes and the space would not be at index 4.
  EXPECT_EQ(static_cast<unsigned char>(installed->data[3]), 0xAAu);
  EXPECT_EQ(installed->data[4], ' ');

  const resources::Entry* matching = resources::Find(kMessage, "KUICCEXCEPTION3");
  ASSERT_NE(matching, nullptr);
  const std::string text(matching->data);
  // A backslash here would mean that the line break was stored as the two characters of its
  // escape.
  EXPECT_EQ(text.find('\\'), std::string::npos);
  // Fatal because npos + 1 wraps to 0. In the expected text the break is at index 40 and "The
  // profile" starts at 41.
  ASSERT_NE(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find('\n') + 1, text.find("The profile"));
}

TEST(MessageResources, ClassesWithoutMessagesFindNothing) {
  for (const char* base : {"KOMEMSTOREEXCEPTION", "KADENSLEXEXCEPTION", "VUDEREVSYNCEXCEPTION"}) {
    for (int number = 0; number <= 9; ++number) {
      const std::string name = base + std::to_string(number);
      EXPECT_EQ(resources::Find(kMessage, name.c_str()), nullptr) << name;
    }
  }
}

// Five names are one past the last number of their table; the two ending in 0 show that numbering
// starts at 1.
TEST(MessageResources, NumbersBeyondEachTableFindNothing) {
  for (const char* name : {"KOEXCEPTION2", "KOWINDOWSEXCEPTION7", "KOFILEEXCEPTION12", "KADENSPARSEEXCEPTION6",
                           "KUICCEXCEPTION8", "KADENSPARSEEXCEPTION0", "KUICCEXCEPTION0"}) {
    EXPECT_EQ(resources::Find(kMessage, name), nullptr) << name;
  }
}

}  // namespace
