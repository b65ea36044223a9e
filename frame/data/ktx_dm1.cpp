#include "frame/data/ktx_dm1.h"

namespace ktx {

using shared::Fila;

TDM1::TDM1(shared::FabricaTablas& fabrica, TKantra* modelo)
    : ModuloPlano(EsquemasKtx(), fabrica, {".KRW", ".KTX", "par4"}, modelo)
{
    enlaza(DSAce, TablaKtx::ACE);
    enlaza(DsDimA, TablaKtx::DIMA, &DsDimADataChange);
}

int TDM1::ArmaDimA()
{
    const TKantra& m = modelo();
    shared::TablaTrabajo& dima = Tabla(TablaKtx::DIMA);
    shared::TablaTrabajo& ace = Tabla(TablaKtx::ACE);
    dima.Vacia();
    int n = 0;
    for (int b = 1; b <= m.NumBarras; ++b) {
        if (!EsBarraDeAcero(m, b))
            continue;
        Fila f = FilaDimA(m, b);
        // A section that names no profile of the table keeps what it names, in the model too: the
        // bar is shown as "?????" and left unchecked rather than checked with another profile.
        const std::optional<Fila> perfil = ace.Busca(ClavePerfil(f.Ent("sg"), f.Ent("sc")));
        f.Pon("cperf", perfil && perfil->Num("f") > 0 ? perfil->Txt("desc") : std::string("?????"));
        dima.Agrega(f);
        ++n;
    }
    return n;
}

double TDM1::campoPerfil(int grupo, int codigo, const char* campo)
{
    std::optional<Fila> perfil = Tabla(TablaKtx::ACE).Busca(ClavePerfil(grupo, codigo));
    return perfil ? perfil->Num(campo) : 0.0;
}

double TDM1::AreaPerfil(int grupo, int codigo) { return campoPerfil(grupo, codigo, "f"); }

double TDM1::InerciaPerfil(int grupo, int codigo) { return campoPerfil(grupo, codigo, "jmax"); }

} // namespace ktx
