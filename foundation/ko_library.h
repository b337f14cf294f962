// Registration of the program that uses the foundation library: the caption of
// every message box, the message sources, and a memory reserve that exceptions
// release when they are created and renew when they are destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ko_exception.h"
#include "foundation/ko_string.h"

class KoLibrary {
 public:
  static constexpr size_t kReserveSize = 16384;

  // Takes ownership of source (which may be null) and holds a fresh reserve.
  KoLibrary(const KoString& appName, KoMessageSource* source);
  KoLibrary(const KoLibrary&) = delete;
  KoLibrary& operator=(const KoLibrary&) = delete;
  virtual ~KoLibrary();

  const KoString& GetAppName() const;
  // Asks after the sources given so far; the library owns it.
  void AddMessageSource(KoMessageSource* source);
  // The text of the first source that has one, or the empty text.
  void LoadMessage(const char* nameBase, int16_t number, KoString& text) const;

  // Release frees the reserve; renew frees it and holds a fresh one. Both may
  // run on any thread.
  void ReleaseReserve();
  void RenewReserve();
  bool HoldsReserve() const;

 private:
  KoString appName;
  std::vector<KoMessageSource*> sources;  // entries may be null
  char* reserve;
};

// The registered library, or null.
KoLibrary* KoGetRegisteredLibrary();

// Registers (replacing an earlier registration) and installs the structured
// exception translator for the calling thread.
void KoRegisterLibrary(const KoString& appName, KoMessageSource* source);
void KoUnregisterLibrary();

// Throws KoWindowsException(code); the pointers are not used.
[[noreturn]] void KoTranslateStructuredException(uint32_t code, void* pointers);
