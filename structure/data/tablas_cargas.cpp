/*
 * Turns load records into table rows and back, and builds on those conversions to save, look up,
 * list, delete and refill the load tables. Field names written by one function are read by its
 * counterpart, so a renamed field must change in both. Tables are read by walking them with a
 * visitor, and a row handed to a visitor is read into a struct or copied before the visit ends.
 * The ComoLasGuarda pair works out, from the schema alone, what a read of the hypothesis tables
 * would return after writing, so it must stay in step with LlenaHipotesis.
 */
#include "structure/data/tablas_cargas.h"

#include "engine/vfile/tz_vfile.h"
#include "structure/util/project_context.h"

namespace shared {

Fila FilaDefinicion(const EsquemaTabla& car, const DefinicionCarga& d)
{
    Fila f(car);
    f.Pon("carg", d.Numero).Pon("tipo", d.Tipo).Pon("lon1", d.Lon1).Pon("lon2", d.Lon2).Pon("vqu1", d.Vqu1);
    // The flag is kept as a number, 1 or 0; DefinicionDeFila reads it back with a threshold of
    // 0.5.
    f.Pon("vqu2", d.Vqu2).Pon("angu", d.Angulo).Pon("long", d.Local ? 1.0 : 0.0);
    return f;
}

DefinicionCarga DefinicionDeFila(const Fila& f)
{
    DefinicionCarga d;
    d.Numero = f.Ent("carg");
    d.Tipo = f.Ent("tipo");
    d.Local = f.Num("long") > 0.5;
    d.Lon1 = f.Num("lon1");
    d.Lon2 = f.Num("lon2");
    d.Vqu1 = f.Num("vqu1");
    d.Vqu2 = f.Num("vqu2");
    d.Angulo = f.Num("angu");
    return d;
}

Fila FilaCargaNodo(const EsquemaTabla& cane, const CargaNodo& c)
{
    Fila f(cane);
    f.Pon("nodo", c.NODO).Pon("desc", c.DESC).Pon("carx", c.CARX).Pon("cary", c.CARY).Pon("carg", c.CARG);
    f.Pon("esta", c.ESTA);
    return f;
}

CargaNodo CargaNodoDeFila(const Fila& f)
{
    // The values fill the struct by position, so this order must follow its declaration: "esta"
    // comes third here, although FilaCargaNodo puts it last.
    return {f.Ent("nodo"), f.Ent("desc"), f.Ent("esta"), f.Num("carx"), f.Num("cary"), f.Num("carg")};
}

void GrabaCarga(TablaTrabajo& car, const DefinicionCarga& d)
{
    Fila f = FilaDefinicion(car.Esquema(), d);
    // A successful search leaves the found record current, and that is the one ReemplazaActual
    // overwrites; nothing may move the table in between. Busca needs the table's index, with the
    // load number in decimal as its key.
    if (car.Busca(std::to_string(d.Numero)))
        car.ReemplazaActual(f);
    else
        car.Agrega(f);
}

// A hit also moves the table to the found record.
bool ExisteCarga(TablaTrabajo& car, int Nro) { return car.Busca(std::to_string(Nro)).has_value(); }

std::vector<DefinicionCarga> DefinicionesCarga(TablaTrabajo& car)
{
    std::vector<DefinicionCarga> definiciones;
    car.Recorre([&](const Fila& f) { definiciones.push_back(DefinicionDeFila(f)); });
    return definiciones;
}

void AgregaCargaNodo(TablaTrabajo& cane, const CargaNodo& c) { cane.Agrega(FilaCargaNodo(cane.Esquema(), c)); }

// The visitor must not use `cane` itself, since the table may have read records ahead of the
// visits.
void RecorreCargasNodo(TablaTrabajo& cane, const std::function<void(const CargaNodo&)>& visita)
{
    cane.Recorre([&](const Fila& f) { visita(CargaNodoDeFila(f)); });
}

void SacaCargasNodo(TablaTrabajo& cane, int nodo)
{
    // The remaining loads are gathered first and written back after the walk, as the table cannot
    // be changed while it is walked. With nodo = 3, loads on nodes 2, 3 and 5 come back on nodes 2
    // and 4, in their old order.
    std::vector<CargaNodo> quedan;
    RecorreCargasNodo(cane, [&](const CargaNodo& c) {
        if (c.NODO == nodo)
            return;
        CargaNodo d = c;
        if (d.NODO > nodo)
            --d.NODO;
        quedan.push_back(d);
    });
    cane.Vacia();
    for (const CargaNodo& c : quedan)
        AgregaCargaNodo(cane, c);
}

void LlenaHipotesis(TablaTrabajo& can, TablaTrabajo& bac, const CargasDeHipotesis& cargas)
{
    can.Vacia();
    bac.Vacia();
    // Both guards last until the function returns, so they cover the filling of both tables.
    ControlesInactivos inactivosCan(can);
    ControlesInactivos inactivosBac(bac);
    Fila barra(bac.Esquema());
    // Field places are looked up by name once, and the same row is then overwritten for each load.
    const std::size_t cargBarra = barra.Lugar("carg"), barr = barra.Lugar("barr"), fact = barra.Lugar("fact");
    {
        const std::unique_ptr<TablaTrabajo::Lote> lote = bac.AbreLote();
        for (const CargaBarraHipotesis& b : cargas.barras) {
            barra.PonEn(cargBarra, b.CARG).PonEn(barr, b.BARR).PonEn(fact, b.FACT);
            lote->Agrega(barra);
        }
        lote->Termina();
    }
    Fila nodo(can.Esquema());
    const std::size_t lugarNodo = nodo.Lugar("nodo"), carx = nodo.Lugar("carx"), cary = nodo.Lugar("cary"),
                      carg = nodo.Lugar("carg");
    const std::unique_ptr<TablaTrabajo::Lote> lote = can.AbreLote();
    for (const CargaNodoHipotesis& n : cargas.nodos) {
        nodo.PonEn(lugarNodo, n.NODO).PonEn(carx, n.CARX).PonEn(cary, n.CARY).PonEn(carg, n.CARG);
        lote->Agrega(nodo);
    }
    lote->Termina();
}

// The node loads are checked first, and the bar loads only if those fit; an empty list fits.
bool CabenConHolgura(const EsquemaTabla& can, const EsquemaTabla& bac, const CargasDeHipotesis& cargas)
{
    return CabenConHolgura(can, cargas.nodos, std::pair{"nodo", &CargaNodoHipotesis::NODO},
               std::pair{"carx", &CargaNodoHipotesis::CARX}, std::pair{"cary", &CargaNodoHipotesis::CARY},
               std::pair{"carg", &CargaNodoHipotesis::CARG})
        && CabenConHolgura(bac, cargas.barras, std::pair{"barr", &CargaBarraHipotesis::BARR},
            std::pair{"carg", &CargaBarraHipotesis::CARG}, std::pair{"fact", &CargaBarraHipotesis::FACT});
}

std::vector<CargaNodoHipotesis> CargasNodoHipotesis(TablaTrabajo& can)
{
    std::vector<CargaNodoHipotesis> cargas;
    can.Recorre([&](const Fila& f) {
        cargas.push_back({f.Ent("nodo"), f.Num("carx"), f.Num("cary"), f.Num("carg")});
    });
    return cargas;
}

// Works on its own copy of the loads and keeps their order, unlike the bar-load version, which
// sorts.
std::vector<CargaNodoHipotesis> ComoLasGuarda(const EsquemaTabla& can, std::vector<CargaNodoHipotesis> cargas)
{
    // An empty row, made only to find the places of the fields by name.
    const Fila fila(can);
    const Campo& nodo = can.campos[fila.Lugar("nodo")];
    GuardadoRecordado carx(can.campos[fila.Lugar("carx")]);
    GuardadoRecordado cary(can.campos[fila.Lugar("cary")]);
    GuardadoRecordado carg(can.campos[fila.Lugar("carg")]);
    for (CargaNodoHipotesis& c : cargas) {
        c.NODO = static_cast<int>(ValorGuardado(c.NODO, nodo));
        c.CARX = carx(c.CARX);
        c.CARY = cary(c.CARY);
        c.CARG = carg(c.CARG);
    }
    return cargas;
}

std::vector<CargaBarraHipotesis> CargasBarraHipotesis(TablaTrabajo& bac)
{
    std::vector<CargaBarraHipotesis> cargas;
    bac.Recorre([&](const Fila& f) { cargas.push_back({f.Ent("barr"), f.Ent("carg"), f.Num("fact")}); });
    return cargas;
}

std::vector<CargaBarraHipotesis> ComoLasGuarda(const EsquemaTabla& bac, const std::vector<CargaBarraHipotesis>& cargas)
{
    const Fila fila(bac);
    const Campo& barr = bac.campos[fila.Lugar("barr")];
    const Campo& carg = bac.campos[fila.Lugar("carg")];
    const Campo& fact = bac.campos[fila.Lugar("fact")];
    std::vector<CargaBarraHipotesis> guardadas;
    guardadas.reserve(cargas.size());
    for (const CargaBarraHipotesis& c : cargas)
        guardadas.push_back({static_cast<int>(ValorGuardado(c.BARR, barr)), static_cast<int>(ValorGuardado(c.CARG, carg)),
            ValorGuardado(c.FACT, fact)});
    // The table's key is the bar's stored text, right-aligned in its field; a bar is never negative,
    // so the texts sort as the numbers do. The places are found as the table finds them, on the
    // keys alone: only the bars move while they are, the loads follow at the end.
    std::vector<int> barras;
    // Holds indices into `guardadas`, kept parallel to `barras`: barras[i] is the bar of
    // guardadas[orden[i]].
    std::vector<std::size_t> orden;
    barras.reserve(cargas.size());
    orden.reserve(cargas.size());
    for (std::size_t i = 0; i < guardadas.size(); ++i) {
        const int barra = guardadas[i].BARR;
        // SortedPlace counts from 1, hence the k - 1 and n - 1. Bars 7, 2, 5 get places 1, 1 and
        // 2, which leaves barras as 2, 5, 7 and orden as 1, 2, 0. A standard sort in its place
        // could order the loads of one bar differently from the table.
        const int32_t n = tz::SortedPlace(
            static_cast<int32_t>(barras.size()), barra, [&barras](int32_t k) { return barras[std::size_t(k - 1)]; },
            true);
        barras.insert(barras.begin() + (n - 1), barra);
        orden.insert(orden.begin() + (n - 1), i);
    }
    std::vector<CargaBarraHipotesis> enOrden;
    enOrden.reserve(orden.size());
    for (std::size_t i : orden)
        enOrden.push_back(guardadas[i]);
    return enOrden;
}

int SeparaDimensionado(TablaTrabajo& dimh, TablaTrabajo& destino, const std::string& clase)
{
    // `destino` is emptied before `dimh` is read, so the two must be different tables.
    destino.Vacia();
    ControlesInactivos inactivosDestino(destino);
    ControlesInactivos inactivosOrigen(dimh);
    int n = 0;
    dimh.Recorre([&](const Fila& f) {
        if (f.Txt("vico") != clase)
            return;
        Fila copia(destino.Esquema());
        // Values are copied by position, not by name, which is why both tables need the same
        // schema; empty values stay empty.
        for (std::size_t i = 0; i < copia.Tamano(); ++i)
            copia.En(i) = f.En(i);
        destino.Agrega(copia);
        ++n;
    });
    return n;
}

std::optional<Fila> PrimeraFila(TablaTrabajo& tabla)
{
    std::optional<Fila> primera;
    // Recorre cannot be stopped early, so the whole table is walked and later rows are ignored.
    // The row is copied because the walk may reuse it for the next record.
    tabla.Recorre([&](const Fila& f) {
        if (!primera)
            primera = f;
    });
    return primera;
}

// With n = 3, slots 1 to 3 give "H 1" to "H 3", slot 4 gives "H (-)" and anything higher "H (+)".
std::string EtiquetaHipotesis(int h, int n)
{
    if (h <= n)
        return "H " + std::to_string(h);
    return h == n + 1 ? "H (-)" : "H (+)";
}

void DefineEtiquetaHipotesis(TablaTrabajo& tabla, std::function<std::optional<int>()> numHipotesis,
    const std::function<bool()>& vista)
{
    // `numHipotesis` is moved into the table, while `vista` is held by reference, so a function
    // assigned to it later is seen. An empty `vista` counts as not shown.
    tabla.DefineCalculado(
        "hips",
        [numHipotesis = std::move(numHipotesis)](const Fila& f) -> std::optional<std::string> {
            // No text is returned until the project state is above 9, and the field is then left
            // unset.
            if (EstadoProyecto <= 9)
                return std::nullopt;
            // Asked again for each row, so the labels follow the model's current number of
            // hypotheses.
            const std::optional<int> n = numHipotesis();
            if (!n)
                return std::nullopt;
            return EtiquetaHipotesis(f.Ent("hipo"), *n);
        },
        [&vista] { return vista && vista(); });
}

} // namespace shared
