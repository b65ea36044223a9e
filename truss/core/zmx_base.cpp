/*
 * Keeps a space truss in parallel arrays indexed from 1, nodes and bars sorted by user number, and
 * derives bar geometry, support reactions and displaced coordinates from them. The add methods
 * turn user numbers into indices, check everything, and only then overwrite an entry or open a
 * place for a new one. Bars and supports refer to nodes by index, so an insertion or removal must
 * also renumber those references. The bar lookup index is keyed by user numbers instead, which
 * survive such shifts. Reactions need the bar forces of the hypothesis already stored, and reuse
 * the support lists and bar directions until the geometry or supports change.
 */
#include "truss/core/zmx_base.h"

#include "structure/model/agrupados.h"
#include "structure/model/modelo_base.h"
#include "structure/model/number_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zmx {

namespace {

using shared::NumeroUsuario;
using shared::Truncado;

constexpr double Pi = 3.14159265358979323846;

// Angle in radians of the direction (d1, d2). A d1 within 1e-8 of zero counts as vertical and
// gives Pi / 2 or 3 Pi / 2, while atan2 gives the rest between -Pi and Pi: (0, -2) gives 3 Pi / 2,
// but (1, -1) gives -Pi / 4.
double angulo(double d1, double d2)
{
    if (std::fabs(d1) > 1e-8)
        return std::atan2(d2, d1);
    if (d2 > 1e-8)
        return Pi / 2;
    if (std::fabs(d2) > 1e-8)
        return 3 * Pi / 2;
    // Both differences are negligible, as for a bar parallel to Z seen in the XY plane: it has no
    // direction there and gets 0.
    return 0.0;
}

// Texts for the codes the truss words itself; null tells the caller that the code is not among
// them. Accented letters are single-byte escapes, and a hex escape swallows any hex digit after
// it, so the letter following one must not be 0-9 or a-f.
const char* textoPropio(std::int32_t code)
{
    switch (code) {
    case 20: return "";
    case 21: return "No puede ingresar mas de 1500 Nodos";
    case 22: return "No puede ingresar mas de 4000 Barras";
    case 23: return "Los Nodos inicial y final deben ser definidos previamente";
    case 24: return "No se encuentra el Tipo y Codigo de la secci\xF3n";
    case 25: return "No puede ingresar mas de 400 Restricciones";
    case 26: return "No puede ingresar mas de 500 Secciones";
    case 27: return "No puede ingresar mas de 10 Materiales";
    case 30: return "El \xE1rea de la secci\xF3n debe ser >0";
    default: return nullptr;
    }
}

} // namespace

TKantra::TKantra(ModelTables* tablas) : ModeloBase(tablas, true) {}

std::string TKantra::TextoError() const
{
    return shared::TextoErrorModelo(Error.code, Error.argument, textoPropio);
}

void TKantra::Limpia()
{
    limpiaListas();
    // Index entries name bars of the model being cleared, so they have to go together with the
    // lists.
    indiceBarras_.Vacia();
    FactorHipAcero.fill(0.0f);
    Iteracion = 0;
    MaxIteraciones = 0;
    Convergencia.tolerance = 0;
    ParAcero = shared::TParAcero{};
    ParAcero.CARB = 1;
    for (TablaModelo t : {TablaModelo::CANE, TablaModelo::DEN, TablaModelo::APOR})
        tablas().VaciaTabla(t);
}

// Places a new node at index p, moving the later nodes up. Bar ends, restraints and the node loads
// already written move with their nodes.
void TKantra::insertaNodo(int p, std::uint16_t nro, float x, float y, float z)
{
    // Runs from the top down so that each entry is copied before its slot is overwritten. It
    // writes to NumNodos + 1, so the caller must have checked the capacity.
    for (int i = NumNodos; i >= p; --i) {
        NodoX[i + 1] = NodoX[i];
        NodoY[i + 1] = NodoY[i];
        NodoZ[i + 1] = NodoZ[i];
        NodoNro[i + 1] = NodoNro[i];
    }
    ++NumNodos;
    NodoX[p] = x;
    NodoY[p] = y;
    NodoZ[p] = z;
    NodoNro[p] = nro;
    // A node placed last moved no other index, so nothing that refers to nodes needs renumbering.
    if (p == NumNodos)
        return;
    // With p = 3, a bar 2-3 becomes 2-4 and a bar 3-5 becomes 4-6. Both ends shift by the same
    // rule, so BarraI < BarraJ still holds.
    for (int b = 1; b <= NumBarras; ++b) {
        if (BarraI[b] >= p)
            ++BarraI[b];
        if (BarraJ[b] >= p)
            ++BarraJ[b];
    }
    for (int r = 1; r <= NumApoyos; ++r)
        if (ApoyoNodo[r] >= p) {
            // Settlements and springs hold their own copy of the support's node index, which has
            // to match ApoyoNodo.
            ++ApoyoNodo[r];
            Cedimientos.Nodo[r] = ApoyoNodo[r];
            Resortes.Nodo[r] = ApoyoNodo[r];
        }
    if (tablas_)
        tablas_->InsertaNodoEnCargas(p);
}

