// KoFile, a named file opened in a mode and read in whole blocks, and the
// iterators that hand out a directory's entries as KoFiles. Every failure is
// thrown as KoFileException with the file's name.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/ko_string.h"
#include "platform/platform.h"

class KoFile {
 public:
  // Open modes; mode 4 opens as kModeReadWrite. Every open creates a missing
  // file empty.
  static constexpr int32_t kModeRead = 1;
  static constexpr int32_t kModeWrite = 2;
  static constexpr int32_t kModeReadWrite = 3;

  // KoFileException numbers.
  static constexpr int16_t kErrorNotOpen = 1;
  static constexpr int16_t kErrorOpen = 3;
  static constexpr int16_t kErrorSize = 4;
  static constexpr int16_t kErrorRead = 5;
  static constexpr int16_t kErrorWrite = 6;
  static constexpr int16_t kErrorPosition = 7;

  KoFile(const char* name, int32_t mode);  // a null name is empty
  KoFile(const KoString& name, int32_t mode);
  KoFile(const KoFile&) = delete;
  KoFile& operator=(const KoFile&) = delete;
  virtual ~KoFile();

  // Takes another name and mode; an open file stays open.
  virtual void SetName(const KoString& name, int32_t mode);
  // Does nothing when already open.
  virtual void Open();
  // Opens as Open does, except that a missing file is not created: it cannot
  // be opened (kErrorOpen). For readers that must leave no file behind.
  void OpenExisting();
  virtual bool IsLocked();  // always false
  virtual void Close();
  // Reads exactly count bytes: reaching the end of the file first is an error.
  virtual void Read(void* destination, uint32_t count);
  virtual void Seek(int32_t position);  // from the start
  virtual void Skip(int32_t offset);    // from the current position
  virtual uint32_t GetSize();

  const KoString& GetName() const;

 private:
  [[noreturn]] void Fail(int16_t number) const;
  void OpenWith(uint32_t disposition);
  void RequireOpen() const;
  void SetPosition(int32_t distance, uint32_t method);

  KoString fileName;
  int32_t mode;
  bool isOpen;
  platform::FileHandle handle;
};

// Walks a set of files; Next may be called only while IsValid.
class KoFileIterator {
 public:
  virtual ~KoFileIterator();
  virtual void First() = 0;
  virtual bool IsValid() = 0;
  // The current entry as a closed file in mode 1; advances.
  virtual KoFile Next() = 0;
};

// Every entry of a directory, "." and ".." and subdirectories included, in
// the order the system lists them.
class KoDirectoryIterator : public KoFileIterator {
 public:
  explicit KoDirectoryIterator(const char* directory);  // without a trailing separator
  KoDirectoryIterator(const KoDirectoryIterator&) = delete;
  KoDirectoryIterator& operator=(const KoDirectoryIterator&) = delete;
  ~KoDirectoryIterator() override;

  void First() override;
  bool IsValid() override;
  KoFile Next() override;

 protected:
  // Starts a search of directory + separator + wildcard.
  void Search(const char* wildcard);

 private:
  void CloseSearch();

  KoString directory;
  platform::FindHandle findHandle;
  bool valid;
  platform::FindData findData;
};

// The entries whose names end in "." and the extension (matched without
// regard to case).
class KoExtensionIterator : public KoDirectoryIterator {
 public:
  KoExtensionIterator(const char* directory, const char* extension);  // extension without its dot

  void First() override;

 private:
  KoString extension;
};

// The largest data file the library reads whole.
inline constexpr uint32_t kKoDataFileLimit = uint32_t{16} << 20;

// The whole text of an existing file (never created), without a leading UTF-8
// byte-order mark: how the library reads its data files. Throws
// KoFileException: 3 when it cannot be opened (a missing file, a dangling
// link, a FIFO or device), 4 or 5 when it cannot be sized or read, and
// KoDataFileException kTooLarge when it is larger than kKoDataFileLimit.
std::string KoReadDataFile(const KoString& path);
