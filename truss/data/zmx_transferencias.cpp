#include "truss/data/zmx_transferencias.h"

#include "truss/data/zmx_esquemas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>

using shared::Fila;

namespace zmx {

namespace {

const shared::EsquemaTabla& esquema(TablaZmx t) { return EsquemaZmx(t); }

// The BAR field of the axial force of hypothesis k (1..10), named once: every bar names them all.
const std::string& campoHipotesis(int k)
{
    static const std::array<std::string, 10> campos{"hip1", "hip2", "hip3", "hip4", "hip5", "hip6", "hip7", "hip8",
        "hip9", "hipa"};
    return campos.at(static_cast<std::size_t>(k - 1));
}

// Factor of load state e in hypothesis h; 0 for a state outside 1..9.
double factor(const TKantra& m, int h, int e)
{
    if (e < 1 || e > MaxEstados || h < 1 || h > MaxHipotesis)
        return 0.0;
    return m.FactorHip[h][e];
}

char tipoMaterial(const TKantra& m, int b)
{
    const int k = m.BarraMat[b];
    return k >= 1 && k <= m.Materiales.Num ? m.Materiales.Tipo[k] : '\0';
}

} // namespace

namespace {

// The places in a BAR row of the bar's forces, found once: every bar's row takes all of them, the
// envelope's two first and then those of the hypotheses in their order.
struct LugaresEsfuerzos {
    std::array<std::size_t, 2 + MaxHipotesis> lugares;
};

const LugaresEsfuerzos& lugaresEsfuerzos()
{
    static const LugaresEsfuerzos lugares = [] {
        const Fila vacia(esquema(TablaZmx::BAR));
        LugaresEsfuerzos l{{vacia.Lugar("hipc"), vacia.Lugar("hipt")}};
        for (int h = 1; h <= MaxHipotesis; ++h)
            l.lugares[static_cast<std::size_t>(h + 1)] = vacia.Lugar(campoHipotesis(h));
        return l;
    }();
    return lugares;
}

// The places in `barra`, which must be a BAR row.
const LugaresEsfuerzos& lugaresEsfuerzos(const Fila& barra)
{
    if (&barra.Esquema() != &esquema(TablaZmx::BAR))
        throw std::logic_error("not a row of " + esquema(TablaZmx::BAR).componente);
    return lugaresEsfuerzos();
}

} // namespace

namespace {

// The axial forces of every bar, each slot found once for all the bars: the envelope's two and
// then each hypothesis's, in the order of the places of a BAR row. None when the model did not
// reserve the forces of all those slots.
class EsfuerzosDeBarras {
public:
    explicit EsfuerzosDeBarras(const TKantra& m) : numBarras_(m.NumBarras)
    {
        const int n = m.NumHipotesis;
        if (m.ResReservados.slots < n + 2)
            return;
        const int barras = std::min(static_cast<int>(m.NumBarras), m.ResBarra.count());
        puestos_ = 2 + static_cast<std::size_t>(std::clamp(n, 0, MaxHipotesis));
        slots_[0] = m.ResBarra.slot(n + 1, barras);
        slots_[1] = m.ResBarra.slot(n + 2, barras);
        for (std::size_t k = 2; k < puestos_; ++k)
            slots_[k] = m.ResBarra.slot(static_cast<int>(k - 1), barras);
    }

    // How many forces each bar has: the first places of a BAR row that they take.
    std::size_t Puestos() const { return puestos_; }

