// A host class derived from KaSeparator in the host's own code: one slot
// overridden, the object used through the base and destroyed through it.
#include <cstring>

#include "host/host_modules.h"
#include "tintex/separation.h"

namespace {

class HostSeparator : public KaSeparator {
 public:
  explicit HostSeparator(int* destroyed) : destroyed_(destroyed) {}
  ~HostSeparator() override { ++*destroyed_; }
  int16_t GetCms() const override { return 42; }

 private:
  int* destroyed_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void TintexDerivedHost(DerivedHostReport* report) {
  int destroyed = 0;
  KaSeparator* separator = new HostSeparator(&destroyed);
  separator->IKaSeparator("host path", 2, 1);
  report->cms = separator->GetCms();
  KaSepContextInfo info{};
  info.size = sizeof info;
  separator->GetInfo(&info);
  report->infoCms = info.cms;
  report->channels = separator->GetOutputChannels();
  std::strncpy(report->path, separator->GetPath().GetText(), sizeof report->path - 1);
  const KaSeparator copy(*separator);
  const KaSeparator& base = copy;
  report->copyCms = base.GetCms();
  delete separator;
  report->destroyedByHost = destroyed;

  destroyed = 0;
  KaCMYKDeleteContext(new HostSeparator(&destroyed));
  report->destroyedByLibrary = destroyed;
}
