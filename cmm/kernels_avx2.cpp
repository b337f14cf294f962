// The vector kernels for AVX2: blocks of 8 colours.
#define KUCMM_LANES 8
#define KUCMM_KERNELS_NAME Avx2Kernels
#include "cmm/lane_kernels.h"
