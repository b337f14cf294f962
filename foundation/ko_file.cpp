#include "foundation/ko_file.h"

#include "foundation/ko_exception.h"

KoFile::KoFile(const char* name, int32_t mode)
    : fileName(name), mode(mode), isOpen(false), handle(platform::kInvalidFile) {}

KoFile::KoFile(const KoString& name, int32_t mode)
    : fileName(name), mode(mode), isOpen(false), handle(platform::kInvalidFile) {}

KoFile::~KoFile() {
  if (isOpen) platform::CloseHandle(handle);
}

void KoFile::SetName(const KoString& name, int32_t newMode) {
  fileName = name;
  mode = newMode;
}

void KoFile::Open() { OpenWith(platform::kOpenAlways); }

void KoFile::OpenExisting() { OpenWith(platform::kOpenExisting); }

void KoFile::OpenWith(uint32_t disposition) {
  if (isOpen) return;
  uint32_t access;
  uint32_t share = 0;
  switch (mode) {
    case kModeRead:
      access = platform::kGenericRead;
      share = platform::kShareRead;
      break;
    case kModeWrite:
      access = platform::kGenericWrite;
      break;
    case kModeReadWrite:
    case 4:
      access = platform::kGenericRead | platform::kGenericWrite;
      break;
    default:
      // No access is defined for other modes.
      Fail(kErrorOpen);
  }
  handle = platform::CreateFile(fileName.GetText(), access, share, disposition);
  if (handle == platform::kInvalidFile) Fail(kErrorOpen);
  isOpen = true;
}

bool KoFile::IsLocked() { return false; }

void KoFile::Close() {
  RequireOpen();
  platform::CloseHandle(handle);
  handle = platform::kInvalidFile;
  isOpen = false;
}

void KoFile::Read(void* destination, uint32_t count) {
  RequireOpen();
  uint32_t transferred = 0;
  if (!platform::ReadFile(handle, destination, count, &transferred) || transferred < count) {
    Fail(kErrorRead);
  }
}

void KoFile::Seek(int32_t position) { SetPosition(position, platform::kFileBegin); }

void KoFile::Skip(int32_t offset) { SetPosition(offset, platform::kFileCurrent); }

uint32_t KoFile::GetSize() {
  RequireOpen();
  const uint32_t size = platform::GetFileSize(handle);
  if (size == platform::kInvalidFileSize) Fail(kErrorSize);
  return size;
}

const KoString& KoFile::GetName() const { return fileName; }

void KoFile::Fail(int16_t number) const { throw KoFileException(fileName, number, 0); }

void KoFile::RequireOpen() const {
  if (!isOpen) Fail(kErrorNotOpen);
}

void KoFile::SetPosition(int32_t distance, uint32_t method) {
  RequireOpen();
  if (platform::SetFilePointer(handle, distance, method) == platform::kInvalidSetFilePointer) {
    Fail(kErrorPosition);
  }
}

std::string KoReadDataFile(const KoString& path) {
  const platform::FileHandle file =
      platform::CreateFile(path.GetText(), platform::kGenericRead, platform::kShareRead, platform::kOpenExisting);
  if (file == platform::kInvalidFile) {
    throw KoFileException(path, KoFile::kErrorOpen, static_cast<int32_t>(platform::GetLastError()));
  }
  // Closes the file on every way out.
  struct Closer {
    platform::FileHandle file;
    ~Closer() { platform::CloseHandle(file); }
  } closer{file};
  const uint32_t size = platform::GetFileSize(file);
  if (size == platform::kInvalidFileSize) {
    throw KoFileException(path, KoFile::kErrorSize, static_cast<int32_t>(platform::GetLastError()));
  }
  if (size > kKoDataFileLimit) throw KoDataFileException(path, KoDataFileException::kTooLarge);
  std::string text(size, '\0');
  uint32_t read = 0;
  if (!platform::ReadFile(file, text.data(), size, &read)) {
    throw KoFileException(path, KoFile::kErrorRead, static_cast<int32_t>(platform::GetLastError()));
  }
  text.resize(read);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}
