// Hosts compiled as modules of their own against the public headers only,
// loaded after the library (whose exports they bind to), and what each
// reports back to the test.
#pragma once

#include <cstdint>

struct DerivedHostReport {
  int16_t cms;          // the override, called by the host
  int16_t infoCms;      // the override, called by the library's GetInfo
  uint16_t channels;    // set by the library's IKaSeparator
  char path[32];        // the same
  int16_t copyCms;      // a base copy of the host object answers the base's code
  int destroyedByHost;  // destructor calls after the host deleted through the base
  int destroyedByLibrary;  // after KaCMYKDeleteContext of a host object
};

struct CatchHostReport {
  int syncCaughtAs;  // 1 VuDerevSyncException, 2 another KoException, 3 anything else, 0 nothing thrown
  int16_t syncNumber;
  int32_t syncDetail;
  uint32_t syncSignature;
  char syncSubject[64];
  int fileCaughtAs;  // 1 KoFileException, 2 another KoException, 3 anything else, 0 nothing thrown
  int16_t fileNumber;
  char fileName[512];
  int contextCaughtAs;  // the same exception through KaCMYKCreateContext, caught as KoException
  int16_t contextNumber;
};

using DerivedHost = void(DerivedHostReport*);
using CatchHost = void(const char* grayProfile, const char* missingTable, CatchHostReport*);
