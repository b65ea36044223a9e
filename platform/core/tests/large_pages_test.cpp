#include "platform/core/large_pages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A stretch of this process's memory as the system describes it, and whether it is marked for
// large pages.
struct Tramo {
    std::uintptr_t desde = 0, hasta = 0;
    bool marcado = false;
};

std::vector<Tramo> TramosDelProceso()
{
    std::vector<Tramo> tramos;
    std::ifstream smaps("/proc/self/smaps");
    std::string linea;
    while (std::getline(smaps, linea)) {
        std::istringstream campos(linea);
        std::string primero;
        campos >> primero;
        const std::size_t guion = primero.find('-');
        if (guion != std::string::npos && primero.back() != ':') {
            Tramo t;
            t.desde = std::stoull(primero.substr(0, guion), nullptr, 16);
            t.hasta = std::stoull(primero.substr(guion + 1), nullptr, 16);
            tramos.push_back(t);
        } else if (primero == "VmFlags:" && !tramos.empty()) {
            for (std::string bandera; campos >> bandera;)
                tramos.back().marcado = tramos.back().marcado || bandera == "hg";
        }
    }
    return tramos;
}

// Whether every byte of [desde, hasta) lies in stretches marked (or unmarked) as `marcado` says.
bool TodoComo(const std::vector<Tramo>& tramos, std::uintptr_t desde, std::uintptr_t hasta, bool marcado)
{
    for (std::uintptr_t p = desde; p < hasta; p += 4096) {
        bool visto = false;
        for (const Tramo& t : tramos)
            if (t.desde <= p && p < t.hasta) {
                visto = true;
                if (t.marcado != marcado)
                    return false;
            }
        if (!visto)
            return false;
    }
    return true;
}

// A mapping of `largo` bytes of this process's memory, and its first large-page boundary.
struct Mapa {
    explicit Mapa(std::size_t largo) : largo(largo)
    {
        memoria = ::mmap(nullptr, largo, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        inicio = reinterpret_cast<std::uintptr_t>(memoria);
        borde = (inicio + kLargePage - 1) / kLargePage * kLargePage;
    }
    ~Mapa()
    {
        if (memoria != MAP_FAILED)
            ::munmap(memoria, largo);
    }
    bool hecho() const { return memoria != MAP_FAILED; }
    std::uintptr_t fin() const { return inicio + largo; }

    std::size_t largo;
    void* memoria = MAP_FAILED;
    std::uintptr_t inicio = 0, borde = 0;
};

// Only the whole large pages inside the stretch asked for are marked: the bits of a page at either
// end stay as they were, whatever the stretch's alignment.
TEST(LargePages, OnlyTheWholeLargePagesInsideTheStretchAreMarked)
{
    const Mapa mapa(5 * kLargePage);
    ASSERT_TRUE(mapa.hecho());
    // Two large pages' worth from a point 4 KB past a large-page boundary: one whole page inside.
    if (!platform::AdviseLargePages(reinterpret_cast<void*>(mapa.borde + 4096), 2 * kLargePage))
        GTEST_SKIP() << "this system gives no large pages for the asking";
    const std::vector<Tramo> tramos = TramosDelProceso();
    EXPECT_TRUE(TodoComo(tramos, mapa.borde + kLargePage, mapa.borde + 2 * kLargePage, true));
    EXPECT_TRUE(TodoComo(tramos, mapa.inicio, mapa.borde + kLargePage, false));
    EXPECT_TRUE(TodoComo(tramos, mapa.borde + 2 * kLargePage, mapa.fin(), false));
}

TEST(LargePages, AStretchWithoutAWholeLargePageMarksNothing)
{
    const Mapa mapa(3 * kLargePage);
    ASSERT_TRUE(mapa.hecho());
    EXPECT_FALSE(platform::AdviseLargePages(reinterpret_cast<void*>(mapa.borde + 4096), kLargePage));
    EXPECT_FALSE(platform::AdviseLargePages(reinterpret_cast<void*>(mapa.borde), kLargePage - 4096));
    EXPECT_TRUE(TodoComo(TramosDelProceso(), mapa.inicio, mapa.fin(), false));
}

} // namespace