// Adds a node, or moves the existing one when the number is already in use; a moved node keeps its
// index, so its bars and supports stay attached.
void TKantra::AgregaNodo(double Nro, double X, double Y, double Z)
{
    limpiaError();
    std::uint16_t nro;
    if (!NumeroUsuario(Nro, nro)) {
        fallo(ErrNumeroFueraDeRango);
        return;
    }
    const int k = BuscaNodo(nro);
    // The capacity matters only for a new number: an existing node can still be moved when the
    // model is full.
    if (k == 0 && NumNodos >= MaxNodos) {
        fallo(ErrMaxNodos);
        return;
    }
    // Compared as stored, so a node is refused exactly when it would coincide in the model.
    const float x = static_cast<float>(X);
    const float y = static_cast<float>(Y);
    const float z = static_cast<float>(Z);
    const auto punto = [this](int i) { return shared::IndiceNodos::Punto { NodoX[i], NodoY[i], NodoZ[i] }; };
    // Node k is left out of the search, so a node may be redefined at or near its own place. Nodes
    // coincide only when all three differences are below the tolerance.
    const int i = UltimoNodoCoincidente({ x, y, z }, k, punto, [&](int i) {
        return std::fabs(double(NodoX[i]) - x) < ToleranciaNodos && std::fabs(double(NodoY[i]) - y) < ToleranciaNodos
            && std::fabs(double(NodoZ[i]) - z) < ToleranciaNodos;
    });
    if (i != 0) {
        fallo(ErrNodoCoincidente, NodoNro[i]);
        return;
    }
    if (k != 0) {
        // Must come before the assignments below, because punto(k) reads the old coordinates from
        // the arrays.
        NodosIndexados().Mueve(nro, punto(k), { x, y, z });
        NodoX[k] = x;
        NodoY[k] = y;
        NodoZ[k] = z;
        return;
    }
    // Searches back from the end, so nodes arriving in ascending order need no steps. With 10, 20,
    // 40 stored, number 30 starts at p = 4, passes 40 and stops at p = 3.
    int p = NumNodos + 1;
    while (p > 1 && NodoNro[p - 1] > nro)
        --p;
    insertaNodo(p, nro, x, y, z);
    NodosIndexados().Agrega(nro, { x, y, z });
}

// Places a new bar at index p, moving the later bars up. A new bar has no section or material until
// one is assigned: it never inherits those of the bar whose place it takes.
void TKantra::insertaBarra(int p, std::uint16_t nro, int ni, int nj, float dimr, std::uint8_t diml)
{
    for (int b = NumBarras; b >= p; --b) {
        BarraI[b + 1] = BarraI[b];
        BarraJ[b + 1] = BarraJ[b];
        BarraSec[b + 1] = BarraSec[b];
        BarraMat[b + 1] = BarraMat[b];
        BarraDimr[b + 1] = BarraDimr[b];
        BarraDiml[b + 1] = BarraDiml[b];
        BarraNro[b + 1] = BarraNro[b];
    }
    ++NumBarras;
    BarraI[p] = static_cast<std::uint16_t>(ni);
    BarraJ[p] = static_cast<std::uint16_t>(nj);
    BarraSec[p] = 0;
    BarraMat[p] = 0;
    BarraDimr[p] = dimr;
    BarraDiml[p] = diml;
    BarraNro[p] = nro;
    // Comes last because the index entry is built from the ends and number just stored at p.
    indexaBarra(p);
}

