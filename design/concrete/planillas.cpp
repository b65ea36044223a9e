/*
 * Turns design records into the texts and cells of the beam, column and 11-station tables. The
 * layout functions give three heading rows and a row of zeros that shows the width and decimals of
 * the columns, and the cell functions fill vectors by the same column positions counted from 1, so
 * a layout and its cells have to change together. Those cells come straight from the stored
 * record, with forces scaled by the caller's unit factors. The strength summary walks the table
 * against the model, while the station design runs anew on a section the caller lends and leaves
 * it changed.
 */
#include "design/concrete/planillas.h"

#include "structure/util/formatting.h"

#include <algorithm>
#include <stdexcept>

namespace shared {

// Between the ! signs lie 22 columns, matching cells 1 to 22 of CeldasViga. The stacked headings
// follow the three rows of a beam: end i, span t, end j.
const std::array<std::string, 4>& PlanillaVigas()
{
    static const std::array<std::string, 4> filas = {
        "!                   !      ! b ! d !   Mi   !   Ni   !      ! Armadura  Longitudinal !   Qi   ! T0i "
        "! Tci !       !   Estribos       !      !",
        "!                   !  L   !b0 !d0 !   Mt   !   Nt   !  As  !                        !   Qt   ! T0t "
        "! Tct !       !                  !  lon.!",
        "! Viga              ! [m]  ! h ! h\"!   Mj   !   Nj   ! [cm2]!  n! d! + !  n! d! [cm2]!   Qj   ! T0j "
        "! Tcj ![cm2/m]! n  d  c/  [cm2/m]!  [m] !",
        "!                   !000.00!000!000!-0000.00!-0000.00!000.00! 00!00!000! 00!00!000.00!-0000.00!000.0"
        "!000.0!00000.0!00!00!00.0!0000.00!000.00!",
    };
    return filas;
}

// Its 21 columns match cells 1 to 21 of the single row from CeldasColumna.
const std::array<std::string, 4>& PlanillaColumnas()
{
    static const std::array<std::string, 4> filas = {
        "!                        !      !   !   !   !   !        !        !      ! Arm. Vertical (x cara) ! "
        "       !       !   Estribos       !",
        "!                        !  L   !   !   !   !   !        !        !  As  !                        ! "
        "       !       !                  !",
        "! Columna                ! [m]  ! b ! d ! h ! h\"!    M   !    N   ! [cm2]!  n! d! + !  n! d! [cm2]! "
        "   Q   ![cm2/m]! n  d  c/  [cm2/m]!",
        "!                        !000.00!000!000!000!000!-0000.00!-0000.00!000.00! 00!00!000! 00!00!000.00!-"
        "0000.00!00000.0!00!00!00.0!0000.00!",
    };
    return filas;
}

// Same 22 columns in the same order as PlanillaVigas, so the cells of CeldasViga fit both. Only
// the fields for shear steel per metre and stirrup spacing are wider, the spacing 0000.0 instead
// of 00.0.
const std::array<std::string, 4>& PlanillaVigasWk1()
{
    static const std::array<std::string, 4> filas = {
        "!                   !      ! b ! d !   Mi   !   Ni   !      ! Armadura  Longitudinal !   Qi   ! T0i "
        "! Tci !         !   Estribos         !      !",
        "!                   !  L   !b0 !d0 !   Mt   !   Nt   !  As  !                        !   Qt   ! T0t "
        "! Tct !         !                    !  lon.!",
        "! Viga              ! [m]  ! h ! h\"!   Mj   !   Nj   ! [cm2]!  n! d! + !  n! d! [cm2]!   Qj   ! T0j "
        "! Tcj ! [cm2/m] ! n  d  c/    [cm2/m]!  [m] !",
        "!                   !000.00!000!000!-0000.00!-0000.00!000.00! 00!00!000! 00!00!000.00!-0000.00!000.0"
        "!000.0! 00000.0 !00!00!0000.0!0000.00!000.00!",
    };
    return filas;
}

// Keeps the column order of PlanillaColumnas with wider fields for bar area, shear steel and
// stirrups, so one cell vector serves both layouts.
const std::array<std::string, 4>& PlanillaColumnasWk1()
{
    static const std::array<std::string, 4> filas = {
        "!                        !      !   !   !   !   !        !        !      ! Arm. Vertical (x cara)   "
        "!        !         !   Estribos          !",
        "!                        !  L   !   !   !   !   !        !        !  As  !                          "
        "!        !         !                     !",
        "! Columna                ! [m]  ! b ! d ! h ! h\"!    M   !    N   ! [cm2]!  n! d! + !  n! d!  [cm2] "
        "!    Q   ! [cm2/m] ! n  d    c/   [cm2/m]!",
        "!                        !000.00!000!000!000!000!-0000.00!-0000.00!000.00! 00!00!000! 00!00!00000.00"
        "!-0000.00!0000000.0!00!00!0000.0!00000.00!",
    };
    return filas;
}

// Eight columns of bar and geometry, one without a heading, then stations 1 to 11, which puts
// station s in column 9 + s.
const std::array<std::string, 4>& Planilla11Secciones()
{
    static const std::array<std::string, 4> filas = {
        "!       !      !   !   !   !   !       !      !      !      !      !      !      !      !      !    "
        "  !      !      !      !",
        "!       !      !   !   !   !   !       !      !      !      !      !      !      !      !      !    "
        "  !      !      !      !",
        "! Barra ! L[m] ! b ! d ! b0! d0! h ! h\"!      !     1!     2!     3!     4!     5!     6!     7!    "
        " 8!     9!    10!    11!",
        "!       !000.00!000!000!000!000!000!000!000000!000000!000000!000000!000000!000000!000000!000000!0000"
        "00!000000!000000!000000!",
    };
    return filas;
}

namespace {

// A shear stress of 1000 or more does not apply to the case.
bool TensionAplica(double tau) { return tau < 1000; }

// i runs from 1 to 6. The field is in metres, so callers multiply by 100 for the centimetre
// columns.
double Par(const Fila& f, int i) { return f.Num("par" + std::to_string(i)); }

// The bar cells of a position: "+" and the second group only when it has bars.
void PonBarras(std::vector<CeldaTabla>& v, int k, const Fila& f, const std::string& x)
{
    const int n1 = f.Ent("n1" + x), d1 = f.Ent("d1" + x), n2 = f.Ent("n2" + x), d2 = f.Ent("d2" + x);
    v[static_cast<std::size_t>(k)] = Entero(n1);
    v[static_cast<std::size_t>(k + 1)] = Entero(d1);
    // Without a second group, cells k + 2 to k + 4 stay blank instead of showing a zero count and
    // diameter.
    if (n2 > 0) {
        v[static_cast<std::size_t>(k + 2)] = TextoCelda(" +");
        v[static_cast<std::size_t>(k + 3)] = Entero(n2);
        v[static_cast<std::size_t>(k + 4)] = Entero(d2);
    }
    // The area of the chosen bars, both groups together; the design's own steel area, field f,
    // goes into a separate cell.
    v[static_cast<std::size_t>(k + 5)] = Numero(AreaAcero(n1, d1, n2, d2));
}

// The stirrup cells of a position: legs, diameter, spacing and their steel per metre.
void PonEstribos(std::vector<CeldaTabla>& v, int k, const Fila& f, const std::string& x)
{
    const int nq = f.Ent("nq" + x), dq = f.Ent("dq" + x);
    const double cq = f.Num("cq" + x);
    v[static_cast<std::size_t>(k)] = Entero(nq);
    v[static_cast<std::size_t>(k + 1)] = Entero(dq);
    v[static_cast<std::size_t>(k + 2)] = Numero(cq);
    v[static_cast<std::size_t>(k + 3)] = Numero(AreaAceroPorMetro(nq, dq, cq));
}

std::string Rango(double menor, double mayor)
{
    // The comparison is exact, which works for bars of one material because both limits then come
    // from the same division.
    return menor == mayor ? FormatoDosDecimales(menor) : FormatoDosDecimales(menor) + " a " + FormatoDosDecimales(mayor);
}

std::string Resistencia(const char* rotulo, double menor, double mayor, bool distintas)
{
    return rotulo + Rango(menor, mayor) + " kg/cm2" + (distintas ? std::string(" ") + kVariaPorBarra : "");
}

} // namespace

// Cell 1, the bar's name, is left blank here for the caller. Moments scale by force and length,
// axial forces and shears by force alone.
std::array<std::vector<CeldaTabla>, 3> CeldasViga(const Fila& dimv, const UnidadesSolicitaciones& u)
{
    const char* const posiciones[] = {"i", "t", "j"};
    // Share of the bar's length shown in the last column for each position: a 5 m bar gives 1, 3
    // and 1 m.
    const double tramos[] = {0.2, 0.6, 0.2};
    const double largo = dimv.Num("long");
    std::array<std::vector<CeldaTabla>, 3> filas;
    for (std::size_t r = 0; r < 3; ++r) {
        const std::string x = posiciones[r];
        std::vector<CeldaTabla>& v = filas[r];
        v.assign(23, CeldaTabla{});
        // Row i takes PAR1 and PAR2, row t PAR3 and PAR4, row j PAR5 and PAR6, under b/d, b0/d0
        // and h/h".
        const int b = 1 + 2 * static_cast<int>(r);
        v[3] = Entero(Par(dimv, b) * 100);
        v[4] = Entero(Par(dimv, b + 1) * 100);
        v[5] = Numero(dimv.Num("m" + x) * u.F * u.L);
        v[6] = Numero(dimv.Num("n" + x) * u.F);
        v[7] = Numero(dimv.Num("f" + x));
        PonBarras(v, 8, dimv, x);
        v[14] = Numero(dimv.Num("q" + x) * u.F);
        // t0 decides for both stresses: at 1000 or more tc stays blank too, whatever its own
        // value.
        if (TensionAplica(dimv.Num("t0" + x))) {
            v[15] = Numero(dimv.Num("t0" + x));
            v[16] = Numero(dimv.Num("tc" + x));
        }
        v[17] = Numero(dimv.Num("fq" + x));
        PonEstribos(v, 18, dimv, x);
        v[22] = Numero(largo * tramos[r]);
    }
    // The length belongs to the whole bar, so only the row of end j carries it.
    filas[2][2] = Numero(largo);
    return filas;
}

// A column gets one row, read from position t alone; the results at i and j do not appear in it.
std::vector<CeldaTabla> CeldasColumna(const Fila& dimc, const UnidadesSolicitaciones& u)
{
    std::vector<CeldaTabla> v(22);
    v[2] = Numero(dimc.Num("long"));
    // b, d, h and h"; PAR3 and PAR4 have no column in this layout.
    const int pares[] = {1, 2, 5, 6};
    for (int k = 0; k < 4; ++k)
        v[static_cast<std::size_t>(3 + k)] = Entero(Par(dimc, pares[k]) * 100);
    v[7] = Numero(dimc.Num("mt") * u.F * u.L);
    v[8] = Numero(dimc.Num("nt") * u.F);
    v[9] = Numero(dimc.Num("ft"));
    PonBarras(v, 10, dimc, "t");
    v[16] = Numero(dimc.Num("qt") * u.F);
    v[17] = Numero(dimc.Num("fqt"));
    PonEstribos(v, 18, dimc, "t");
    return v;
}

std::string BarraImpresa(const Fila& f, int32_t anchoCelda)
{
    // Five characters go to the number and its space, so a cell of 19 leaves 14 for the name.
    // Without the clamp, a width below 5 would turn into a huge size_t and substr would return the
    // whole name.
    const int32_t largo = std::max(anchoCelda - 5, 0);
    return FormatoEntero("4", f.Ent("desc")) + " " + f.Txt("nomb").substr(0, static_cast<std::size_t>(largo));
}

std::string BarraPlanilla(const Fila& f) { return std::to_string(f.Ent("desc")) + " " + f.Txt("nomb"); }

ResistenciasBarras Resistencias(TablaTrabajo& tabla, const ModeloHormigon& m)
{
    ResistenciasBarras r;
    ControlesInactivos sinVistas(tabla);
    tabla.Recorre([&](const Fila& f) {
        const int b = f.Ent("barr");
        // The return leaves only the lambda: this record is skipped and the walk goes on.
        if (b < 1 || b > m.NumBarras())
            return;
        // t/m2 into kg/cm2, so 2100 becomes 210. A bar without a material answers 0, which then
        // becomes the minimum.
        const double br = m.Br(b) / 10, bs = m.Bs(b) / 10;
        // The first usable record sets all four limits, so the struct's starting values never
        // enter the comparisons.
        if (!r.Hay) {
            r = {true, br, br, bs, bs};
            return;
        }
        r.BetaRMin = std::min(r.BetaRMin, br);
        r.BetaRMax = std::max(r.BetaRMax, br);
        r.BetaSMin = std::min(r.BetaSMin, bs);
        r.BetaSMax = std::max(r.BetaSMax, bs);
    });
    return r;
}

std::string TextoHormigon(const ResistenciasBarras& r)
{
    return Resistencia("Hormig\xF3n : Br  ", r.BetaRMin, r.BetaRMax, r.BetaRMin != r.BetaRMax);
}

std::string TextoAcero(const ResistenciasBarras& r)
{
    return Resistencia("Acero    : Bs ", r.BetaSMin, r.BetaSMax, r.BetaSMin != r.BetaSMax);
}

// Designs the station once for each of its three governing cases, all with the same QCorte, and
// copies the results out after each run. A bar outside the model throws before s is touched; on
// return s holds the shear case.
DisenoEstacion DisenaEstacion(TSecH& s, const Fila& dimh, const ModeloHormigon& m, const TEnvolventeEstacion& e)
{
    const int barra = dimh.Ent("barr");
    if (barra < 1 || barra > m.NumBarras())
        throw std::out_of_range("design record of a bar the model does not have");
    const std::string tipo = dimh.Txt("tipo");
    // The designs overwrite the forces and may complete a missing geometry: each case starts from
    // the record.
    const auto disena = [&](double M, double N) {
        CargaDimensiones(s, dimh, m);
        CargaMaterial(s, barra, m);
        // The returned bool is not needed: a failed design marks both faces failed and the shear
        // not taken, and the flags copied below carry that.
        DisenaSeccion(s, tipo, M, N, e.QCorte, Estribos::Siempre);
    };
    DisenoEstacion d;
    disena(e.MSup, e.NSup);
    // Has to be read before the next design overwrites s. The run designs both faces, but only the
    // top one counts for this case.
    d.Sup = {e.MSup, e.NSup, s.Fs, s.AsSup, s.ErrorSup <= 0, s.N1Sup, s.D1Sup, s.N2Sup, s.D2Sup};
    disena(e.MInf, e.NInf);
    d.Inf = {e.MInf, e.NInf, s.Fi, s.AsInf, s.ErrorInf <= 0, s.N1Inf, s.D1Inf, s.N2Inf, s.D2Inf};
    disena(e.MCorte, e.NCorte);
    // A shear for which no stirrups were found is as unverified as one that cannot be taken.
    d.Corte = {e.QCorte, s.Fq, s.Separacion, s.Fq >= 0 && s.Ramas > 0, s.Ramas, s.DiamEstribo};
    return d;
}

// Count, byte F8 (ø in Latin-1) and diameter, as in 3ø16. The diameter is appended at run time;
// digits written in the literal right after the escape would be read as part of it.
std::string TextoBarras(int32_t n, int32_t d) { return std::to_string(n) + "\xF8" + std::to_string(d); }

} // namespace shared