    // Bar b's forces, Puestos() of them; false when the model holds none of that bar. A bar beyond
    // those the forces were reserved for is refused.
    bool De(int b, std::array<double, 2 + MaxHipotesis>& esfuerzos) const
    {
        if (puestos_ == 0 || b < 1 || b > numBarras_)
            return false;
        const auto i = static_cast<std::size_t>(b - 1);
        if (i >= slots_[0].size())
            throw std::out_of_range("a bar beyond those its forces were reserved for");
        for (std::size_t k = 0; k < puestos_; ++k)
            esfuerzos[k] = slots_[k][i].N();
        return true;
    }

private:
    int numBarras_;
    std::size_t puestos_ = 0;
    std::array<std::span<const TResBarra>, 2 + MaxHipotesis> slots_{};
};

// Bar b's axial forces written into its BAR row, at places `l`; false, the row untouched, when the
// model holds no forces of that bar.
bool ponEsfuerzos(const EsfuerzosDeBarras& barras, int b, const LugaresEsfuerzos& l, Fila& f)
{
    std::array<double, 2 + MaxHipotesis> esfuerzos;
    if (!barras.De(b, esfuerzos))
        return false;
    const std::size_t puestos = barras.Puestos();
    f.PonNumerosEn(std::span(l.lugares).first(puestos), std::span(esfuerzos).first(puestos));
    for (std::size_t k = puestos; k < l.lugares.size(); ++k)
        f.PonVacioEn(l.lugares[k]);
    return true;
}

} // namespace

Fila ConEsfuerzos(const TKantra& m, const Fila& barra)
{
    Fila f = barra;
    ponEsfuerzos(EsfuerzosDeBarras(m), barra.Ent("barr"), lugaresEsfuerzos(f), f);
    return f;
}

// The forces go straight into the row the copy fills, rather than over a copy of it.
void FilasBarrasConEsfuerzos(const TKantra& m, const VisitaFila& visita)
{
    const LugaresEsfuerzos& lugares = lugaresEsfuerzos();
    const EsfuerzosDeBarras esfuerzos(m);
    shared::FilasBarrasCompletas(m, visita, [&](int b, Fila& f) {
        if (!ponEsfuerzos(esfuerzos, b, lugares, f))
            shared::EstructuraDatos<TKantra>::CompletaBarra(f);
    });
}

Fila FilaEstado(const TKantra& m, int estadoProyecto)
{
    Fila f(esquema(TablaZmx::PRO));
    f.Pon("par1", estadoProyecto).Pon("par2", m.NumHipotesis).Pon("par3", m.MaxIteraciones);
    f.Pon("par4", m.NumNodosOriginal).Pon("par5", m.NumBarrasOriginal).Pon("par6", m.NumRestriccionesOriginal);
    f.PonVacio("par7").PonVacio("par8").PonVacio("par9");
    shared::ParAcero(shared::EscribeCampos(f), m.ParAcero);
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    m.NumHipotesis = shared::HipotesisLeidas(f, MaxHipotesis);
    m.MaxIteraciones = f.Ent("par3");
    m.NumNodosOriginal = shared::Acotado(f.Ent("par4"), MaxNodos);
    m.NumBarrasOriginal = shared::Acotado(f.Ent("par5"), MaxBarras);
    m.NumRestriccionesOriginal = shared::Acotado(f.Ent("par6"), MaxApoyos);
    shared::ParAcero(shared::LeeCampos(f), m.ParAcero);
    return shared::EstadoLeido(f);
}

LectorModelo::LectorModelo(TKantra& m)
    : shared::LectorModelo<TKantra>(m),
      axiles_(shared::CamposLeidos<MaxHipotesis>([](std::size_t k) { return campoHipotesis(static_cast<int>(k) + 1); }))
{
}

void LectorModelo::GuardaEsfuerzos(const Fila& barra)
{
    EsfuerzosBarra& e = esfuerzos_.emplace_back();
    e[0] = hipc_.Num(barra);
    e[1] = hipt_.Num(barra);
    for (std::size_t k = 0; k < axiles_.size(); ++k)
        e[2 + k] = axiles_[k].Num(barra);
}

void LectorModelo::PonEsfuerzos()
{
    // The bars were read from these very records, each in the place its index field gives.
    const int n = m_.NumHipotesis;
    for (int b = 1; b <= static_cast<int>(esfuerzos_.size()); ++b) {
        const EsfuerzosBarra& e = esfuerzos_[static_cast<std::size_t>(b - 1)];
        m_.ResBarra(n + 1, b).N() = e[0];
        m_.ResBarra(n + 2, b).N() = e[1];
        for (int h = 1; h <= std::min(n, MaxHipotesis); ++h)
            m_.ResBarra(h, b).N() = e[1 + h];
    }
    esfuerzos_ = {};
}

void LectorModelo::Termina()
{
    shared::LectorModelo<TKantra>::Termina();
    if (m_.NumNodosOriginal > m_.NumNodos || m_.NumBarrasOriginal > m_.NumBarras
        || m_.NumRestriccionesOriginal > m_.NumApoyos)
        contradiccion("el proyecto dice tener, sin los nodos planos, m\xE1s nodos, barras o restricciones que sus tablas");
}

Fila FilaCargaNodo(const CargaNodo& c)
{
    Fila f(esquema(TablaZmx::CANE));
    PonCargaNodo(f, c);
    return f;
}

void PonCargaNodo(Fila& f, const CargaNodo& c)
{
    static const std::array<std::size_t, 6> lugares = [] {
        const Fila vacia(esquema(TablaZmx::CANE));
        return std::array<std::size_t, 6>{vacia.Lugar("nodo"), vacia.Lugar("desc"), vacia.Lugar("carx"),
            vacia.Lugar("cary"), vacia.Lugar("carz"), vacia.Lugar("esta")};
    }();
    if (&f.Esquema() != &esquema(TablaZmx::CANE))
        throw std::logic_error("not a row of " + esquema(TablaZmx::CANE).componente);
    f.PonEn(lugares[0], c.NODO).PonEn(lugares[1], c.DESC).PonEn(lugares[2], c.CARX).PonEn(lugares[3], c.CARY);
    f.PonEn(lugares[4], c.CARZ).PonEn(lugares[5], c.ESTA);
}

CargaNodo CargaNodoDeFila(const Fila& f)
{
    return {f.Ent("nodo"), f.Ent("desc"), f.Num("carx"), f.Num("cary"), f.Num("carz"), f.Ent("esta")};
}

std::vector<CargaNodoHipotesis> CalculaCargasHipotesis(const TKantra& m, int h, const std::vector<CargaNodo>& cargas)
{
    // The factor of every state is read once for the hypothesis, not once for each of its loads.
    std::array<double, MaxEstados + 1> factores;
    for (int e = 0; e <= MaxEstados; ++e)
        factores[static_cast<std::size_t>(e)] = factor(m, h, e);
    std::vector<CargaNodoHipotesis> c;
    c.reserve(cargas.size());
    for (const CargaNodo& n : cargas) {
        const double f = n.ESTA >= 1 && n.ESTA <= MaxEstados ? factores[static_cast<std::size_t>(n.ESTA)] : 0.0;
        if (std::fabs(f) > 1e-8)
            c.push_back({n.NODO, f * n.CARX, f * n.CARY, f * n.CARZ});
    }
    return c;
}

bool EsBarraDeAcero(const TKantra& m, int b) { return tipoMaterial(m, b) == 'A'; }

Fila FilaDimA(const TKantra& m, int b)
{
    Fila f = shared::FilaDimABarra(m, b);
    f.Pon("lm", m.BarraDiml[b] != 0);
    const int mat = m.BarraMat[b];
    f.Pon("e", double(m.Materiales.E[mat])).Pon("sfl", double(m.Materiales.SFl[mat]));
    const int s = m.BarraSec[b];
    f.Pon("bs", s);
    if (s >= 1 && s <= m.Secciones.Num)
        f.Pon("sg", m.Secciones.Grupo[s]).Pon("sc", m.Secciones.Codigo[s]);
    const shared::TParAcero& a = m.ParAcero;
    f.Pon("dimb", true).Pon("utip", a.UTIP).Pon("carb", a.CARB).Pon("secc", a.SECC).Pon("taub", a.TAUB);
    f.Pon("udmi", a.DMI).Pon("udma", a.DMA).Pon("holg", a.HOLG).Pon("norm", a.NORM).Pon("vext", a.VEXT);
    // The extreme forces over the hypotheses, each with the steel factor of its hypothesis; a later
    // hypothesis takes over only when strictly beyond.
    double mayor = 0, menor = 0;
    int hMayor = 1, hMenor = 1;
    if (m.ResReservados.slots >= m.NumHipotesis)
        for (int h = 1; h <= m.NumHipotesis; ++h) {
            const double n = m.ResBarra(h, b).N();
            if (n > mayor) {
                mayor = n;
                hMayor = h;
            }
            if (n < menor) {
                menor = n;
                hMenor = h;
            }
        }
    const double conon = m.FactorHipAcero[hMenor];
    const double conop = m.FactorHipAcero[hMayor];
    const bool factorizadas = a.NORM == 1;
    f.Pon("conon", conon).Pon("conop", conop);
    f.Pon("nn", factorizadas ? menor * conon : menor).Pon("np", factorizadas ? mayor * conop : mayor);
    return f;
}

} // namespace zmx

void shared::EstructuraDatos<zmx::TKantra>::CompletaBarra(Fila& f)
{
    for (const std::size_t lugar : zmx::lugaresEsfuerzos(f).lugares)
        f.PonVacioEn(lugar);
}
