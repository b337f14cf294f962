// The derived exceptions and the message each one builds.
#include <cstring>

#include "foundation/ko_exception.h"
#include "foundation/message_format.h"

namespace {

// Structured exception codes with a message of their own.
constexpr uint32_t kAccessViolation = 0xC0000005u;
constexpr uint32_t kBreakpoint = 0x80000003u;
constexpr uint32_t kFloatDivideByZero = 0xC000008Eu;
constexpr uint32_t kIntegerDivideByZero = 0xC0000094u;
constexpr uint32_t kStackOverflow = 0xC00000FDu;

// Sizes of the formatted messages, the NUL included.
constexpr size_t kFileMessageSize = 1024;
constexpr size_t kSyncMessageSize = 256;

// Replaces a loaded format by its text formatted into size bytes (at most
// kFileMessageSize).
KoString* Format(KoString* text, size_t size, std::span<const KoMessageArgument> arguments) {
  char out[kFileMessageSize];
  KoFormatMessage(out, size, text->GetText(), arguments);
  text->Assign(out, static_cast<uint32_t>(std::strlen(out)));
  return text;
}

}  // namespace

KoMemStoreException::KoMemStoreException() : KoException(0, 0) {}

KoString* KoMemStoreException::BuildMessage() {
  return StoreMessage(LoadMessage("KoMemStoreException", 1));
}

KoWindowsException::KoWindowsException(uint32_t code) : KoException(0, 0), code(code) {}

uint32_t KoWindowsException::GetCode() const { return code; }

KoString* KoWindowsException::BuildMessage() {
  int16_t resource;
  switch (code) {
    case kAccessViolation:
      resource = 2;
      break;
    case kBreakpoint:
      resource = 3;
      break;
    case kFloatDivideByZero:
      resource = 4;
      break;
    case kIntegerDivideByZero:
      resource = 5;
      break;
    case kStackOverflow:
      resource = 6;
      break;
    default:
      resource = 1;
  }
  return StoreMessage(LoadMessage("KoWindowsException", resource));
}

KoFileException::KoFileException(const KoString& fileName, int16_t number, int32_t detail)
    : KoException(number, detail), fileName(fileName) {}

const KoString& KoFileException::GetFileName() const { return fileName; }

KoString* KoFileException::BuildMessage() {
  int16_t resource;
  switch (GetNumber()) {
    case 1:
      resource = 2;  // not open
      break;
    case 2:
      resource = 3;  // open in another application
      break;
    case 3:
      resource = 5;  // open failed
      break;
    case 4:
      resource = 4;  // size failed
      break;
    case 5:
      resource = 6;  // read failed
      break;
    case 6:
      resource = 7;  // write failed
      break;
    case 7:
      resource = 8;  // positioning failed
      break;
    default:
      resource = 1;
  }
  const KoMessageArgument arguments[] = {KoMessageArgument::Text(fileName.GetText()),
                                         KoMessageArgument::Integer(GetDetail())};
  return StoreMessage(
      Format(LoadMessage("KoFileException", resource), kFileMessageSize, arguments));
}

KoDataFileException::KoDataFileException(const KoString& fileName, int16_t number)
    : KoFileException(fileName, number, 0) {}

KoString* KoDataFileException::BuildMessage() {
  const int16_t resource = GetNumber() == kTooLarge ? 1 : GetNumber() == kUnusableWhite ? 2 : 0;
  const KoMessageArgument arguments[] = {KoMessageArgument::Text(GetFileName().GetText())};
  return StoreMessage(Format(LoadMessage("KoDataFileException", resource), kFileMessageSize, arguments));
}

KaDensLexException::KaDensLexException(int16_t number) : KoException(number, 0) {}

KoString* KaDensLexException::BuildMessage() {
  const int16_t number = GetNumber();
  const int16_t resource = number == 0 ? 2 : number == 1 ? 3 : 1;
  return StoreMessage(LoadMessage("KaDensLexException", resource));
}

KaDensParseException::KaDensParseException(int16_t number) : KoException(number, 0) {}

KoString* KaDensParseException::BuildMessage() {
  const int16_t number = GetNumber();
  const int16_t resource = number >= 0 && number <= 3 ? static_cast<int16_t>(number + 2) : 1;
  KoString* text = LoadMessage("KaDensParseException", resource);
  text->Append(".");
  return StoreMessage(text);
}

VuDerevSyncException::VuDerevSyncException(const KoString& subject, int16_t number, int32_t detail)
    : KoException(number, detail), subject(subject), signature{} {}

void VuDerevSyncException::SetSignature(uint32_t value) {
  for (int i = 0; i < 4; ++i) signature[i] = static_cast<char>(value >> (24 - 8 * i));
}

uint32_t VuDerevSyncException::GetSignature() const {
  uint32_t value = 0;
  for (char c : signature) value = value << 8 | static_cast<uint8_t>(c);
  return value;
}

const KoString& VuDerevSyncException::GetSubject() const { return subject; }

KoString* VuDerevSyncException::BuildMessage() {
  const int16_t number = GetNumber();
  const int16_t resource = number >= 1 && number <= 5 ? static_cast<int16_t>(number + 1) : 1;
  KoString* text = LoadMessage("VuDerevSyncException", resource);
  const KoMessageArgument withSubject[] = {KoMessageArgument::Text(subject.GetText())};
  const KoMessageArgument withSignature[] = {
      KoMessageArgument::Text(subject.GetText()), KoMessageArgument::Character(signature[0]),
      KoMessageArgument::Character(signature[1]), KoMessageArgument::Character(signature[2]),
      KoMessageArgument::Character(signature[3])};
  const KoMessageArgument withDetail[] = {KoMessageArgument::Integer(GetDetail())};
  switch (number) {
    case 1:
    case 3:
      Format(text, kSyncMessageSize, withSubject);
      break;
    case 4:
      Format(text, kSyncMessageSize, withSignature);
      break;
    case 2:
    case 5:
    case 6:
      break;
    default:
      Format(text, kSyncMessageSize, withDetail);
  }
  return StoreMessage(text);
}
