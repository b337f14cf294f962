// Part of the Tintex C++ interface: separation.
//
// Separator objects turn colour records into device separation values and
// back: KaSeparator (the simple complement CMYK), KaSepPhotoshop (Photoshop
// separation tables) and KaSepColorSync2 (ICC output profiles), and the flat
// CMYK context interface over them. The classes are exported with their
// layout: a host may construct them in storage of its own, copy them, derive
// from them and call their virtual members through the table.
//
// Errors of the derived classes are exceptions of the KoException family
// (tintex/foundation.h), which a host catches by type. Unlike every other
// plain export, the five context functions (KaCMYKCreateContext,
// KaGetCMYKSeparation, KaSetCMYKSeparation and, for completeness,
// KaCMYKDeleteContext and KaCMYKDetermineCms) let these exceptions pass
// through unchanged: only a C++ host can use them safely.
//
// Virtual slots. The table below numbers the slots as a host compiled for the
// 32-bit Windows build sees them (one destructor entry). Under the Itanium C++
// ABI of the Linux build the destructor takes two entries (complete and
// deleting), so slot n > 0 is entry n + 1 of the virtual-function table.
#ifndef TINTEX_SEPARATION_H
#define TINTEX_SEPARATION_H

#ifndef __cplusplus
#error "tintex/separation.h is a C++ header"
#endif

#include <cstddef>
#include <cstdint>

#include "tintex/foundation.h"
#include "tintex/tintex.h"

/// Colour-management kind codes answered by GetCms and DetermineCms.
enum {
  kKaCmsNone = 0,       ///< no recognised source
  kKaCmsSeparator = 1,  ///< plain separator, or an empty path
  kKaCmsPlain = 2,      ///< the code with which KaCMYKCreateContext makes a plain KaSeparator
  kKaCmsProfile = 4,    ///< ICC profile (KaSepColorSync2)
  kKaCmsPhotoshop = 5   ///< Photoshop separation table (KaSepPhotoshop)
};

/// Bytes of the path field of KaSepContextInfo, its NUL included.
enum { kKaSepPathSize = 260 };

/// The information record of a separator and the creation record of a
/// context (276 bytes; the caller sets size).
struct KaSepContextInfo {
  uint32_t size;               ///< must be 276
  char path[kKaSepPathSize];   ///< NUL-terminated path of the table or profile
  int16_t forwardIntent;       ///< rendering intent from colour to separation
  int16_t backwardIntent;      ///< rendering intent from separation to colour
  int16_t cms;                 ///< colour-management kind code
  uint8_t forwardIsDefault;    ///< answer of GetForwardIsDefault
  uint8_t backwardIsDefault;   ///< answer of GetBackwardIsDefault
  uint8_t gamutCheckAvailable; ///< answer of GamutCheckAvailable
  uint8_t unused[3];           ///< not used
};
static_assert(sizeof(KaSepContextInfo) == 276, "KaSepContextInfo is 276 bytes");
static_assert(offsetof(KaSepContextInfo, path) == 4, "KaSepContextInfo.path");
static_assert(offsetof(KaSepContextInfo, forwardIntent) == 264, "KaSepContextInfo.forwardIntent");
static_assert(offsetof(KaSepContextInfo, backwardIntent) == 266, "KaSepContextInfo.backwardIntent");
static_assert(offsetof(KaSepContextInfo, cms) == 268, "KaSepContextInfo.cms");
static_assert(offsetof(KaSepContextInfo, forwardIsDefault) == 270, "KaSepContextInfo.forwardIsDefault");
static_assert(offsetof(KaSepContextInfo, backwardIsDefault) == 271, "KaSepContextInfo.backwardIsDefault");
static_assert(offsetof(KaSepContextInfo, gamutCheckAvailable) == 272, "KaSepContextInfo.gamutCheckAvailable");

/// A CIELAB colour.
struct KaLabColor {
  float L;  ///< lightness, 0 to 100
  float a;  ///< red-green axis
  float b;  ///< yellow-blue axis
};
static_assert(sizeof(KaLabColor) == 12, "KaLabColor is three floats");

/// Four ink amounts, each 0 to 1.
struct KaSeparationColor4 {
  float c;  ///< cyan
  float m;  ///< magenta
  float y;  ///< yellow
  float k;  ///< black
};
static_assert(sizeof(KaSeparationColor4) == 16, "KaSeparationColor4 is four floats");

/// The separator base class: the source path, the two rendering intents and
/// the output description; its own separation is the simple complement CMYK
/// (KaXYZToCMYK and KaCMYKToXYZ). Booleans are true as 0xFF.
class KaSeparator {
 public:
  /// No channels, no output type, an empty path, both intents 0.
  KaSeparator();
  /// Copies the fields; the path with the other's length.
  KaSeparator(const KaSeparator& other);
  /// Slot 0: releases the path.
  virtual ~KaSeparator();
  /// Copies the fields; unless assigning to itself, the path up to its first NUL.
  KaSeparator& operator=(const KaSeparator& other);

