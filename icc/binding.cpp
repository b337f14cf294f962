#include "icc/binding.h"

#include "icc/entry_points.h"
#include "platform/platform.h"

namespace {

// Process-wide and unlocked: the library is used from one thread at a time.
struct Binding {
  bool firstUse = true;
  bool icc20Active = false;
  platform::LibraryHandle mscmsModule = nullptr;
  platform::LibraryHandle kucmmModule = nullptr;
  void* icm[kIcmEntryCount] = {};
  void* cmm[kCmmEntryCount] = {};
  uint32_t generation = 0;
};

Binding gBinding;

bool PlatformCarriesIcm20(const platform::OsVersion& version) {
  switch (version.platformId) {
    case 0: return false;  // Win32s
    case platform::kPlatformWin32Windows: return version.major >= 4 && version.minor >= 1;
    case platform::kPlatformWin32NT: return version.major > 4;
    default: return true;
  }
}

void ShowMissingModule(const std::string& caption, const std::string& text) {
  platform::MessageBox(nullptr, text.c_str(), caption.c_str(), platform::kMbOk | platform::kMbTopmost);
}

template <size_t Count>
void FetchEntries(platform::LibraryHandle module, const char* const (&names)[Count], void* (&entries)[Count]) {
  for (size_t i = 0; i < Count; ++i) entries[i] = platform::GetProcAddress(module, names[i]);
}

void Bind() {
  platform::OsVersion version{};
  if (!platform::GetVersion(&version)) return;
  gBinding.icc20Active = PlatformCarriesIcm20(version);

  if (gBinding.icc20Active) {
    gBinding.mscmsModule = platform::LoadLibrary("mscms.dll");
    if (gBinding.mscmsModule != nullptr) {
      FetchEntries(gBinding.mscmsModule, kIcmEntryNames, gBinding.icm);
    } else {
      gBinding.icc20Active = false;
      ShowMissingModule("Cannot locate MSCMS.DLL",
                        "This library is the default colour management module for ICC 2.0 platforms like "
                        "Win98 and NT 5.\nMake sure that it is installed on your computer.");
    }
  }

  gBinding.kucmmModule = platform::LoadLibrary("kucmm.dll");
  if (gBinding.kucmmModule != nullptr) {
    FetchEntries(gBinding.kucmmModule, kCmmEntryNames, gBinding.cmm);
  } else {
    // Named as this platform names and finds the file ("KUCMM.DLL" on the PATH on Windows).
    ShowMissingModule("Cannot locate " + platform::LibraryFileName("kucmm.dll"),
                      "This library is used for colour matching specific to Vantor products.\nMake sure this "
                      "file is in " + platform::LibrarySearchPlaces() + ".");
  }
}

void Unbind() {
  if (gBinding.mscmsModule != nullptr) {
    platform::FreeLibrary(gBinding.mscmsModule);
    gBinding.mscmsModule = nullptr;
  }
  if (gBinding.kucmmModule != nullptr) {
    platform::FreeLibrary(gBinding.kucmmModule);
    gBinding.kucmmModule = nullptr;
  }
  // Cleared with the modules: a module that fails to load at the next binding
  // must not leave pointers into the one just freed.
  for (void*& entry : gBinding.icm) entry = nullptr;
  for (void*& entry : gBinding.cmm) entry = nullptr;
  gBinding.icc20Active = false;
  gBinding.firstUse = true;
  // The modules' transform handles die with them; the next binding may hand
  // out the same numbers for other transforms.
  ++gBinding.generation;
}

// Out of line: every call through the binding asks SupportsICC20 first, and
// only the first one binds.
[[gnu::noinline]] void BindAtFirstUse() {
  gBinding.firstUse = false;
  try {
    Bind();
  } catch (...) {
    // Out of memory part of the way: unbound, and bound anew at the next use.
    Unbind();
  }
}

}  // namespace

extern "C" KaBool SupportsICC20(KaBool load) {
  if (!load) {
    Unbind();
    return 1;
  }
  if (gBinding.firstUse) BindAtFirstUse();
  return gBinding.icc20Active ? 1 : 0;
}

extern "C" KaBool SupportsKuCMM(void) {
  SupportsICC20(1);
  return KuCmmComplete() ? 1 : 0;
}

uint32_t KuBindingGeneration() { return gBinding.generation; }

void* KuIcmEntry(size_t index) { return index < kIcmEntryCount ? gBinding.icm[index] : nullptr; }

void* KuCmmEntry(size_t index) { return index < kCmmEntryCount ? gBinding.cmm[index] : nullptr; }

bool KuCmmComplete() {
  for (void* entry : gBinding.cmm) {
    if (entry == nullptr) return false;
  }
  return true;
}
