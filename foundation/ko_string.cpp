#include "foundation/ko_string.h"

#include <cstring>

#include "foundation/ko_exception.h"
#include "tintex/profile.h"
#include "platform/platform.h"

// Hosts lay out a string over their own buffer with the public fields.
static_assert(sizeof(KoString) == sizeof(KoStringFields) && alignof(KoString) == alignof(KoStringFields));

namespace {

// The text of every string without a buffer.
constexpr char kEmptyText[] = "";

// Growing leaves this much room beyond the request, so that successive
// appends reallocate rarely.
constexpr uint32_t kAppendSlack = 20;

}  // namespace

KoString::KoString() : capacity(0), buffer(nullptr), ownsBuffer(true), length(0) {}

KoString::KoString(const char* text) : KoString() {
  Assign(text, text == nullptr ? 0 : static_cast<uint32_t>(std::strlen(text)));
}

KoString::KoString(const KoString& other) : KoString() {
  Assign(other.GetText(), other.GetLength());
}

KoString& KoString::operator=(const KoString& other) {
  if (&other != this) {
    const char* text = other.GetText();
    Assign(text, static_cast<uint32_t>(std::strlen(text)));
  }
  return *this;
}

KoString::~KoString() {
  if (ownsBuffer) delete[] buffer;
}

void KoString::ReleaseBuffer() {
  delete[] buffer;
  buffer = nullptr;
  capacity = 0;
}

void KoString::Assign(const char* text, uint32_t count) {
  if (text == nullptr || text[0] == '\0') count = 0;
  if (count == 0) {
    if (ownsBuffer) ReleaseBuffer();
    length = 0;
    // A fixed buffer keeps its place and now holds the empty text; one of no
    // bytes at all has no room even for the NUL.
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return;
  }
  if (count + 1 > capacity) {
    if (!ownsBuffer) throw KoMemStoreException();
    // The new buffer first: a failed allocation leaves the string as it was.
    char* larger = new char[count + 1];
    ReleaseBuffer();
    buffer = larger;
    capacity = count + 1;
  }
  // The text may be a part of this string's own buffer.
  std::memmove(buffer, text, count);
  buffer[count] = '\0';
  length = count;
}

void KoString::Append(const char* text) {
  const uint32_t added = static_cast<uint32_t>(std::strlen(text));
  const uint32_t needed = length + added + 1;
  // Appending a part of this string's own text must survive the buffer's
  // replacement.
  const bool ownText = buffer != nullptr && text >= buffer && text < buffer + capacity;
  const uint32_t offset = ownText ? static_cast<uint32_t>(text - buffer) : 0;
  Reserve(needed);
  if (needed > capacity) throw KoMemStoreException();
  std::memmove(buffer + length, ownText ? buffer + offset : text, added + 1);
  length += added;
}

void KoString::Reserve(uint32_t size) {
  if (size > capacity) Grow(size + kAppendSlack);
}

void KoString::Grow(uint32_t newCapacity) {
  if (newCapacity <= capacity) return;
  if (!ownsBuffer) throw KoMemStoreException();
  char* larger = new char[newCapacity];
  if (buffer != nullptr) {
    std::memcpy(larger, buffer, capacity);
  } else {
    larger[0] = '\0';
  }
  delete[] buffer;
  buffer = larger;
  capacity = newCapacity;
}

void KoString::CopyTo(char* destination, uint32_t size) const {
  if (destination == nullptr || size <= 1) return;
  const char* text = GetText();
  for (uint32_t i = 0; i < size - 1; ++i) {
    destination[i] = text[i];
    if (text[i] == '\0') break;
  }
  destination[size - 1] = '\0';
}

const char* KoString::GetText() const { return buffer != nullptr ? buffer : kEmptyText; }

uint32_t KoString::GetLength() const { return length; }

uint32_t KoString::GetCapacity() const { return capacity; }

int32_t KoString::Compare(const char* a, const char* b, bool ignoreCase, int32_t, int32_t) {
  const int answer = platform::CompareString(
      platform::kLocaleUserDefault, ignoreCase ? platform::kNormIgnoreCase : 0, a, -1, b, -1);
  return answer == 0 ? 0 : answer - 2;
}
