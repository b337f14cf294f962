// KoString: the foundation's owning byte string with explicit length and
// capacity. Every copy owns its own buffer; an empty owning string holds none.
#pragma once

#include <cstdint>

class KoString {
 public:
  KoString();
  KoString(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
  KoString(const KoString& other);
  KoString& operator=(const KoString& other);
  ~KoString();

  // Replaces the text by the first `count` bytes at `text` (not searched for a
  // NUL); a null or empty text gives the empty string whatever the count.
  void Assign(const char* text, uint32_t count);
  // Adds a NUL-terminated text; growing keeps 20 bytes of slack.
  void Append(const char* text);
  void Reserve(uint32_t size);
  void Grow(uint32_t newCapacity);
  // Copies at most size - 1 characters and always a NUL at size - 1; does
  // nothing for a null destination or a size below 2.
  void CopyTo(char* destination, uint32_t size) const;

  const char* GetText() const;
  uint32_t GetLength() const;
  uint32_t GetCapacity() const;

  // -1, 0 or 1 under the user's locale ordering; 0 when the system cannot
  // compare. The lengths are not used: both texts are read to their NUL.
  static int32_t Compare(const char* a, const char* b, bool ignoreCase, int32_t lengthA,
                         int32_t lengthB);

 private:
  void ReleaseBuffer();

  uint32_t capacity;  // bytes of buffer, the NUL included; 0 without a buffer
  char* buffer;
  bool ownsBuffer;  // a fixed buffer cannot be replaced: needing more room throws
  uint32_t length;
};