// A bar found through the index is taken only where the bars say the same: its ends as stored, and
// after the bar found before it; else every bar is looked at.
int TKantra::barraEntre(int ni, int nj, int salvo)
{
    // The lookup goes by the user numbers of the nodes; the function passed along enters every bar
    // of the model in the index.
    const auto indexadas = indiceBarras_.Entre(NodoNro[ni], NodoNro[nj], NumBarras, [this] {
        for (int b = 1; b <= NumBarras; ++b)
            indexaBarra(b);
    });
    if (indexadas) {
        int anterior = 0;
        bool fiel = true;
        for (const std::uint16_t nro : *indexadas) {
            const int b = BuscaBarra(nro);
            // Requiring rising positions makes the first match the lowest bar index. It also
            // rejects a number that no longer belongs to a bar, since BuscaBarra gives 0 and 0 <=
            // anterior.
            if (b <= anterior || BarraI[b] != ni || BarraJ[b] != nj) {
                fiel = false;
                break;
            }
            if (b != salvo)
                return b;
            anterior = b;
        }
        // Every entry agreed with the arrays and none was other than `salvo`, so the answer is
        // none; a single mismatch sends the search to the full scan instead.
        if (fiel)
            return 0;
    }
    return shared::BarraEntre(BarraI, BarraJ, NumBarras, ni, nj, salvo, false);
}

// Adds a bar, or redefines the one with that number. A redefined bar keeps its index, section and
// material; only its ends and the two Dim values change.
void TKantra::AgregaBarra(double Nro, double NodoI, double NodoJ, double Dimr, double Diml)
{
    limpiaError();
    std::uint16_t nro;
    if (!NumeroUsuario(Nro, nro)) {
        fallo(ErrNumeroFueraDeRango);
        return;
    }
    const int k = BuscaBarra(nro);
    if (k == 0 && NumBarras >= MaxBarras) {
        fallo(ErrMaxBarras);
        return;
    }
    int ni = nodoDelNumero(NodoI);
    int nj = nodoDelNumero(NodoJ);
    if (nj == 0)
        fallo(ErrNodoJNoExiste);
    if (ni == 0)
        fallo(ErrNodoINoExiste);
    if (Error.flag)
        return;
    // Its two ends must be two nodes: a bar from a node to itself has no length nor direction.
    if (ni == nj) {
        fallo(ErrNodoJMenor);
        return;
    }
    // Storing the lower index first makes 7-3 and 3-7 the same bar, so the duplicate search below
    // needs only one order.
    if (nj < ni)
        std::swap(ni, nj);
    // Bar k is excepted, so redefining a bar between its present nodes is not taken for a
    // duplicate.
    if (const int m = barraEntre(ni, nj, k)) {
        fallo(ErrBarraIgual, m);
        return;
    }
    const float dimr = static_cast<float>(Dimr);
    const std::uint8_t diml = shared::Bandera(Diml);
    if (k != 0) {
        // The entry is looked up by the ends stored now, so it must be removed before they change
        // and added again afterwards.
        desindexaBarra(k);
        BarraI[k] = static_cast<std::uint16_t>(ni);
        BarraJ[k] = static_cast<std::uint16_t>(nj);
        BarraDimr[k] = dimr;
        BarraDiml[k] = diml;
        indexaBarra(k);
        return;
    }
    int p = NumBarras + 1;
    while (p > 1 && BarraNro[p - 1] > nro)
        --p;
    insertaBarra(p, nro, ni, nj, dimr, diml);
}

void TKantra::SacaBarra(double Nro)
{
    limpiaError();
    const int k = barraDelNumero(Nro);
    if (k == 0)
        return;
    // Needs the bar's own ends and number, which the shift below overwrites.
    desindexaBarra(k);
    for (int b = k; b < NumBarras; ++b) {
        BarraI[b] = BarraI[b + 1];
        BarraJ[b] = BarraJ[b + 1];
        BarraSec[b] = BarraSec[b + 1];
        BarraMat[b] = BarraMat[b + 1];
        BarraDimr[b] = BarraDimr[b + 1];
        BarraDiml[b] = BarraDiml[b + 1];
        BarraNro[b] = BarraNro[b + 1];
    }
    --NumBarras;
}

