#pragma once

// For the level display's per-pixel loops, which the compiler vectorises: on x86-64
// each such function is built twice, for the baseline (SSE2, four lanes) and for
// AVX2 (eight lanes), and the loader picks the one the processor runs. Elsewhere,
// or with another compiler, a plain function.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define CORV_WIDE_SIMD __attribute__((target_clones("avx2", "default")))
#else
#define CORV_WIDE_SIMD
#endif
