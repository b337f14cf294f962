#include "frame/context.h"

namespace {

KaContext defaultContext;  // zero-filled at load
KaContext* current = nullptr;
int32_t useCount = 0;

}  // namespace

KaContext* KaDefaultContext() { return &defaultContext; }

int32_t KaContextUseCount() { return useCount; }

extern "C" KaContext* KaGetContext(void) { return current; }

extern "C" void KaSetContext(KaContext* context) {
  if (context != nullptr) {
    if (useCount++ == 0) current = context;
  } else if (useCount-- == 1) {
    current = nullptr;
  }
}