void TKantra::SacaNodo(double Nro)
{
    const int k = nodoQueSale(Nro);
    if (k == 0)
        return;
    // Reads the number and coordinates at k before the next node is copied over them.
    NodosIndexados().Saca(NodoNro[k], { NodoX[k], NodoY[k], NodoZ[k] });
    for (int i = k; i < NumNodos; ++i) {
        NodoX[i] = NodoX[i + 1];
        NodoY[i] = NodoY[i + 1];
        NodoZ[i] = NodoZ[i + 1];
        NodoNro[i] = NodoNro[i + 1];
    }
    --NumNodos;
    // Indices above k drop by one, as their nodes did: with k = 3, an end at 5 becomes 4 and an
    // end at 2 stays.
    for (int b = 1; b <= NumBarras; ++b) {
        if (BarraI[b] > k)
            --BarraI[b];
        if (BarraJ[b] > k)
            --BarraJ[b];
    }
    siguenAlNodoSacado(k);
}

void TKantra::AgregaRestriccion(double Nodo, double RX, double RY, double RZ, double CX, double CY, double CZ,
    double KX, double KY, double KZ)
{
    agregaApoyo(Nodo, {RX, RY, RZ}, {CX, CY, CZ}, {KX, KY, KZ});
}

void TKantra::AgregaMaterial(double Nro, double E, double Pe, double SFl, char Tipo)
{
    limpiaError();
    const long long k = Truncado(Nro);
    if (!numeroCorrelativo(k, Materiales.Num, MaxMateriales, ErrNumeroMaterial, ErrMaxMateriales))
        return;
    // Redefining material 2 of 5 leaves the count at 5; only a number above the count raises it.
    Materiales.Num = static_cast<std::uint16_t>(std::max<long long>(Materiales.Num, k));
    Materiales.E[k] = static_cast<float>(E);
    Materiales.Pe[k] = static_cast<float>(Pe);
    Materiales.SFl[k] = static_cast<float>(SFl);
    Materiales.Tipo[k] = Tipo;
}

void TKantra::AgregaSeccion(double Nro, double F, double Codigo, std::int32_t Grupo)
{
    limpiaError();
    const long long k = Truncado(Nro);
    if (!numeroCorrelativo(k, Secciones.Num, MaxSecciones, ErrNumeroSeccion, ErrMaxSecciones))
        return;
    // The inner clamp keeps llround within its range and the outer one bounds whatever a NaN
    // yields, so the later casts to 32 bits cannot overflow.
    const long long codigo = std::clamp<long long>(std::llround(std::clamp(Codigo, -1e9, 1e9)), -1000000000,
        1000000000);
    double area = F;
    // The profile's area replaces F only when both type and code are positive. Dividing by 100
    // twice turns cm^2 into m^2: 25 becomes 0.0025.
    if (Grupo > 0 && codigo > 0)
        area = tablas().AreaPerfil(Grupo, static_cast<int>(codigo)) / 100.0 / 100.0;
    // A bar of a section without area would have no stiffness: the section is refused here, naming
    // the profile when one was asked for.
    if (!(area > 1e-8)) {
        // The negated comparison above also refuses a NaN area. A type without a code, with F = 0,
        // reports the missing profile rather than the null area.
        fallo(Grupo > 0 || codigo > 0 ? ErrPerfilNoExiste : ErrAreaNula);
        return;
    }
    Secciones.Num = static_cast<std::uint16_t>(std::max<long long>(Secciones.Num, k));
    Secciones.F[k] = static_cast<float>(area);
    Secciones.Grupo[k] = Grupo;
    Secciones.Codigo[k] = static_cast<std::int32_t>(codigo);
}

void TKantra::AsignaSeccion(double Desde, double Hasta, double Sec)
{
    shared::AsignaABarras(*this, Desde, Hasta, Sec, Secciones.Num, ErrSeccionNoDefinida, BarraSec);
}

void TKantra::AsignaMaterial(double Desde, double Hasta, double Mat)
{
    shared::AsignaABarras(*this, Desde, Hasta, Mat, Materiales.Num, ErrMaterialNoDefinido, BarraMat);
}

void TKantra::CargasNodos(int Estado, double Desde, double Hasta, double FX, double FY, double FZ)
{
    shared::CargasEnNodos(*this, Estado, Desde, Hasta,
        [&](int i) { tablas().AgregaCargaNodo(i, NodoNro[i], FX, FY, FZ, Estado); });
}

// Geometry

