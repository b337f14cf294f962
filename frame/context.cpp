#include "frame/context.h"
#include "frame/record.h"

namespace {

KaContext defaultContext;  // zero-filled at load
int32_t useCount = 0;

}  // namespace

KaContext* gCurrentContext = nullptr;

KaContext* KaDefaultContext() { return &defaultContext; }

int32_t KaContextUseCount() { return useCount; }

extern "C" KaContext* KaGetContext(void) { return gCurrentContext; }

extern "C" void KaSetContext(KaContext* context) {
  if (context != nullptr) {
    if (useCount++ == 0) gCurrentContext = context;
  } else if (useCount-- == 1) {
    gCurrentContext = nullptr;
  }
}
