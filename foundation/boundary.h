// The library's plain exports end here for exceptions: a C host has nothing
// to catch one with, so the body's exception becomes the export's failure
// answer.
#pragma once

#include <new>
#include <type_traits>

#include "tintex/foundation.h"

// Runs an export's body and answers what it answers. Memory exhaustion
// (std::bad_alloc, or a string with no room) answers outOfMemory; any other
// exception answers failure.
template <class Body, class Result = std::invoke_result_t<Body&>>
Result KoBoundary(std::type_identity_t<Result> failure, std::type_identity_t<Result> outOfMemory,
                  Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return outOfMemory;
  } catch (const KoMemStoreException&) {
    return outOfMemory;
  } catch (...) {
    return failure;
  }
}

// For an export with one failure answer.
template <class Body, class Result = std::invoke_result_t<Body&>>
Result KoBoundary(std::type_identity_t<Result> failure, Body&& body) noexcept {
  return KoBoundary(failure, failure, body);
}

// For the exports whose exceptions pass on to C++ hosts by design (the
// separator classes' KoException family, a host's own derived classes'):
// only memory exhaustion, which no host expects there, answers failure.
template <class Body, class Result = std::invoke_result_t<Body&>>
Result KoBoundaryOnExhaustion(std::type_identity_t<Result> failure, Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return failure;
  }
}
