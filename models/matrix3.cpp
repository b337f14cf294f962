/*
 * Multiplies a triple by a 3x3 float matrix and inverts such a matrix in place. Products and sums
 * are formed in double and narrowed to float when stored. The triple arrives by value, so outputs
 * may overwrite the variables it came from.
 */
#include "models/monitor.h"

void KaApplyMatrix3(const float* m, double p, double q, double r, float* a, float* b, float* c) {
  float* out[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    if (out[i] == nullptr) continue;
    *out[i] = static_cast<float>(m[3 * i] * p + m[3 * i + 1] * q + m[3 * i + 2] * r);
  }
}

bool KaMatrix3Invert(float* m) {
  // Cofactor C[i][j] of element (i, j); the inverse is the transposed cofactor
  // matrix over the determinant.
  float cofactor[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Taking the indices cyclically builds the cofactor's sign into the order of the products,
      // so no alternating signs are needed.
      const int r0 = (i + 1) % 3, r1 = (i + 2) % 3;
      const int c0 = (j + 1) % 3, c1 = (j + 2) % 3;
      cofactor[3 * i + j] = static_cast<float>(static_cast<double>(m[3 * r0 + c0]) * m[3 * r1 + c1] -
                                               static_cast<double>(m[3 * r0 + c1]) * m[3 * r1 + c0]);
    }
  }
  const float determinant = static_cast<float>(static_cast<double>(m[0]) * cofactor[0] +
                                               static_cast<double>(m[1]) * cofactor[1] +
                                               static_cast<double>(m[2]) * cofactor[2]);
  // Only an exact zero counts as singular. The matrix is still unwritten at this point.
  if (determinant == 0.0f) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[3 * i + j] = cofactor[3 * j + i] / determinant;
  return true;
}
