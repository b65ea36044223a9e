#pragma once

#include <cstdint>

namespace testsupport {

// Numbers that look random, for tests that try many generated cases: one seed gives the same cases
// on every machine and every run, so a failure can be run again.
class Sorteo {
public:
    explicit Sorteo(std::uint64_t semilla) : estado_(semilla) {}

    // The next state, all 64 bits of it.
    std::uint64_t Paso()
    {
        estado_ = estado_ * 6364136223846793005ull + 1442695040888963407ull;
        return estado_;
    }
    // The next number of 31 bits, taken from the state's upper bits, its most random.
    std::uint64_t operator()() { return Paso() >> 33; }

private:
    std::uint64_t estado_;
};

} // namespace testsupport
