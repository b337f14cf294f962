#include "foundation/ko_exception.h"

#include <cstring>

#include "foundation/ko_library.h"

namespace {

constexpr char kUninitialized[] = "Ko library is uninitialized!";

}  // namespace

KoException::KoException(int16_t number, int32_t detail)
    : reported(false), message(nullptr), number(number), detail(detail) {
  if (KoLibrary* library = KoGetRegisteredLibrary()) library->ReleaseReserve();
}

KoException::KoException(const KoException& other)
    : reported(other.reported),
      message(other.message != nullptr ? new KoString(*other.message) : nullptr),
      number(other.number),
      detail(other.detail) {}

KoException::~KoException() {
  delete message;
  if (KoLibrary* library = KoGetRegisteredLibrary()) library->RenewReserve();
}

void KoException::ReportError() {
  Report(KoMessageBox::kIconStop, KoMessageBox::kButtonsOk, KoMessageBox::kAnswerOk);
}

bool KoException::AskOkCancel() {
  return Report(KoMessageBox::kIconQuestion, KoMessageBox::kButtonsOkCancel,
                KoMessageBox::kAnswerOk) == KoMessageBox::kAnswerOk;
}

void KoException::ReportWarning() {
  Report(KoMessageBox::kIconExclamation, KoMessageBox::kButtonsOk, KoMessageBox::kAnswerOk);
}

void KoException::ReportInfo() {
  Report(KoMessageBox::kIconInformation, KoMessageBox::kButtonsOk, KoMessageBox::kAnswerOk);
}

// Answers the box's answer, or Cancel when the message was shown before.
int32_t KoException::Report(int32_t icon, int32_t buttons, int32_t defaultAnswer) {
  if (reported) return KoMessageBox::kAnswerCancel;
  KoString caption;
  if (KoLibrary* library = KoGetRegisteredLibrary()) {
    library->ReleaseReserve();
    caption = library->GetAppName();
  }
  const KoString* text = BuildMessage();
  KoMessageBox box(caption, *text, icon, buttons, defaultAnswer);
  const int32_t answer = box.Show(0);
  reported = true;
  return answer;
}

KoString* KoException::BuildMessage() { return StoreMessage(LoadMessage("KoException", 1)); }

KoString* KoException::LoadMessage(const char* nameBase, int16_t messageNumber) {
  KoString* text = new KoString;
  if (const KoLibrary* library = KoGetRegisteredLibrary()) {
    library->LoadMessage(nameBase, messageNumber, *text);
  } else {
    text->Assign(kUninitialized, static_cast<uint32_t>(std::strlen(kUninitialized)));
  }
  return text;
}

int16_t KoException::GetNumber() const { return number; }

int32_t KoException::GetDetail() const { return detail; }

KoString* KoException::StoreMessage(KoString* text) {
  delete message;
  message = text;
  return message;
}