  /// Slot 1: stores the forward intent.
  virtual void SetForwardIntent(int16_t intent);
  /// Slot 2: true.
  virtual uint8_t GetForwardIsDefault() const;
  /// Slot 3: stores the backward intent.
  virtual void SetBackwardIntent(int16_t intent);
  /// Slot 4: true.
  virtual uint8_t GetBackwardIsDefault() const;
  /// Slot 5: the colour-management kind, 1.
  virtual int16_t GetCms() const;
  /// Slot 6: the colour's separation values (floats, one per channel) into
  /// separation; nothing when either pointer is null.
  virtual void GetSeparation(const VuDerev* color, void* separation);
  /// Slot 7: sets the colour from separation values; nothing when either
  /// pointer is null.
  virtual void SetSeparation(VuDerev* color, const void* separation);
  /// Slot 8: whether ColorInGamut consults a gamut; false.
  virtual uint8_t GamutCheckAvailable() const;
  /// Slot 9: writes whether the colour is in gamut; true.
  virtual void ColorInGamut(const VuDerev* color, uint8_t* inGamut);
  /// Slot 10: fills a record whose size is 276; a record of another size, or
  /// a path of 260 characters or more, leaves it untouched.
  virtual void GetInfo(KaSepContextInfo* info) const;

  /// Initialisation: the path (empty for null), both intents, 4 channels of "CMYK".
  void IKaSeparator(const char* path, int16_t forwardIntent, int16_t backwardIntent);
  /// The path of the separation table or profile.
  const KoString& GetPath() const;
  /// The forward rendering intent.
  int16_t GetForwardIntent() const;
  /// The backward rendering intent.
  int16_t GetBackwardIntent() const;
  /// Sets the number of separation channels.
  void SetOutputChannels(uint16_t channels);
  /// The number of separation channels.
  uint16_t GetOutputChannels() const;
  /// Sets the signature of the separation space.
  void SetOutputType(uint32_t type);
  /// The signature of the separation space ("CMYK", "RGB ", "MCH6").
  uint32_t GetOutputType() const;

  /// Classifies a separation source: 1 for a null or empty path, 4 for a
  /// usable ICC profile in the colour directory, otherwise 0.
  static int16_t DetermineCms(const char* path);

 protected:
  uint16_t outputChannels;  ///< number of separation channels
  uint32_t outputType;      ///< signature of the separation space
  KoString path;            ///< path of the separation table or profile
  int16_t forwardIntent;    ///< rendering intent from colour to separation
  int16_t backwardIntent;   ///< rendering intent from separation to colour
};

/// Separates into CMYK through a Photoshop separation table: a 33 × 33 × 33
/// grid over CIELAB of four ink bytes per node, interpolated trilinearly, and
/// optionally a bit per node marking the printable cells. Without a table it
/// behaves as its base class. File errors are KoFileException.
class KaSepPhotoshop : public KaSeparator {
 public:
  /// Bytes of the separation table: 35937 nodes of four bytes.
  static constexpr uint32_t kTableSize = 143748;
  /// Bytes of the gamut table: one bit per node.
  static constexpr uint32_t kGamutSize = 4493;

  /// The base fields, no tables.
  KaSepPhotoshop();
  /// The base copy, with copies of the tables.
  KaSepPhotoshop(const KaSepPhotoshop& other);
  /// Slot 0: releases the tables.
  ~KaSepPhotoshop() override;
  /// The base assignment; the old tables are replaced by copies of the other's.
  KaSepPhotoshop& operator=(const KaSepPhotoshop& other);

  /// Slot 2: true without a separation table, false with one.
  uint8_t GetForwardIsDefault() const override;
  /// Slot 5: 5.
  int16_t GetCms() const override;
  /// Slot 6: with a separation table, the four inks of the colour's Lab values.
  void GetSeparation(const VuDerev* color, void* separation) override;
  /// Slot 8: true when a gamut table is loaded.
  uint8_t GamutCheckAvailable() const override;
  /// Slot 9: with a gamut table, the gamut bit of the colour's grid cell (1 or 0).
  void ColorInGamut(const VuDerev* color, uint8_t* inGamut) override;

  /// Initialisation: IKaSeparator, then the tables of the file at path (the
  /// tables of an earlier initialisation are released first). A missing file
  /// is KoFileException 3 and is not created; a short one is number 5.
  void IKaSepPhotoshop(const char* path, int16_t forwardIntent, int16_t backwardIntent);
  /// False: no path is recognised as a Photoshop table.
  static uint8_t IsProfile(const char* path);

 protected:
  /// The interpolation: the four inks of a Lab colour and the in-gamut answer.
  void LabToSeparation(const KaLabColor* lab, KaSeparationColor4* separation, uint8_t* inGamut);

