#pragma once

// The framing that every project report shares, whatever the kind of structure: the driver that
// runs the chosen sections into one document (preview, printer or text file), the page heading
// and footer, and the layout of the tables (title, header, frame of rules, page breaks between
// rows). The program's report fills in the sections.

#include "output/impresora.h"
#include "output/opciones_impresion.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shared {

inline constexpr const char* kNadaQueImprimir = "No hay nada para imprimir";

// Lines from a table's title down to its first row: the header three lines under the title, the
// first row two under the header.
inline constexpr int32_t kLineasHastaPrimeraFila = 5;

// A table of a section: its title, column stops and header texts (one per stop but the last,
// which ends the frame), and the stops whose rule is thick. Tables of several lines per row step
// the bottom rule back into the blank line that ends the last row.
struct TablaInforme {
    std::string titulo;
    std::vector<int32_t> paradas;
    std::vector<std::string> cabeceras;
    std::vector<int32_t> gruesas;
    bool retrocede = false;
    int32_t H = 0; // the header line on the current page
};

class TInforme {
public:
    explicit TInforme(TImpresora& impresora) : Impresora(impresora) {}
    virtual ~TInforme() = default;
    TInforme(const TInforme&) = delete;
    TInforme& operator=(const TInforme&) = delete;

    TImpresora& Impresora;
    // The settings record as the run reads it.
    OpcionesImpresion Opciones;
    bool ImprimeFecha = true;
    bool ImprimeHoja = true;
    std::string Fecha;
    // The status bar of the dialog.
    std::function<void(const std::string&)> MuestraEstado;

    uint8_t NadaQueImprimir = 0;
    uint8_t PrimeraHoja = 1;
    uint8_t SalidaTexto = 0;
    uint8_t PieImpreso = 0;
    int32_t Linea = 0;
    uint8_t SeccionGeometria = 0, SeccionCargas = 0, SeccionDesplazamientos = 0, SeccionSolicitaciones = 0;

    // Runs the report: destino 0 the printer, 1 the preview; texto 1 writes the recorded document
    // into the text file instead of showing it. Nothing chosen, or nothing to print: the message
    // "No hay nada para imprimir". The document never stays open after an error.
    void Imprime(uint8_t destino, uint8_t texto, const OpcionesImpresion& opciones,
                 const std::string& archivoTexto);

    // Takes the settings record for a run and sets the sections and the drawing state from it.
    void LeeOpciones(const OpcionesImpresion& opciones)
    {
        Opciones = opciones;
        PreparaSecciones();
    }

    void Encabezado();
    void PiePagina();
    void SaltoPagina();

    // Conventions of the tables.
    void Titulo(int32_t columna, int32_t linea, const std::string& texto, bool doble);
    // Title at the current line, header three lines below, first row two lines under the header;
    // `umbral` is the threshold the table's rows break pages at (AntesDeFila), so that the title
    // and the header go to the next page when the first row would.
    void IniciaTabla(TablaInforme& tabla, int32_t umbral);
    void CierraTabla(const TablaInforme& tabla);
    // Before a row (or a block of rows): a page break that repeats the title and the header when
    // the current line is past the page's last lines minus the threshold.
    void AntesDeFila(TablaInforme& tabla, int32_t umbral);
    // A page break when the current line is past the page's last lines minus the threshold, made
    // only while the page is open.
    void SaltoSiPasa(int32_t umbral);
    // A page break when a row `lineas` lines below the current line would pass the page's last lines
    // minus `umbral`, made only while the page is open and holds more than its heading: a title and
    // a table header are kept this way on the page of the first row under them.
    void MantieneConFila(int32_t lineas, int32_t umbral);
    // The report font "Courier New" 8 on the layer, with the page metrics computed anew.
    void FuenteInicial();

protected:
    // Gates the section switches by what the model offers and sets NadaQueImprimir when there is
    // nothing to report on.
    virtual void PreparaSecciones() = 0;
    virtual void ImprimeSecciones() = 0;
    // Reads the settings for a run. Nothing chosen, or nothing to print: says so, and false.
    bool HayQueImprimir(const OpcionesImpresion& opciones);
    bool HaySeccion() const
    {
        return SeccionGeometria || SeccionCargas || SeccionDesplazamientos || SeccionSolicitaciones;
    }
    void Estado(const std::string& texto) const
    {
        if (MuestraEstado)
            MuestraEstado(texto);
    }
};

} // namespace shared
