// The header of an open profile, held in host order.
#include "icc/profile_engine.h"

KuStatus KuProfileGetHeader(const KuProfileRecord* record, PROFILEHEADER* header) {
  if (!KuProfileIsLive(record) || header == nullptr) return kKuFailure;
  *header = record->header;
  return kKuOk;
}

KuStatus KuProfileSetHeader(KuProfileRecord* record, const PROFILEHEADER& header) {
  if (!KuProfileIsLive(record) || record->access != kKuAccessReadWrite) return kKuFailure;
  record->header = header;
  record->dirty = 1;
  return kKuOk;
}
