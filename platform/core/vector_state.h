#pragma once

namespace platform {

// Puts the upper halves of the processor's wide vector registers back in their clean state.
// Code built for wider vectors (the window system's painting among it) may return with them in
// use, and every scalar floating-point instruction of ours that follows then runs several times
// slower until some library routine happens to clear them. Whoever comes back to numeric work from
// such code calls this; it costs a single instruction, and nothing where the processor has no
// wide vectors.
void ClearWideVectorState();

} // namespace platform
