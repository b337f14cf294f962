#include "foundation/ko_library.h"

#include <mutex>
#include <new>

#include "platform/platform.h"

namespace {

KoLibrary* registered = nullptr;

// Exceptions are created and destroyed on any thread; the one reserve block
// is released and renewed under this lock.
std::mutex reserveLock;

}  // namespace

KoLibrary::KoLibrary(const KoString& appName, KoMessageSource* source)
    : appName(appName), sources{source}, reserve(nullptr) {
  RenewReserve();
}

KoLibrary::~KoLibrary() {
  ReleaseReserve();
  for (KoMessageSource* source : sources) delete source;
}

const KoString& KoLibrary::GetAppName() const { return appName; }

void KoLibrary::AddMessageSource(KoMessageSource* source) { sources.push_back(source); }

void KoLibrary::LoadMessage(const char* nameBase, int16_t number, KoString& text) const {
  for (KoMessageSource* source : sources) {
    if (source != nullptr && source->LoadMessage(nameBase, number, text)) return;
  }
  text.Assign(nullptr, 0);
}

void KoLibrary::ReleaseReserve() {
  const std::lock_guard<std::mutex> hold(reserveLock);
  delete[] reserve;
  reserve = nullptr;
}

void KoLibrary::RenewReserve() {
  const std::lock_guard<std::mutex> hold(reserveLock);
  delete[] reserve;
  // Renewal runs in destructors: without memory the reserve stays released.
  reserve = new (std::nothrow) char[kReserveSize];
}

bool KoLibrary::HoldsReserve() const {
  const std::lock_guard<std::mutex> hold(reserveLock);
  return reserve != nullptr;
}

KoLibrary* KoGetRegisteredLibrary() { return registered; }

void KoRegisterLibrary(const KoString& appName, KoMessageSource* source) {
  KoLibrary* previous = registered;
  registered = new KoLibrary(appName, source);
  delete previous;
  // Linux raises no structured exceptions: hardware faults stay signals and
  // nothing calls the translator there.
  platform::SetStructuredExceptionTranslator(KoTranslateStructuredException);
}

void KoUnregisterLibrary() {
  KoLibrary* library = registered;
  registered = nullptr;
  delete library;
}

void KoTranslateStructuredException(uint32_t code, void*) { throw KoWindowsException(code); }