double TKantra::LongBarra(int b) const
{
    // Widening to double before subtracting avoids a further float rounding of the difference.
    const double dx = double(NodoX[BarraJ[b]]) - NodoX[BarraI[b]];
    const double dy = double(NodoY[BarraJ[b]]) - NodoY[BarraI[b]];
    const double dz = double(NodoZ[BarraJ[b]]) - NodoZ[BarraI[b]];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double TKantra::AnguloBarra(int b) const
{
    return angulo(double(NodoX[BarraJ[b]]) - NodoX[BarraI[b]], double(NodoY[BarraJ[b]]) - NodoY[BarraI[b]]);
}

double TKantra::AnguloBarraXZ(int b) const
{
    return angulo(double(NodoX[BarraJ[b]]) - NodoX[BarraI[b]], double(NodoZ[BarraJ[b]]) - NodoZ[BarraI[b]]);
}

void TKantra::Extremos(double& XMin, double& YMin, double& ZMin, double& XMax, double& YMax, double& ZMax) const
{
    // Without nodes the six arguments keep the values the caller gave them.
    if (NumNodos == 0)
        return;
    XMin = XMax = NodoX[1];
    YMin = YMax = NodoY[1];
    ZMin = ZMax = NodoZ[1];
    for (int i = 2; i <= NumNodos; ++i) {
        XMin = std::min<double>(XMin, NodoX[i]);
        XMax = std::max<double>(XMax, NodoX[i]);
        YMin = std::min<double>(YMin, NodoY[i]);
        YMax = std::max<double>(YMax, NodoY[i]);
        ZMin = std::min<double>(ZMin, NodoZ[i]);
        ZMax = std::max<double>(ZMax, NodoZ[i]);
    }
}

// Results

std::vector<CargaNodoHipotesis> TKantra::CargasDeHipotesis() const
{
    return tablas_ ? tablas_->CargasHipotesis() : std::vector<CargaNodoHipotesis>{};
}

// Walks everything tomaReacciones reads from the model, and serves both to record it and to
// compare it later. Any further input of tomaReacciones must be added here, or a change in it
// would leave the old lists in use.
template <class Tramo>
void TKantra::recorreDatosDeReacciones(Tramo tramo) const
{
    for (const std::uint16_t* num : {&NumNodos, &NumBarras, &NumApoyos})
        tramo(num, sizeof *num);
    DatosTomados::TramoDeLista(tramo, NodoX, NumNodos);
    DatosTomados::TramoDeLista(tramo, NodoY, NumNodos);
    DatosTomados::TramoDeLista(tramo, NodoZ, NumNodos);
    DatosTomados::TramoDeLista(tramo, BarraI, NumBarras);
    DatosTomados::TramoDeLista(tramo, BarraJ, NumBarras);
    DatosTomados::TramoDeLista(tramo, ApoyoNodo, NumApoyos);
}

bool TKantra::nodoEnElModelo(int k) const { return k >= 1 && k <= NumNodos; }

// A node index outside the model gives an empty list, so loads and bar ends that refer to one
// contribute nothing.
std::span<const int> TKantra::apoyosEn(int k) const
{
    return nodoEnElModelo(k) ? apoyosPorNodo_.De(k) : std::span<const int>();
}

// Groups the supports by node in two passes, counting and then placing. Both passes must apply the
// same filter, or the room set aside would not match what is placed.
void TKantra::tomaReacciones()
{
    apoyosPorNodo_.Vacia(NumNodos);
    for (int r = 1; r <= NumApoyos; ++r)
        if (nodoEnElModelo(ApoyoNodo[r]))
            apoyosPorNodo_.Cuenta(ApoyoNodo[r]);
    apoyosPorNodo_.Reparte();
    for (int r = 1; r <= NumApoyos; ++r)
        if (nodoEnElModelo(ApoyoNodo[r]))
            apoyosPorNodo_.Coloca(ApoyoNodo[r], r);
    aportesBarras_.clear();
    for (int b = 1; b <= NumBarras; ++b) {
        const int i = BarraI[b], j = BarraJ[b];
        const std::span<const int> enI = apoyosEn(i);
        // A bar with both ends on one node is entered for one end only, so its supports are not
        // listed twice.
        const std::span<const int> enJ = j == i ? std::span<const int>() : apoyosEn(j);
        if (enI.empty() && enJ.empty())
            continue;
        const double L = LongBarra(b);
        // Written so that a NaN length is skipped along with zero; the divisions below need a
        // positive L.
        if (!(L > 0))
            continue;
        const double cx = (double(NodoX[i]) - NodoX[j]) / L;
        const double cy = (double(NodoY[i]) - NodoY[j]) / L;
        const double cz = (double(NodoZ[i]) - NodoZ[j]) / L;
        for (const auto& [apoyos, signo] : {std::pair{enI, 1.0}, std::pair{enJ, -1.0}})
            for (const int r : apoyos)
                aportesBarras_.push_back({r, b, signo, cx, cy, cz});
    }
    datosReacciones_.Toma([this](auto tramo) { recorreDatosDeReacciones(tramo); });
}

void TKantra::CalculaReacciones(int h, const std::vector<CargaNodoHipotesis>& cargas)
{
    if (NumApoyos == 0)
        return;
    // Another hypothesis on the same geometry reuses the lists; coordinates moved by
    // ActualizaGeometria differ in their bytes and force new directions.
    if (!datosReacciones_.Iguales([this](auto tramo) { recorreDatosDeReacciones(tramo); }))
        tomaReacciones();
    // Each support sums the loads on its node, then the forces of its bars, both in their order.
    std::vector<std::array<double, 3>> suma(static_cast<std::size_t>(NumApoyos) + 1, {0.0, 0.0, 0.0});
    // Loads are subtracted because the support opposes them: a load of -10 along Z adds 10 to RZ.
    for (const CargaNodoHipotesis& c : cargas)
        for (const int r : apoyosEn(c.NODO)) {
            auto& s = suma[static_cast<std::size_t>(r)];
            s[0] -= c.CARX;
            s[1] -= c.CARY;
            s[2] -= c.CARZ;
        }
    for (const AporteBarra& a : aportesBarras_) {
        const double N = ResBarra(h, a.barra).N();
        auto& s = suma[static_cast<std::size_t>(a.apoyo)];
        s[0] += a.signo * N * a.cx;
        s[1] += a.signo * N * a.cy;
        s[2] += a.signo * N * a.cz;
    }
    // The totals replace what the slot held, so repeating the call for a hypothesis does not
    // accumulate.
    for (int r = 1; r <= NumApoyos; ++r) {
        const auto& s = suma[static_cast<std::size_t>(r)];
        Reacciones.RX(h, r) = s[0];
        Reacciones.RY(h, r) = s[1];
        Reacciones.RZ(h, r) = s[2];
    }
}

void TKantra::ActualizaGeometria(int h)
{
    // Without second-order iterations the coordinates stay as entered.
    if (MaxIteraciones <= 0)
        return;
    // The undeformed places are saved only in iteration 0, before the first move; Iteracion must
    // have advanced by the next call, or displaced coordinates would be saved as the original
    // ones.
    if (Iteracion == 0)
        for (int k = 1; k <= NumNodos; ++k) {
            NodoX0[k] = NodoX[k];
            NodoY0[k] = NodoY[k];
            NodoZ0[k] = NodoZ[k];
        }
    // Displacements are added to the saved place, not the current one. From X0 = 2, a DX of 0.01
    // and then 0.012 give 2.01 and then 2.012, not 2.022.
    auto desplaza = [&](int k, const TResNodo& r) {
        NodoX[k] = static_cast<float>(NodoX0[k] + r.DX());
        NodoY[k] = static_cast<float>(NodoY0[k] + r.DY());
        NodoZ[k] = static_cast<float>(NodoZ0[k] + r.DZ());
    };
    for (int k = 1; k <= NumNodos; ++k)
        desplaza(k, ResNodo(h, k));
    // The far end of a bar added for a planar node moves with that node: the bar keeps the
    // direction of the plane's normal and holds the node across its plane as a roller would, so
    // the displaced geometry of a truss loaded in its plane gives it nothing to carry.
    for (int b = NumBarrasOriginal + 1; b <= NumBarras; ++b) {
        // The added node comes after the original ones, so with BarraI < BarraJ it is end J. Its
        // own displacement, applied in the loop above, is overwritten here with that of the node
        // it holds.
        const int nodo = BarraI[b], fin = BarraJ[b];
        if (NumNodosOriginal > 0 && nodo <= NumNodosOriginal && fin > NumNodosOriginal && fin <= NumNodos)
            desplaza(fin, ResNodo(h, nodo));
    }
}

} // namespace zmx
