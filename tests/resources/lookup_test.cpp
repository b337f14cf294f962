/*
 * Checks how embedded resources are found: by type and name together, ignoring case, with null for
 * anything else. Strings have a separate lookup by number. Several checks compare entry pointers,
 * so a match must return the same entry each time and not an equal copy.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "resources/embedded.h"

namespace {

struct Named {
  uint32_t type;
  const char* name;
};

const Named kFileResources[] = {
    {1024, "CIE1931"}, {1024, "CIE1964"}, {1026, "D65"},  {1026, "D50"},
    {1029, "DFST"},    {1029, "DFSM"},    {1029, "DFSE"}, {1029, "DFSA"},
};

TEST(ResourceLookup, EveryFileResourceIsFoundUnderItsTypeAsNulTerminatedText) {
  for (const Named& wanted : kFileResources) {
    SCOPED_TRACE(wanted.name);
    const resources::Entry* entry = resources::Find(wanted.type, wanted.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, wanted.type);
    EXPECT_STREQ(entry->name, wanted.name);
    ASSERT_GT(entry->size, 1u);
    // The size counts the terminating NUL. A strlen of exactly size - 1 then shows that no earlier
    // NUL cuts the text short.
    EXPECT_EQ(entry->data[entry->size - 1], '\0');
    EXPECT_EQ(std::strlen(entry->data), entry->size - 1);
  }
}

TEST(ResourceLookup, NamesCompareWithoutRegardToCase) {
  const resources::Entry* upper = resources::Find(1029, "DFST");
  ASSERT_NE(upper, nullptr);
  for (const char* spelling : {"dfst", "DfSt", "dFsT"}) {
    // Comparing pointers proves that each spelling reaches the same entry.
    EXPECT_EQ(resources::Find(1029, spelling), upper) << spelling;
  }
  const resources::Entry* message = resources::Find(256, "KoFileException5");
  ASSERT_NE(message, nullptr);
  // The entry keeps its stored upper-case name whatever spelling was asked for.
  EXPECT_STREQ(message->name, "KOFILEEXCEPTION5");
  EXPECT_EQ(resources::Find(256, "kofileexception5"), message);
  EXPECT_EQ(resources::Find(1024, "cie1964"), resources::Find(1024, "CIE1964"));
}

TEST(ResourceLookup, WrongTypeUnknownNameAndNullNameFindNothing) {
  struct Case {
    uint32_t type;
    const char* name;
  };
  // Names that exist under another type must fail as well, and so must partial, overlong, empty
  // and null names.
  const Case cases[] = {
      {1026, "CIE1931"},  // an observer is not an illuminant
      {1024, "D65"},
      {256, "DFST"},
      {1029, "KOEXCEPTION1"},
      {0, "CIE1931"},
      {1025, "CIE1931"},
      {1024, "CIE19"},     // a prefix is not the name
      {1024, "CIE19310"},  // nor is a longer name
      {1026, "D55"},
      {1029, "DFSX"},
      {256, "KOEXCEPTION"},
      {256, "KOEXCEPTION0"},
      {256, ""},
      {1024, nullptr},
      {256, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resources::Find(c.type, c.name), nullptr)
        << c.type << " " << (c.name != nullptr ? c.name : "(null)");
  }
}

TEST(ResourceLookup, StringTableHoldsTheObserverNameOnly) {
  ASSERT_NE(resources::FindString(2), nullptr);
  EXPECT_STREQ(resources::FindString(2), "CIE1931");
  // Covers both neighbours of the one valid number and the largest 32-bit value.
  for (uint32_t absent : {0u, 1u, 3u, 256u, 0xFFFFFFFFu}) {
    EXPECT_EQ(resources::FindString(absent), nullptr) << absent;
  }
}

}  // namespace
