#pragma once

// Whether the upper halves of the processor's wide vector registers are in use, as the processor
// itself reports it, and a way to put them in use, for tests of the code that clears them.

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace testsupport {

// The processor tells which of its register states are in use (and the system saves them).
inline bool VeEstadoVectorial()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d))
        return false;
    return (a & (1u << 2)) != 0;
#else
    return false;
#endif
}

// Only where VeEstadoVectorial().
inline bool MitadesAltasEnUso()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned bajo = 0, alto = 0;
    asm volatile("xgetbv" : "=a"(bajo), "=d"(alto) : "c"(1));
    return (bajo & (1u << 2)) != 0;
#else
    return false;
#endif
}

// Sets every bit of the first wide register, as code built for wide vectors leaves it; only where
// VeEstadoVectorial().
inline void EnsuciaMitadesAltas()
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
#endif
}

} // namespace testsupport
