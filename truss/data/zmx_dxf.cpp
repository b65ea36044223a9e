/*
 * Draws the truss as DXF line entities, one per bar, each end taken from the model and shifted by
 * scaled displacements when a factor is given. Items go out in file order through one writer,
 * whose commit comes last.
 */
#include "truss/data/zmx_dxf.h"

#include "platform/core/output_file.h"

#include <cstdio>

namespace zmx {

namespace {

// Items of a DXF file: a group code line and a value line, each ending in CR LF.
class EscritorDxf {
public:
    explicit EscritorDxf(const std::string& nombre) { archivo_.Create(nombre); }
    void Item(const char* codigo, const std::string& valor) { archivo_.Write(std::string(codigo) + "\r\n" + valor + "\r\n"); }
    // Fixed notation with 8 decimals in at least 14 characters, always with a point.
    void Coordenada(const char* codigo, double valor)
    {
        char texto[64];
        std::snprintf(texto, sizeof texto, "%14.8f", valor);
        Item(codigo, texto);
    }
    void Cierra() { archivo_.Commit(); }

private:
    platform::OutputFile archivo_;
};

struct Punto {
    double x = 0, y = 0, z = 0;
};

Punto Extremo(const TKantra& m, int nodo, int32_t factor, int slot)
{
    Punto p{m.NodoX[nodo], m.NodoY[nodo], m.NodoZ[nodo]};
    // Factor 0 draws the undeformed shape without touching the results, so slot is then ignored.
    // Otherwise x = 2 with DX = 0.01 and factor 100 gives 3.
    if (factor != 0) {
        const TResNodo& d = m.ResNodo(slot, nodo);
        p.x += factor * d.DX();
        p.y += factor * d.DY();
        p.z += factor * d.DZ();
    }
    return p;
}

} // namespace

void EscribeDxf(const TKantra& m, const std::string& archivo, int32_t factor, int slot)
{
    EscritorDxf dxf(archivo);
    dxf.Item("0", "SECTION");
    dxf.Item("2", "ENTITIES");
    // Bars count from 1, those past NumBarrasOriginal stay out, and each gets its own layer, such
    // as Barra7.
    for (int b = 1; b <= m.NumBarrasOriginal; ++b) {
        const Punto i = Extremo(m, m.BarraI[b], factor, slot);
        const Punto j = Extremo(m, m.BarraJ[b], factor, slot);
        dxf.Item("0", "LINE");
        dxf.Item("8", "Barra" + std::to_string(b));
        dxf.Coordenada("10", i.x);
        dxf.Coordenada("20", i.y);
        dxf.Coordenada("30", i.z);
        dxf.Coordenada("11", j.x);
        dxf.Coordenada("21", j.y);
        dxf.Coordenada("31", j.z);
    }
    dxf.Item("0", "ENDSEC");
    dxf.Item("0", "EOF");
    // An exception while writing the items skips this commit.
    dxf.Cierra();
}

} // namespace zmx
