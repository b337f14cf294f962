#include "foundation/ko_file.h"

namespace {

// directory + separator + name
KoString Joined(const KoString& directory, const char* name) {
  KoString path(directory);
  const char separator[] = {platform::kPathSeparator, '\0'};
  path.Append(separator);
  path.Append(name);
  return path;
}

}  // namespace

KoFileIterator::~KoFileIterator() = default;

KoDirectoryIterator::KoDirectoryIterator(const char* directory)
    : directory(directory), findHandle(platform::kInvalidFind), valid(false), findData{} {}

KoDirectoryIterator::~KoDirectoryIterator() { CloseSearch(); }

void KoDirectoryIterator::First() { Search("*.*"); }

bool KoDirectoryIterator::IsValid() { return valid; }

KoFile KoDirectoryIterator::Next() {
  const KoString path = Joined(directory, findData.fileName);
  valid = platform::FindNextFile(findHandle, &findData);
  return KoFile(path, KoFile::kModeRead);
}

void KoDirectoryIterator::Search(const char* wildcard) {
  // Starting again ends the earlier search instead of leaking it.
  if (findHandle != platform::kInvalidFind) {
    CloseSearch();
    valid = false;
  }
  const KoString pattern = Joined(directory, wildcard);
  findHandle = platform::FindFirstFile(pattern.GetText(), &findData);
  if (findHandle != platform::kInvalidFind) valid = true;
}

void KoDirectoryIterator::CloseSearch() {
  if (findHandle != platform::kInvalidFind) platform::FindClose(findHandle);
  findHandle = platform::kInvalidFind;
}

KoExtensionIterator::KoExtensionIterator(const char* directory, const char* extension)
    : KoDirectoryIterator(directory), extension(extension) {}

void KoExtensionIterator::First() {
  KoString wildcard("*.");
  wildcard.Append(extension.GetText());
  Search(wildcard.GetText());
}
