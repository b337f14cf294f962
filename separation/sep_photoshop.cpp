// The Photoshop table separator: trilinear interpolation of ink bytes over a
// 33 × 33 × 33 grid on CIELAB, and a gamut bit per grid node.
#include <algorithm>
#include <cstring>

#include "separation/separation.h"

namespace {

constexpr int kNodes = 33;
constexpr double kInverse255 = 0.00392156862745098;

std::unique_ptr<uint8_t[]> CopyOf(const uint8_t* block, uint32_t size) {
  if (block == nullptr) return nullptr;
  auto copy = std::make_unique<uint8_t[]>(size);
  std::memcpy(copy.get(), block, size);
  return copy;
}

// Truncation toward zero, clamped to lowest..highest (NaN gives lowest). The
// same as truncating first and clamping after, without converting a float
// that no integer holds.
int TruncatedClamped(float value, int lowest, int highest) {
  if (!(value > static_cast<float>(lowest))) return lowest;
  if (!(value < static_cast<float>(highest))) return highest;
  return static_cast<int>(value);
}

// An axis on the grid's 0..256 scale: the low node and the fraction toward
// the next one (eighths).
struct Axis {
  int node;
  double fraction;
};

Axis AxisOf(int scaled) { return {scaled / 8, (scaled % 8) / 8.0}; }

int Entry(int l, int a, int b) { return (l * kNodes + a) * kNodes + b; }

KaLabColor LabOf(const VuDerev* color) {
  float lab[3];
  KaGetLab(color, lab);
  return {lab[0], lab[1], lab[2]};
}

}  // namespace

KaSepPhotoshop::KaSepPhotoshop() : separationTable(nullptr), gamutTable(nullptr) {}

KaSepPhotoshop::KaSepPhotoshop(const KaSepPhotoshop& other)
    : KaSeparator(other), separationTable(nullptr), gamutTable(nullptr) {
  auto separation = CopyOf(other.separationTable, kTableSize);
  gamutTable = CopyOf(other.gamutTable, kGamutSize).release();
  separationTable = separation.release();
}

KaSepPhotoshop::~KaSepPhotoshop() {
  delete[] separationTable;
  delete[] gamutTable;
}

KaSepPhotoshop& KaSepPhotoshop::operator=(const KaSepPhotoshop& other) {
  if (&other == this) return *this;
  auto separation = CopyOf(other.separationTable, kTableSize);
  auto gamut = CopyOf(other.gamutTable, kGamutSize);
  KaSeparator::operator=(other);
  delete[] separationTable;
  delete[] gamutTable;
  separationTable = separation.release();
  gamutTable = gamut.release();
  return *this;
}

void KaSepPhotoshop::IKaSepPhotoshop(const char* newPath, int16_t forward, int16_t backward) {
  IKaSeparator(newPath, forward, backward);
  // Tables of an earlier initialisation belong to another file.
  delete[] separationTable;
  delete[] gamutTable;
  separationTable = nullptr;
  gamutTable = nullptr;
  KoFile file(path, KoFile::kModeRead);
  KaPhotoshopTables tables = KaReadPhotoshopTables(file);
  separationTable = tables.separation.release();
  gamutTable = tables.gamut.release();
}

uint8_t KaSepPhotoshop::GetForwardIsDefault() const {
  return separationTable == nullptr ? kKaSepTrue : kKaSepFalse;
}

int16_t KaSepPhotoshop::GetCms() const { return kKaCmsPhotoshop; }

uint8_t KaSepPhotoshop::GamutCheckAvailable() const { return gamutTable != nullptr ? kKaSepTrue : kKaSepFalse; }

void KaSepPhotoshop::LabToSeparation(const KaLabColor* lab, KaSeparationColor4* separation, uint8_t* inGamut) {
  float* inks = &separation->c;
  if (separationTable == nullptr) {
    std::fill(inks, inks + 4, 0.0f);
    *inGamut = 0;
    return;
  }
  const int L = TruncatedClamped(lab->L, 0, 100);
  const int a = TruncatedClamped(lab->a, -128, 127);
  const int b = TruncatedClamped(lab->b, -128, 127);
  const int scaledL = L == 100 ? 256 : 255 * L / 100;
  const int scaledA = a + 128 == 255 ? 256 : a + 128;
  const int scaledB = b + 128 == 255 ? 256 : b + 128;
  const Axis axes[3] = {AxisOf(scaledL), AxisOf(scaledA), AxisOf(scaledB)};

  // Each axis's two weights; a high corner with a fraction of 0 weighs
  // nothing and is not read (past the last node it does not exist). Weights
  // are multiples of 1/512, so every sum is exact in any order.
  double weights[3][2];
  int corners[3];
  for (int axis = 0; axis < 3; ++axis) {
    weights[axis][0] = 1.0 - axes[axis].fraction;
    weights[axis][1] = axes[axis].fraction;
    corners[axis] = axes[axis].fraction == 0.0 ? 1 : 2;
  }
  double sums[4] = {0, 0, 0, 0};
  for (int dL = 0; dL < corners[0]; ++dL) {
    for (int da = 0; da < corners[1]; ++da) {
      const double weightLa = weights[0][dL] * weights[1][da];
      const uint8_t* row = separationTable + 4 * Entry(axes[0].node + dL, axes[1].node + da, axes[2].node);
      for (int db = 0; db < corners[2]; ++db) {
        const double weight = weightLa * weights[2][db];
        const uint8_t* entry = row + 4 * db;
        for (int k = 0; k < 4; ++k) sums[k] += entry[k] * weight;
      }
    }
  }
  for (int k = 0; k < 4; ++k) {
    const int rounded = static_cast<int>(sums[k] + 0.5);
    inks[k] = static_cast<float>((255 - rounded) * kInverse255);
  }

  if (gamutTable == nullptr) {
    *inGamut = 1;
    return;
  }
  const int low = Entry(axes[0].node, axes[1].node, axes[2].node);
  *inGamut = (gamutTable[low / 8] & (0x80 >> (low % 8))) != 0 ? 1 : 0;
}

void KaSepPhotoshop::GetSeparation(const VuDerev* color, void* separation) {
  if (color == nullptr || separation == nullptr) return;
  if (separationTable == nullptr) {
    KaSeparator::GetSeparation(color, separation);
    return;
  }
  const KaLabColor labColor = LabOf(color);
  KaSeparationColor4 inks;
  uint8_t inGamut;
  LabToSeparation(&labColor, &inks, &inGamut);
  std::memcpy(separation, &inks, sizeof inks);
}

void KaSepPhotoshop::ColorInGamut(const VuDerev* color, uint8_t* inGamut) {
  if (color == nullptr || inGamut == nullptr) return;
  if (!GamutCheckAvailable()) {
    KaSeparator::ColorInGamut(color, inGamut);
    return;
  }
  const KaLabColor labColor = LabOf(color);
  KaSeparationColor4 scratch;
  LabToSeparation(&labColor, &scratch, inGamut);
}
