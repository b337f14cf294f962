/*
 * Checks the directory and extension iterators against a scratch directory that is filled anew for
 * each test. Walk uses an iterator in the order the tests rely on: First, then IsValid before each
 * Next, which returns a KoFile and moves on. Its names are full paths, compared in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ko_exception.h"
#include "foundation/ko_file.h"
#include "temp_directory.h"

namespace {

using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

std::vector<std::string> Walk(KoFileIterator& iterator) {
  std::vector<std::string> names;
  iterator.First();
  while (iterator.IsValid()) {
    KoFile file = iterator.Next();
    names.emplace_back(file.GetName().GetText());
  }
  return names;
}

class Iterators : public TempDirectory {
 protected:
  void SetUp() override {
    TempDirectory::SetUp();
    WriteFile("a.csf", "A");
    WriteFile("B.CSF", "B");
    WriteFile("c.txt", "C");
    // Guards against prefix matching: csfx begins with csf but must not be listed for it.
    WriteFile("d.csfx", "D");
    // A directory with a matching extension is listed like a file, so this name appears among the
    // csf results.
    std::filesystem::create_directory(Path("sub.Csf"));
  }
};

TEST_F(Iterators, ExtensionMatchesWithoutRegardToCase) {
  for (const char* extension : {"csf", "CSF", "Csf"}) {
    KoExtensionIterator iterator(dir_.c_str(), extension);
    EXPECT_THAT(Walk(iterator), UnorderedElementsAre(Path("a.csf"), Path("B.CSF"), Path("sub.Csf")))
        << extension;
  }
}

TEST_F(Iterators, NoMatchIsNotValid) {
  KoExtensionIterator iterator(dir_.c_str(), "ICC");
  iterator.First();
  EXPECT_FALSE(iterator.IsValid());
}

TEST_F(Iterators, MissingDirectoryIsNotValid) {
  KoDirectoryIterator iterator(Path("absent").c_str());
  iterator.First();
  EXPECT_FALSE(iterator.IsValid());
}

TEST_F(Iterators, NotValidBeforeFirst) {
  KoDirectoryIterator iterator(dir_.c_str());
  EXPECT_FALSE(iterator.IsValid());
}

TEST_F(Iterators, DirectoryIteratorListsEveryEntryWithDotAndDotDot) {
  KoDirectoryIterator iterator(dir_.c_str());
  const std::vector<std::string> expected = {Path("."),      Path(".."),    Path("a.csf"),
                                             Path("B.CSF"),  Path("c.txt"), Path("d.csfx"),
                                             Path("sub.Csf")};
  EXPECT_THAT(Walk(iterator), UnorderedElementsAreArray(expected));
}

TEST_F(Iterators, FirstAgainStartsOver) {
  KoExtensionIterator iterator(dir_.c_str(), "txt");
  EXPECT_THAT(Walk(iterator), UnorderedElementsAre(Path("c.txt")));
  EXPECT_THAT(Walk(iterator), UnorderedElementsAre(Path("c.txt")));
}

TEST_F(Iterators, NextGivesAClosedFileForReading) {
  KoExtensionIterator iterator(dir_.c_str(), "txt");
  iterator.First();
  ASSERT_TRUE(iterator.IsValid());
  // Next has already moved past c.txt, the single match, when it returns, so the iterator is
  // invalid while the file is still usable.
  KoFile file = iterator.Next();
  EXPECT_FALSE(iterator.IsValid());
  try {
    // Closing a file that is not open throws, which is how the test tells that Next did not open
    // it. The file still opens and reads normally after that failed Close.
    file.Close();
    FAIL() << "the file must come closed";
  } catch (KoFileException& exception) {
    EXPECT_EQ(exception.GetNumber(), KoFile::kErrorNotOpen);
  }
  file.Open();
  char content = 0;
  file.Read(&content, 1);
  EXPECT_EQ(content, 'C');
}

}  // namespace
