// The foundation's exception family (declared with the public foundation
// classes, since hosts catch them by type), its message box and message
// sources.
#pragma once

#include <cstdint>

#include "foundation/ko_string.h"
#include "platform/platform.h"
#include "tintex/foundation.h"

// A data file (illuminant or density filter file) the library will not use,
// though it could be read. Caught inside the library; hosts never see it.
class KoDataFileException : public KoFileException {
 public:
  static constexpr int16_t kTooLarge = 1;       // over the data-file limit
  static constexpr int16_t kUnusableWhite = 2;  // an illuminant whose white is not finite and positive

  KoDataFileException(const KoString& fileName, int16_t number);
  KoString* BuildMessage() override;
};

// A modal message box; on Linux the platform logs it and answers the default.
class KoMessageBox {
 public:
  // Icon kinds; any other value shows no icon.
  static constexpr int32_t kIconExclamation = 1;
  static constexpr int32_t kIconInformation = 2;
  static constexpr int32_t kIconQuestion = 3;
  static constexpr int32_t kIconStop = 4;
  // Button sets.
  static constexpr int32_t kButtonsOk = 0;
  static constexpr int32_t kButtonsOkCancel = 1;
  static constexpr int32_t kButtonsYesNo = 2;
  static constexpr int32_t kButtonsYesNoCancel = 3;
  // Answers.
  static constexpr int32_t kAnswerOk = 0;
  static constexpr int32_t kAnswerCancel = 1;
  static constexpr int32_t kAnswerYes = 2;
  static constexpr int32_t kAnswerNo = 3;

  KoMessageBox(const KoString& caption, const KoString& text, int32_t icon, int32_t buttons,
               int32_t defaultAnswer);
  virtual ~KoMessageBox();
  // The argument is not used. Answers kAnswer*; an answer the set does not
  // offer, or a failed call, counts as Cancel.
  virtual int32_t Show(int32_t unused);

 private:
  KoString caption;
  KoString text;
  int32_t icon;
  int32_t buttons;
  int32_t defaultAnswer;
};

// A provider of message texts. The registered library owns its sources and
// deletes them when it is unregistered.
class KoMessageSource {
 public:
  // Fills text and answers true, or answers false and leaves text alone.
  virtual bool LoadMessage(const char* nameBase, int16_t number, KoString& text) = 0;
  // After LoadMessage, which keeps the first slot.
  virtual ~KoMessageSource();
};

// Reads the message resources of a module (none when the module is null).
class KoResourceMessageSource : public KoMessageSource {
 public:
  explicit KoResourceMessageSource(platform::ModuleHandle module);
  bool LoadMessage(const char* nameBase, int16_t number, KoString& text) override;

 private:
  platform::ModuleHandle module;
};
