// A host that catches the separator classes' exceptions by type and reads
// them through the exported members, with no more of the library than the
// public headers.
#include <cstring>

#include "host/host_modules.h"
#include "tintex/separation.h"

namespace {

// strncpy leaves no terminator when the text fills the size - 1 bytes, hence the last byte set by
// hand. The size must be at least 1, as size - 1 would wrap at 0.
void Copy(char* destination, size_t size, const KoString& text) {
  std::strncpy(destination, text.GetText(), size - 1);
  destination[size - 1] = '\0';
}

}  // namespace

// Each attempt records how it ended: 0 for no exception, 1 for the type looked for, 2 for some
// other KoException, 3 for anything else. Handlers are tried from the top, so the derived type has
// to stand before KoException. The last attempt looks for KoException itself and so has no 2.
extern "C" __attribute__((visibility("default"))) void TintexCatchHost(const char* grayProfile,
                                                                        const char* missingTable,
                                                                        CatchHostReport* report) {
  try {
    KaSepColorSync2 separator;
    separator.IKaSepColorSync2(grayProfile, 0, 0);
    report->syncCaughtAs = 0;
  } catch (const VuDerevSyncException& exception) {
    report->syncCaughtAs = 1;
    report->syncNumber = exception.GetNumber();
    report->syncDetail = exception.GetDetail();
    report->syncSignature = exception.GetSignature();
    Copy(report->syncSubject, sizeof report->syncSubject, exception.GetSubject());
  } catch (const KoException&) {
    report->syncCaughtAs = 2;
  } catch (...) {
    report->syncCaughtAs = 3;
  }

  try {
    KaSepPhotoshop separator;
    separator.IKaSepPhotoshop(missingTable, 0, 0);
    report->fileCaughtAs = 0;
  } catch (const KoFileException& exception) {
    report->fileCaughtAs = 1;
    report->fileNumber = exception.GetNumber();
    Copy(report->fileName, sizeof report->fileName, exception.GetFileName());
  } catch (const KoException&) {
    report->fileCaughtAs = 2;
  } catch (...) {
    report->fileCaughtAs = 3;
  }

  KaSepContextInfo info{};
  info.size = sizeof info;
  info.cms = kKaCmsPhotoshop;
  // info starts zeroed and its last path byte is not copied over, so a long path is cut but stays
  // terminated.
  std::strncpy(info.path, missingTable, sizeof info.path - 1);
  try {
    KaCMYKDeleteContext(KaCMYKCreateContext(&info));
    report->contextCaughtAs = 0;
  } catch (const KoException& exception) {
    report->contextCaughtAs = 1;
    report->contextNumber = exception.GetNumber();
  } catch (...) {
    report->contextCaughtAs = 3;
  }
}
