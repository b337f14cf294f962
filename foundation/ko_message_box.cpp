#include "foundation/ko_exception.h"
#include "platform/platform.h"

namespace {

uint32_t IconStyle(int32_t icon) {
  switch (icon) {
    case KoMessageBox::kIconExclamation:
      return platform::kMbIconExclamation;
    case KoMessageBox::kIconInformation:
      return platform::kMbIconAsterisk;
    case KoMessageBox::kIconQuestion:
      return platform::kMbIconQuestion;
    case KoMessageBox::kIconStop:
      return platform::kMbIconHand;
    default:
      return 0;
  }
}

uint32_t ButtonStyle(int32_t buttons, int32_t defaultAnswer) {
  switch (buttons) {
    case KoMessageBox::kButtonsOkCancel:
      return platform::kMbOkCancel |
             (defaultAnswer == KoMessageBox::kAnswerCancel ? platform::kMbDefButton2 : 0);
    case KoMessageBox::kButtonsYesNo:
      return platform::kMbYesNo |
             (defaultAnswer == KoMessageBox::kAnswerNo ? platform::kMbDefButton2 : 0);
    case KoMessageBox::kButtonsYesNoCancel:
      if (defaultAnswer == KoMessageBox::kAnswerNo) {
        return platform::kMbYesNoCancel | platform::kMbDefButton2;
      }
      if (defaultAnswer == KoMessageBox::kAnswerCancel) {
        return platform::kMbYesNoCancel | platform::kMbDefButton3;
      }
      return platform::kMbYesNoCancel;
    default:
      return platform::kMbOk;
  }
}

int32_t Answer(int systemAnswer) {
  switch (systemAnswer) {
    case platform::kIdOk:
      return KoMessageBox::kAnswerOk;
    case platform::kIdYes:
      return KoMessageBox::kAnswerYes;
    case platform::kIdNo:
      return KoMessageBox::kAnswerNo;
    default:
      return KoMessageBox::kAnswerCancel;
  }
}

}  // namespace

KoMessageBox::KoMessageBox(const KoString& caption, const KoString& text, int32_t icon,
                           int32_t buttons, int32_t defaultAnswer)
    : caption(caption), text(text), icon(icon), buttons(buttons), defaultAnswer(defaultAnswer) {}

KoMessageBox::~KoMessageBox() = default;

int32_t KoMessageBox::Show(int32_t) {
  const int answer =
      platform::MessageBox(platform::GetForegroundWindow(), text.GetText(), caption.GetText(),
                           IconStyle(icon) | ButtonStyle(buttons, defaultAnswer));
  return Answer(answer);
}
