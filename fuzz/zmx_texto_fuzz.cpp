// Checks arbitrary bytes as a space-truss project text: the checker must report, never crash,
// hang or read outside its data.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/calc/corrida.h"
#include "frame/lang/informe.h"
#include "frame/lang/lineas.h"
#include "truss/core/zm_corrector.h"

namespace {

// Node loads and the profile table kept in memory, as the data module keeps them on disk.
class Tablas : public zmx::ModelTables {
public:
    struct Carga {
        int nodo;
    };
    std::vector<Carga> cargas;

    void VaciaTabla(zmx::TablaModelo t) override
    {
        if (t == zmx::TablaModelo::CANE)
            cargas.clear();
    }
    void AgregaCargaNodo(int nodo, int, double, double, double, int) override { cargas.push_back({ nodo }); }
    double AreaPerfil(int grupo, int codigo) override { return grupo == 3 && codigo == 7 ? 12.5 : 0.0; }
    void InsertaNodoEnCargas(int nodo) override
    {
        for (auto& c : cargas)
            if (c.nodo >= nodo)
                ++c.nodo;
    }
    void SacaCargasNodo(int nodo) override
    {
        std::erase_if(cargas, [&](const Carga& c) { return c.nodo == nodo; });
        for (auto& c : cargas)
            if (c.nodo > nodo)
                --c.nodo;
    }
    std::vector<zmx::CargaNodoHipotesis> CargasHipotesis() override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Tablas tablas;
    static zmx::TKantra modelo(&tablas);
    zmx::Corrector corrector(modelo, [] { });
    frame::Ocupado ocupado;
    frame::InformeMemoria informe;
    const frame::TextoLineas texto(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto estado = corrector.Corregir(ocupado, texto, informe);
    if (!estado || (*estado != 2 && *estado != 5))
        __builtin_trap();
    for (const auto& c : tablas.cargas)
        if (c.nodo < 1 || c.nodo > modelo.NumNodos)
            __builtin_trap();
    return 0;
}
