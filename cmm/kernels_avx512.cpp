// The vector kernels for AVX-512: blocks of 16 colours.
#define KUCMM_LANES 16
#define KUCMM_KERNELS_NAME Avx512Kernels
#include "cmm/lane_kernels.h"
