// The separator base class: path, intents and output description, and the
// simple complement CMYK as its separation.
#include <cstring>

#include "separation/separation.h"

// Channels and type stay 0 until IKaSeparator or the setters give them values.
KaSeparator::KaSeparator() : outputChannels(0), outputType(0), forwardIntent(0), backwardIntent(0) {}

KaSeparator::KaSeparator(const KaSeparator& other)
    : outputChannels(other.outputChannels),
      outputType(other.outputType),
      forwardIntent(other.forwardIntent),
      backwardIntent(other.backwardIntent) {
  // Passing the length with the text keeps the copy from depending on where a NUL stands in the
  // path.
  path.Assign(other.path.GetText(), other.path.GetLength());
}

KaSeparator::~KaSeparator() = default;

KaSeparator& KaSeparator::operator=(const KaSeparator& other) {
  outputChannels = other.outputChannels;
  outputType = other.outputType;
  // The string's assignment keeps its own text and takes the other's up to its NUL.
  path = other.path;
  forwardIntent = other.forwardIntent;
  backwardIntent = other.backwardIntent;
  return *this;
}

// Resets the output description to four-channel CMYK, so other channels or another type must be
// set after this call.
void KaSeparator::IKaSeparator(const char* newPath, int16_t forward, int16_t backward) {
  path = KoString(newPath);
  forwardIntent = forward;
  backwardIntent = backward;
  outputChannels = 4;
  outputType = kKaSepTypeCMYK;
}

void KaSeparator::SetForwardIntent(int16_t intent) { forwardIntent = intent; }
void KaSeparator::SetBackwardIntent(int16_t intent) { backwardIntent = intent; }
int16_t KaSeparator::GetCms() const { return kKaCmsSeparator; }

// Goes from the colour through XYZ to CMYK and writes four floats (16 bytes) whatever
// outputChannels says; the buffer must hold them. A null argument leaves it untouched.
void KaSeparator::GetSeparation(const VuDerev* color, void* separation) {
  if (color == nullptr || separation == nullptr) return;
  float xyz[3];
  float cmyk[4];
  KaGetXYZ(color, xyz);
  KaXYZToCMYK(cmyk, xyz);
  // A byte copy, because the untyped buffer need not be aligned for floats.
  std::memcpy(separation, cmyk, sizeof cmyk);
}

void KaSeparator::SetSeparation(VuDerev* color, const void* separation) {
  if (color == nullptr || separation == nullptr) return;
  float cmyk[4];
  float xyz[3];
  std::memcpy(cmyk, separation, sizeof cmyk);
  KaSetXYZ(color, KaCMYKToXYZ(xyz, cmyk));
}

// The colour is not looked at, so even a null one counts as inside; the answer is 0xFF, not 1.
void KaSeparator::ColorInGamut(const VuDerev*, uint8_t* inGamut) {
  if (inGamut != nullptr) *inGamut = kKaSepTrue;
}

void KaSeparator::GetInfo(KaSepContextInfo* info) const {
  // The caller fills in size beforehand; on a mismatch nothing is written.
  if (info == nullptr || info->size != sizeof(KaSepContextInfo)) return;
  // The longest path accepted is kKaSepPathSize - 1 characters, leaving room for the NUL copied
  // below. A longer one leaves the whole structure unchanged, since this test precedes every
  // write.
  if (path.GetLength() >= kKaSepPathSize) return;
  std::memcpy(info->path, path.GetText(), path.GetLength() + 1);
  info->forwardIntent = forwardIntent;
  info->backwardIntent = backwardIntent;
  info->cms = GetCms();
  info->forwardIsDefault = GetForwardIsDefault();
  info->backwardIsDefault = GetBackwardIsDefault();
  info->gamutCheckAvailable = GamutCheckAvailable();
}

const KoString& KaSeparator::GetPath() const { return path; }
int16_t KaSeparator::GetForwardIntent() const { return forwardIntent; }
int16_t KaSeparator::GetBackwardIntent() const { return backwardIntent; }
// Channels and type are stored independently: setting one does not adjust the other.
void KaSeparator::SetOutputChannels(uint16_t channels) { outputChannels = channels; }
uint16_t KaSeparator::GetOutputChannels() const { return outputChannels; }
void KaSeparator::SetOutputType(uint32_t type) { outputType = type; }
uint32_t KaSeparator::GetOutputType() const { return outputType; }
