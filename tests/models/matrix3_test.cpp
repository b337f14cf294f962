/*
 * Checks the 3x3 matrix helpers, which take nine floats row by row: applying a matrix to three
 * values, and inverting one in place.
 */
#include <gtest/gtest.h>

#include <array>

#include "models/monitor.h"

namespace {

using Matrix = std::array<float, 9>;

TEST(Matrix3, ApplySkipsNullOutputs) {
  const Matrix m = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  float a = -1, c = -1;
  // Row 0 gives 1 + 2 * 0.5 + 3 * 0.25 = 2.75, row 2 gives 7 + 4 + 2.25 = 13.25. Row 1 has no
  // destination and is left out.
  KaApplyMatrix3(m.data(), 1.0, 0.5, 0.25, &a, nullptr, &c);
  EXPECT_EQ(a, 2.75f);
  EXPECT_EQ(c, 13.25f);
}

struct InverseCase {
  Matrix m, inverse;
};

class Matrix3Invert : public ::testing::TestWithParam<InverseCase> {};

TEST_P(Matrix3Invert, GivesTheInverse) {
  Matrix m = GetParam().m;
  ASSERT_TRUE(KaMatrix3Invert(m.data()));
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(m[i], GetParam().inverse[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Matrix3, Matrix3Invert,
                         ::testing::Values(InverseCase{{2, 0, 0, 0, 4, 0, 0, 0, 8}, {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f}},
                                           InverseCase{{1, 2, 3, 0, 1, 4, 5, 6, 0}, {-24, 18, 5, 20, -15, -4, -5, 4, 1}},
                                           InverseCase{{0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0}}));

TEST(Matrix3, ASingularMatrixIsLeftAlone) {
  // Each determinant is 0. As inversion overwrites its argument, a failure has to be found before
  // the first write.
  for (const Matrix& singular : {Matrix{1, 2, 3, 2, 4, 6, 0, 1, 1}, Matrix{}, Matrix{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
    Matrix m = singular;
    EXPECT_FALSE(KaMatrix3Invert(m.data()));
    EXPECT_EQ(m, singular);
  }
}

}  // namespace