  uint8_t* separationTable;  ///< kTableSize bytes, or null
  uint8_t* gamutTable;       ///< kGamutSize bytes, or null
};

/// Separates through an ICC output profile in the colour directory: Lab
/// values go through a transform from a Lab identity profile to the profile,
/// giving CMYK, RGB or six-channel values, and back. Errors are
/// VuDerevSyncException. A copy builds its own Lab identity profile and
/// profile location and no transforms, so that nothing is released twice.
class KaSepColorSync2 : public KaSeparator {
 public:
  /// The base fields, no transforms, no profiles.
  KaSepColorSync2();
  /// The base copy with a Lab identity and location of its own.
  KaSepColorSync2(const KaSepColorSync2& other);
  /// Slot 0: closes the Lab profile, deletes the transforms, frees the location.
  ~KaSepColorSync2() override;
  /// The base assignment with a Lab identity and location of its own.
  KaSepColorSync2& operator=(const KaSepColorSync2& other);

  /// Slot 1: a different intent drops the forward transform.
  void SetForwardIntent(int16_t intent) override;
  /// Slot 2: false.
  uint8_t GetForwardIsDefault() const override;
  /// Slot 3: a different intent drops the backward transform.
  void SetBackwardIntent(int16_t intent) override;
  /// Slot 4: false.
  uint8_t GetBackwardIsDefault() const override;
  /// Slot 5: 4.
  int16_t GetCms() const override;
  /// Slot 6: a colour set as CMYK gives its stored values; any other the
  /// transform's values, one float per channel.
  void GetSeparation(const VuDerev* color, void* separation) override;
  /// Slot 7: the colour of separation values through the backward transform.
  void SetSeparation(VuDerev* color, const void* separation) override;
  /// Slot 8: true.
  uint8_t GamutCheckAvailable() const override;
  /// Slot 9: 1 inside the profile's gamut, 0 outside, 0xFF when the check failed.
  void ColorInGamut(const VuDerev* color, uint8_t* inGamut) override;

  /// Initialisation from a profile named relative to the colour directory:
  /// its colour space sets the output ("CMYK" 4, "RGB " 3, "MCH6" 6 channels).
  /// Throws VuDerevSyncException 6 without colour matching, 1 when a profile
  /// step fails, 4 for another colour space.
  void IKaSepColorSync2(const char* fileName, int16_t forwardIntent, int16_t backwardIntent);
  /// True (0xFF) when the file in the colour directory is a usable ICC profile.
  static uint8_t IsProfile(const char* fileName);
  /// Whether colour matching is available (KuIccAvailable).
  static uint8_t IsMatchingAvailable();

 private:
  /// Builds the forward transform when there is none.
  void allocateCWorld();
  /// Builds the backward transform when there is none.
  void allocateBackwardsCWorld();
  /// The forward transform's values of the colour.
  void ForwardCSSeparation(const VuDerev* color, void* separation);
  /// The colour of separation values through the backward transform.
  void BackwardCSSeparation(const void* separation, VuDerev* color);
  /// Not handled: answers 2 and touches nothing.
  int32_t ForwardPOCESeparation(const VuDerev* color, void* separation);
  /// Not handled: answers 2 and touches nothing.
  int32_t BackwardPOCESeparation(VuDerev* color, const void* separation);
  /// The gamut check of the colour through the forward transform.
  uint8_t CSColorInGamut(const VuDerev* color);

  // Releases the profiles, the location and the transforms.
  void Release();
  // A Lab identity and location of this object's own, like the other's.
  void CopyProfiles(const KaSepColorSync2& other);

  KuTransform* forwardTransform;   ///< Lab identity to profile; null until needed
  KuTransform* backwardTransform;  ///< profile to Lab identity; null until needed
  HPROFILE labProfile;             ///< the Lab identity memory profile
  PROFILE profileLocation;         ///< the profile's location; owns its path buffer
};

extern "C" {

/// KaSeparator::DetermineCms of the path.
int16_t KaCMYKDetermineCms(const char* path);
/// A new context of the record's kind (cms, or when 0 DetermineCms of its
/// path): 2 a KaSeparator, 5 a KaSepPhotoshop, initialised with the record's
/// path and intents; null for a null record and any other kind. A table's
/// KoFileException passes through.
void* KaCMYKCreateContext(const KaSepContextInfo* info);
/// Destroys a context; nothing for null.
void KaCMYKDeleteContext(void* context);
/// The context's separation of the colour into four 32-bit floats and its
/// in-gamut answer; true (0xFF) and nothing else for a null context.
uint8_t KaGetCMYKSeparation(void* context, const VuDerev* color, float* separation);
/// Sets the colour from four 32-bit separation floats through the context;
/// always true.
uint8_t KaSetCMYKSeparation(void* context, VuDerev* color, const float* separation);

}  // extern "C"

#endif  // TINTEX_SEPARATION_H
