/*
 * Checks at run time whether an x86 processor has AVX before clearing the registers; other
 * architectures get an empty function.
 */
#include "platform/core/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

#if defined(__x86_64__) || defined(__i386__)

namespace {

[[gnu::target("avx")]] void ZeroUpperHalves() { _mm256_zeroupper(); }

bool HasWideVectors()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

} // namespace

void ClearWideVectorState()
{
    // Detected once, on the first call: without AVX the instruction would fault.
    static const bool wide = HasWideVectors();
    if (wide)
        ZeroUpperHalves();
}

#else

void ClearWideVectorState() {}

#endif

} // namespace platform
