// Part of the Tintex C++ interface; included by tintex/separation.h.
//
// The foundation classes a C++ host meets at the boundary: KoString, held by
// the separator classes, and the KoException family, which the separator
// classes throw. A host that loads the library with dlopen catches these
// exceptions by type: the library exports their type information and the
// members a handler reads (GetNumber, GetDetail, GetFileName, GetSubject,
// GetSignature, and the string's GetText and GetLength). The other members
// are the library's own and are not exported.
#ifndef TINTEX_FOUNDATION_H
#define TINTEX_FOUNDATION_H

#ifndef __cplusplus
#error "tintex/foundation.h is a C++ header"
#endif

#include <cstdint>

/// The foundation's owning byte string with explicit length and capacity.
/// Every copy owns its own buffer; an empty owning string holds none.
class KoString {
 public:
  /// The empty string.
  KoString();
  /// A copy of a NUL-terminated text (a null text gives the empty string).
  KoString(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
  /// A copy of another string's text.
  KoString(const KoString& other);
  /// Takes the other's text up to its first NUL.
  KoString& operator=(const KoString& other);
  /// Releases an owned buffer.
  ~KoString();

  /// Replaces the text by the first `count` bytes at `text` (not searched for
  /// a NUL); a null or empty text gives the empty string whatever the count.
  void Assign(const char* text, uint32_t count);
  /// Adds a NUL-terminated text; growing keeps 20 bytes of slack.
  void Append(const char* text);
  /// Makes room for at least `size` bytes, the NUL included.
  void Reserve(uint32_t size);
  /// Replaces the buffer by one of newCapacity bytes, keeping the text.
  void Grow(uint32_t newCapacity);
  /// Copies at most size - 1 characters and always a NUL at size - 1; does
  /// nothing for a null destination or a size below 2.
  void CopyTo(char* destination, uint32_t size) const;

  /// The NUL-terminated text; never null (exported for hosts).
  const char* GetText() const;
  /// The number of characters before the NUL (exported for hosts).
  uint32_t GetLength() const;
  /// Bytes of buffer, the NUL included; 0 without a buffer.
  uint32_t GetCapacity() const;

  /// -1, 0 or 1 under the user's locale ordering; 0 when the system cannot
  /// compare. The lengths are not used: both texts are read to their NUL.
  static int32_t Compare(const char* a, const char* b, bool ignoreCase, int32_t lengthA, int32_t lengthB);

 private:
  void ReleaseBuffer();

  uint32_t capacity;  // bytes of buffer, the NUL included; 0 without a buffer
  char* buffer;
  bool ownsBuffer;  // a fixed buffer cannot be replaced: needing more room throws
  uint32_t length;
};

/// The base of the foundation's exceptions, thrown by value and caught by
/// reference. Texts are built on demand from named message resources
/// ("KOFILEEXCEPTION5" is the name base "KoFileException" and the number 5).
class KoException {
 public:
  /// An exception with its number and a detail the message may show.
  KoException(int16_t number, int32_t detail);
  /// A copy; the built message is copied too.
  KoException(const KoException& other);
  KoException& operator=(const KoException&) = delete;
  /// Releases the built message.
  virtual ~KoException();

  /// Shows the message once, captioned with the registered application name;
  /// later reports show nothing.
  virtual void ReportError();
  /// True when the user chose OK; false when already reported.
  virtual bool AskOkCancel();
  /// Shows the message as a warning.
  virtual void ReportWarning();
  /// Shows the message as information.
  virtual void ReportInfo();
  /// Builds the class's message, keeps it in the exception and returns it.
  virtual KoString* BuildMessage();
  /// A new string, the caller's, holding the resource text nameBase + number.
  virtual KoString* LoadMessage(const char* nameBase, int16_t number);

  /// The exception's number within its class (exported for hosts).
  int16_t GetNumber() const;
  /// The detail given when it was thrown, 0 when none (exported for hosts).
  int32_t GetDetail() const;

 protected:
  /// Keeps text as the message (replacing an earlier one) and returns it.
  KoString* StoreMessage(KoString* text);

 private:
  int32_t Report(int32_t icon, int32_t buttons, int32_t defaultAnswer);

  bool reported;
  KoString* message;
  int16_t number;
  int32_t detail;
};

/// Memory ran out, or a fixed buffer had no room.
class KoMemStoreException : public KoException {
 public:
  /// Number 0.
  KoMemStoreException();
  /// The "KOMEMSTOREEXCEPTION1" text.
  KoString* BuildMessage() override;
};

/// A hardware exception translated into a thrown one.
class KoWindowsException : public KoException {
 public:
  /// Number 0, with the system's exception code.
  explicit KoWindowsException(uint32_t code);
  /// The text of the code.
  KoString* BuildMessage() override;

  /// The system's exception code.
  uint32_t GetCode() const;

 private:
  uint32_t code;
};

/// A file operation failed: 1 not open, 3 cannot be opened, 4 size unknown,
/// 5 read short or failed, 7 position not set.
class KoFileException : public KoException {
 public:
  /// The file's name, the number and a detail.
  KoFileException(const KoString& fileName, int16_t number, int32_t detail);
  /// The "KOFILEEXCEPTION" text of the number, with the file's name.
  KoString* BuildMessage() override;

  /// The name of the file (exported for hosts).
  const KoString& GetFileName() const;

 private:
  KoString fileName;
};

/// A density filter text could not be split into words.
class KaDensLexException : public KoException {
 public:
  /// The lexer's error number.
  explicit KaDensLexException(int16_t number);
  /// The "KADENSLEXEXCEPTION" text of the number.
  KoString* BuildMessage() override;
};

/// A density filter text is not a valid filter set.
class KaDensParseException : public KoException {
 public:
  /// The parser's error number.
  explicit KaDensParseException(int16_t number);
  /// The "KADENSPARSEEXCEPTION" text of the number.
  KoString* BuildMessage() override;
};

/// The profile separator failed: 1 a profile step failed, 4 the profile's
/// colour space is not supported (the signature names it), 5 a transform could
/// not be made (the detail is the status), 6 colour matching is not available.
class VuDerevSyncException : public KoException {
 public:
  /// The subject (a file name or empty), the number and a detail.
  VuDerevSyncException(const KoString& subject, int16_t number, int32_t detail);
  /// The "VUDEREVSYNCEXCEPTION" text of the number.
  KoString* BuildMessage() override;

  /// Keeps the four characters of a signature, most significant byte first.
  void SetSignature(uint32_t value);
  /// The signature kept by SetSignature, 0 when none (exported for hosts).
  uint32_t GetSignature() const;
  /// The file name the exception is about (exported for hosts).
  const KoString& GetSubject() const;

 private:
  KoString subject;
  char signature[4];
};

#endif  // TINTEX_FOUNDATION_H
