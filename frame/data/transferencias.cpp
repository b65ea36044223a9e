#include "frame/data/transferencias.h"

namespace frame {

std::uint16_t Acotado(int v, int maximo) { return static_cast<std::uint16_t>(std::clamp(v, 0, maximo)); }

std::string CampoEstacion(int k) { return (k < 10 ? "pt0" : "pt") + std::to_string(k); }

char LetraTipo(const Fila& f)
{
    const std::string tipo = f.Txt("tipo");
    return tipo.empty() ? ' ' : tipo[0];
}

void PonParAcero(Fila& f, const TParAcero& a)
{
    f.Pon("utip", a.UTIP).Pon("carb", a.CARB).Pon("taub", a.TAUB).Pon("dmi", a.DMI).Pon("dma", a.DMA);
    f.Pon("holg", a.HOLG).Pon("secc", a.SECC).Pon("norm", a.NORM).Pon("vext", a.VEXT);
}

void LeeParAcero(const Fila& f, TParAcero& a)
{
    a.UTIP = f.Ent("utip");
    a.CARB = f.Ent("carb");
    a.TAUB = f.Num("taub");
    a.DMI = f.Num("dmi");
    a.DMA = f.Num("dma");
    a.HOLG = f.Num("holg");
    a.SECC = f.Ent("secc");
    a.NORM = f.Ent("norm");
    a.VEXT = f.Ent("vext");
}

int EstadoLeido(const Fila& f)
{
    const int estado = f.Ent("par1");
    return estado < 10 ? 0 : estado;
}

} // namespace frame
