#include "foundation/message_format.h"

#include <cstdio>
#include <cstring>

namespace {

// Appends to a bounded buffer, dropping what does not fit.
class BoundedWriter {
 public:
  BoundedWriter(char* out, size_t size) : out(out), limit(size - 1), used(0) {}

  void Put(const char* text, size_t count) {
    const size_t room = limit - used;
    const size_t taken = count < room ? count : room;
    std::memcpy(out + used, text, taken);
    used += taken;
  }

  void Finish() { out[used] = '\0'; }

 private:
  char* out;
  size_t limit;
  size_t used;
};

// Length of the conversion at p ("%s", "%d", "%ld", "%c") and the kind of
// argument it takes; 0 for any other.
size_t ConversionLength(const char* p, KoMessageArgument::Kind* kind) {
  switch (p[1]) {
    case 's':
      *kind = KoMessageArgument::Kind::kText;
      return 2;
    case 'd':
      *kind = KoMessageArgument::Kind::kInteger;
      return 2;
    case 'c':
      *kind = KoMessageArgument::Kind::kCharacter;
      return 2;
    case 'l':
      *kind = KoMessageArgument::Kind::kInteger;
      return p[2] == 'd' ? 3 : 0;
    default:
      return 0;
  }
}

}  // namespace

void KoFormatMessage(char* out, size_t size, const char* format,
                     std::span<const KoMessageArgument> arguments) {
  BoundedWriter writer(out, size);
  auto next = arguments.begin();
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      const char* end = std::strchr(p, '%');
      const size_t count = end == nullptr ? std::strlen(p) : static_cast<size_t>(end - p);
      writer.Put(p, count);
      p += count;
      continue;
    }
    if (p[1] == '%') {
      writer.Put("%", 1);
      p += 2;
      continue;
    }
    KoMessageArgument::Kind kind;
    const size_t length = ConversionLength(p, &kind);
    if (length == 0) {
      writer.Put(p, 1);
      ++p;
      continue;
    }
    if (next == arguments.end() || next->kind != kind) {
      writer.Put(p, length);
    } else if (kind == KoMessageArgument::Kind::kText) {
      const char* text = next->text != nullptr ? next->text : "";
      writer.Put(text, std::strlen(text));
      ++next;
    } else if (kind == KoMessageArgument::Kind::kInteger) {
      char digits[16];
      const int count =
          std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(next->integer));
      writer.Put(digits, static_cast<size_t>(count));
      ++next;
    } else {
      writer.Put(&next->character, 1);
      ++next;
    }
    p += length;
  }
  writer.Finish();
}
