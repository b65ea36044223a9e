#include "design/steel/eleccion_perfiles.h"

#include "platform/core/field.h"
#include "structure/data/clave_perfil.h"

#include <algorithm>
#include <optional>

namespace shared {

EleccionPerfiles::EleccionPerfiles(TablaTrabajo& perfiles, TablaTrabajo& dima) : perfiles_(perfiles), dima_(dima) {}

int EleccionPerfiles::Entero(const char* campo) { return static_cast<int>(Dima().FieldByName(campo).AsInteger()); }

std::string EleccionPerfiles::DescripcionPerfil(int tipo, int codigo)
{
    std::optional<Fila> p = perfiles_.Busca(shared::ClavePerfil(tipo, codigo));
    return p && p->Num("f") > 0 ? p->Txt("desc") : std::string("?????");
}

double EleccionPerfiles::AreaPerfil(int tipo, int codigo)
{
    std::optional<Fila> p = perfiles_.Busca(shared::ClavePerfil(tipo, codigo));
    return p ? p->Num("f") : 0.0;
}

void EleccionPerfiles::VerificaTodas()
{
    platform::TDataSet& d = Dima();
    try {
        BanderaActiva ocupado(Ocupado);
        {
            SinControles sin(d);
            for (d.First(); !d.Eof(); d.Next())
                if (Entero("sc") > 0)
                    VerificaActual();
        }
        for (const auto& [seccion, tipo] : SeccionesAElegir()) {
            OrdenaPerfiles(tipo);
            SeleccionGrupo(tipo, seccion);
        }
    } catch (...) {
        d.First();
        throw;
    }
    d.First();
}

// The profiles of the type by their own codes, in the table's order, so that a type with gaps
// in its codes (a profile deleted) lists the profiles it has.
void EleccionPerfiles::OrdenaPerfiles(int tipo)
{
    std::vector<std::pair<int32_t, double>> perfiles;
    perfiles_.Recorre([&](const Fila& f) {
        if (f.Ent("grupo") == tipo && perfiles.size() < MaxLista)
            perfiles.emplace_back(f.Ent("nomb"), f.Num("f"));
    });
    NumLista = static_cast<int32_t>(perfiles.size());
    for (int i = 0; i < NumLista; ++i)
        for (int j = i + 1; j < NumLista; ++j)
            if (perfiles[j].second < perfiles[i].second)
                std::swap(perfiles[i], perfiles[j]);
    Lista.fill(0);
    for (int k = 1; k <= NumLista; ++k)
        Lista[k] = perfiles[k - 1].first;
}

// Only a profile that exists and was checked can be found adequate: a skipped one is never
// taken for a passing one.
int EleccionPerfiles::SeleccionAutomatica(int tipo)
{
    int k = 0;
    bool encontrado = false;
    while (!encontrado && k < NumLista) {
        ++k;
        if (AreaPerfil(tipo, Lista[k]) >= 1e-8)
            encontrado = PruebaPerfil(tipo, Lista[k]);
    }
    if (encontrado && tipo > 0 && Lista[k] > 0)
        AceptaPerfil(tipo, Lista[k]);
    return k;
}

void EleccionPerfiles::AceptaPerfil(int tipo, int codigo) { PonPerfil(tipo, codigo, DescripcionPerfil(tipo, codigo)); }

void EleccionPerfiles::PonPerfil(int tipo, int codigo, const std::string& descripcion)
{
    BanderaActiva verificando(Verificando);
    platform::TDataSet& d = Dima();
    d.Edit();
    d.FieldByName("sg").SetAsInteger(tipo);
    d.FieldByName("sc").SetAsInteger(codigo);
    d.FieldByName("dimb").SetAsBoolean(true);
    d.FieldByName("cperf").SetAsString(descripcion);
    d.Post();
}

// Every bar of the section is tried in the section's type, whatever type its record shows: the
// list holds that type's codes, which name other profiles (or none) in another type.
void EleccionPerfiles::SeleccionGrupo(int tipo, int seccion)
{
    platform::TDataSet& d = Dima();
    int mayor = 0;
    {
        SinControles sin(d);
        for (d.First(); !d.Eof(); d.Next())
            if (Entero("bs") == seccion)
                mayor = std::max(mayor, SeleccionAutomatica(tipo));
    }
    if (mayor > 0)
        AsignaPerfilGrupo(seccion, tipo, Lista[mayor]);
}

void EleccionPerfiles::AsignaPerfilGrupo(int seccion, int tipo, int codigo)
{
    platform::TDataSet& d = Dima();
    const std::string descripcion = DescripcionPerfil(tipo, codigo);
    EnElRegistro(d, [&] {
        SinControles sin(d);
        for (d.First(); !d.Eof(); d.Next()) {
            if (Entero("bs") != seccion)
                continue;
            PonPerfil(tipo, codigo, descripcion);
            VerificaActual();
        }
    });
}

void EleccionPerfiles::CambiaPerfil(int tipo, int codigo)
{
    if (tipo <= 0 || codigo <= 0)
        return;
    PonPerfil(tipo, codigo, DescripcionPerfil(tipo, codigo));
    VerificaActual();
}

} // namespace shared
