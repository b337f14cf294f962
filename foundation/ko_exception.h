// The foundation's exception family, its message box and message sources.
// Exceptions are thrown by value and caught by reference to KoException; their
// texts are built on demand from named message resources ("KOFILEEXCEPTION5"
// is the name base "KoFileException" and the number 5).
#pragma once

#include <cstdint>

#include "foundation/ko_string.h"
#include "platform/platform.h"

class KoException {
 public:
  KoException(int16_t number, int32_t detail);
  KoException(const KoException& other);
  KoException& operator=(const KoException&) = delete;
  virtual ~KoException();

  // Each report shows the message once, captioned with the registered
  // application name; later reports show nothing.
  virtual void ReportError();
  // True when the user chose OK; false when already reported.
  virtual bool AskOkCancel();
  virtual void ReportWarning();
  virtual void ReportInfo();
  // Builds the class's message, keeps it in the exception and returns it.
  virtual KoString* BuildMessage();
  // A new string, the caller's, holding the resource text nameBase + number.
  virtual KoString* LoadMessage(const char* nameBase, int16_t number);

  int16_t GetNumber() const;

 protected:
  int32_t GetDetail() const;
  // Keeps text as the message (replacing an earlier one) and returns it.
  KoString* StoreMessage(KoString* text);

 private:
  int32_t Report(int32_t icon, int32_t buttons, int32_t defaultAnswer);

  bool reported;
  KoString* message;
  int16_t number;
  int32_t detail;
};

class KoMemStoreException : public KoException {
 public:
  KoMemStoreException();
  KoString* BuildMessage() override;
};

class KoWindowsException : public KoException {
 public:
  explicit KoWindowsException(uint32_t code);
  KoString* BuildMessage() override;

  uint32_t GetCode() const;

 private:
  uint32_t code;
};

class KoFileException : public KoException {
 public:
  KoFileException(const KoString& fileName, int16_t number, int32_t detail);
  KoString* BuildMessage() override;

  const KoString& GetFileName() const;

 private:
  KoString fileName;
};

class KaDensLexException : public KoException {
 public:
  explicit KaDensLexException(int16_t number);
  KoString* BuildMessage() override;
};

class KaDensParseException : public KoException {
 public:
  explicit KaDensParseException(int16_t number);
  KoString* BuildMessage() override;
};

class VuDerevSyncException : public KoException {
 public:
  VuDerevSyncException(const KoString& subject, int16_t number, int32_t detail);
  KoString* BuildMessage() override;

  // The four characters of a signature, most significant byte first.
  void SetSignature(uint32_t value);

 private:
  KoString subject;
  char signature[4];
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
