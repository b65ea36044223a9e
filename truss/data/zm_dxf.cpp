/*
 * Writes the truss as a DXF text with one LINE entity per bar, each on a layer of its own. With a
 * factor other than 0 the bar ends are moved by the displacements of one result slot times that
 * factor. A failure to open, write or close the file raises an in/out error.
 */
#include "truss/data/zm_dxf.h"

#include "platform/core/file_paths.h"
#include "platform/core/in_out_error.h"

#include <cstdio>
#include <memory>

namespace zmx {

namespace {

struct CierraArchivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Items of a DXF file: a group code line and a value line, each ending in CR LF.
class EscritorDxf {
public:
    explicit EscritorDxf(const std::string& nombre) : nombre_(nombre)
    {
        // Binary mode keeps each CR LF as written; text mode on Windows would add a second CR.
        archivo_.reset(std::fopen(platform::resolvePath(nombre).c_str(), "wb"));
        if (!archivo_)
            platform::RaiseInOutError(nombre);
    }
    void Item(const char* codigo, const std::string& valor) { Escribe(std::string(codigo) + "\r\n" + valor + "\r\n"); }
    // Fixed notation with 8 decimals in at least 14 characters, always with a point.
    void Coordenada(const char* codigo, double valor)
    {
        char texto[64];
        std::snprintf(texto, sizeof texto, "%14.8f", valor);
        Item(codigo, texto);
    }
    void Cierra()
    {
        // release() gives up the file first, so the destructor does not close it again. The result
        // is tested because buffered data may reach the disk only here.
        if (std::fclose(archivo_.release()) != 0)
            platform::RaiseInOutError(nombre_);
    }

private:
    void Escribe(const std::string& texto)
    {
        if (std::fwrite(texto.data(), 1, texto.size(), archivo_.get()) != texto.size())
            platform::RaiseInOutError(nombre_);
    }

    std::string nombre_;
    std::unique_ptr<std::FILE, CierraArchivo> archivo_;
};

struct Punto {
    double x = 0, y = 0, z = 0;
};

// Factor 0 never touches the results, so an uncalculated model can be drawn; any other factor
// needs the slot reserved. With x = 2, DX = 0.003 and factor 100 the end lies at 2.3.
Punto Extremo(const TKantra& m, int nodo, int32_t factor, int slot)
{
    Punto p{m.NodoX[nodo], m.NodoY[nodo], m.NodoZ[nodo]};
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
    for (int b = 1; b <= m.NumBarrasOriginal; ++b) {
        const Punto i = Extremo(m, m.BarraI[b], factor, slot);
        const Punto j = Extremo(m, m.BarraJ[b], factor, slot);
        dxf.Item("0", "LINE");
        dxf.Item("8", "Barra" + std::to_string(b));
        // Codes 10, 20 and 30 give the start point of a LINE, 11, 21 and 31 its end point.
        dxf.Coordenada("10", i.x);
        dxf.Coordenada("20", i.y);
        dxf.Coordenada("30", i.z);
        dxf.Coordenada("11", j.x);
        dxf.Coordenada("21", j.y);
        dxf.Coordenada("31", j.z);
    }
    dxf.Item("0", "ENDSEC");
    dxf.Item("0", "EOF");
    dxf.Cierra();
}

} // namespace zmx
