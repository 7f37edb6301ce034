// Compiling a region of a file for an instruction set that the rest of the
// build does not assume: every function defined between TEMPIRO_TARGET_BEGIN
// and TEMPIRO_TARGET_END. Only GCC and Clang (Clang defines __GNUC__ as well,
// so it is asked first); other compilers build none of the searches that
// need this (see src/search/searches.hpp).
#pragma once

#define TEMPIRO_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define TEMPIRO_TARGET_BEGIN(isa) \
    TEMPIRO_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define TEMPIRO_TARGET_END TEMPIRO_PRAGMA(clang attribute pop)
#elif defined(__GNUC__)
#define TEMPIRO_TARGET_BEGIN(isa) TEMPIRO_PRAGMA(GCC push_options) TEMPIRO_PRAGMA(GCC target(isa))
#define TEMPIRO_TARGET_END TEMPIRO_PRAGMA(GCC pop_options)
#endif

// What each level of Isa compiles for: its vector instructions and the bit
// instructions that every processor with them has (BMI1 and BMI2 since
// Haswell and since AMD's Excavator, POPCNT since before), which the stop
// searches' writing of positions uses; isa.cpp offers a level only where
// the processor has all of them. The SSE2 code of the SSSE3 level needs
// nothing beyond x86-64's baseline.
#define TEMPIRO_TARGET_SSSE3 "ssse3"
#define TEMPIRO_TARGET_AVX2 "avx2,bmi,bmi2,popcnt"
#define TEMPIRO_TARGET_AVX512 "avx512f,avx512bw,bmi,bmi2,popcnt"
