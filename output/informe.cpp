/*
 * Runs a project report as one document and gives its sections their page heading, footer and
 * table frames. Imprime reads the settings, opens the document, calls the derived class's
 * ImprimeSecciones and ends the document. Linea carries the print position: Encabezado resets it,
 * the table methods move it, and the page-break tests compare it with the page's line count.
 * PieImpreso marks a page whose footer is already printed.
 */
#include "output/informe.h"

#include "platform/core/message_box.h"
#include "structure/util/project_context.h"

#include <algorithm>

namespace shared {

namespace {

// The first line of a page's body, under the page heading.
constexpr int32_t kPrimeraLineaCuerpo = 4;

// Leaves the layer writing no text however a run ends; a run cut short drops its text, so no
// half-written file is left under the user's name.
class SalidaDeTexto {
public:
    explicit SalidaDeTexto(TImpresora& impresora) : impresora_(impresora) {}
    ~SalidaDeTexto()
    {
        impresora_.SalidaTexto = 0;
        if (!cerrado_)
            ArchivoTexto.Discard();
    }
    void Cierra()
    {
        cerrado_ = true;
        ArchivoTexto.Close();
    }
    SalidaDeTexto(const SalidaDeTexto&) = delete;
    SalidaDeTexto& operator=(const SalidaDeTexto&) = delete;

private:
    TImpresora& impresora_;
    bool cerrado_ = false;
};

} // namespace

void TInforme::FuenteInicial()
{
    platform::TFont fuente;
    fuente.Name = "Courier New";
    fuente.Size = 8;
    Impresora.FijaFuente(fuente);
}

bool TInforme::HayQueImprimir(const OpcionesImpresion& opciones)
{
    // Cleared before LeeOpciones, whose PreparaSecciones may set it even with a section switched
    // on.
    NadaQueImprimir = 0;
    LeeOpciones(opciones);
    if (!HaySeccion())
        NadaQueImprimir = 1;
    if (!NadaQueImprimir)
        return true;
    platform::messageBoxService().show(kNadaQueImprimir, "", platform::MbOk);
    Estado("");
    return false;
}

void TInforme::Imprime(uint8_t destino, uint8_t texto, const OpcionesImpresion& opciones,
                       const std::string& archivoTexto)
{
    if (!HayQueImprimir(opciones))
        return;
    if (destino == 0 && !EligeImpresora())
        return;
    Impresora.Margenes(Opciones.MAI, Opciones.MAD, Opciones.MAT, Opciones.MAB);
    Impresora.CalculaMedidas();
    PrimeraHoja = 1;
    {
        // Declared before the guard, so it is destroyed after it: a failed run aborts the document
        // first, then clears the flag and drops the text.
        SalidaDeTexto salida(Impresora);
        DocumentGuard documento(Impresora, destino);
        SalidaTexto = texto;
        ImprimeSecciones();
        // Text output is off while the sections run and is turned on only for Termina, which ends
        // the document.
        Impresora.SalidaTexto = 0;
        if (texto) {
            ArchivoTexto.Assign(archivoTexto);
            ArchivoTexto.Rewrite();
            Impresora.SalidaTexto = 1;
        }
        documento.Termina();
        salida.Cierra();
    }
    SalidaTexto = 0;
    FuenteInicial();
    Estado("");
}

void TInforme::Encabezado()
{
    const std::string cabecera = TextoEncabezado(Opciones.CA1, NombreProyecto);
    // The first heading starts no page of its own; only later ones call NuevaHoja.
    if (PrimeraHoja)
        PrimeraHoja = 0;
    else
        Impresora.NuevaHoja();
    // The number of the page begun, so that the count reaches the document's last page.
    Estado("Imprimiendo Hoja Nro : " + std::to_string(Impresora.NroHoja()));
    Impresora.Texto(1, 1, "");
    Impresora.Texto(1, 1, cabecera);
    if (ImprimeFecha)
        Impresora.TextoDerecha(1, Fecha);
    Linea = kPrimeraLineaCuerpo;
    PieImpreso = 0;
}

void TInforme::PiePagina()
{
    Impresora.Texto(1, Impresora.NroLineas() - 1, Opciones.PI1);
    if (ImprimeHoja)
        Impresora.TextoDerecha(Impresora.NroLineas(), Opciones.HO1 + std::to_string(Impresora.NroHoja()));
    PieImpreso = 1;
}

void TInforme::SaltoPagina()
{
    PiePagina();
    Encabezado();
}

void TInforme::Titulo(int32_t columna, int32_t linea, const std::string& texto, bool doble)
{
    if (doble)
        Impresora.LetraDoble();
    else
        Impresora.LetraGrande();
    Impresora.Negrita();
    Impresora.Texto(columna, linea, texto);
    Impresora.Normal();
}

void TInforme::IniciaTabla(TablaInforme& tabla, int32_t umbral)
{
    MantieneConFila(kLineasHastaPrimeraFila, umbral);
    // With Linea at 10 the title is on 10, H becomes 13 and the first row lands on 15, the five
    // lines of kLineasHastaPrimeraFila.
    Titulo(1, Linea, tabla.titulo, false);
    Linea += 3;
    tabla.H = Linea;
    Impresora.Negrita();
    for (std::size_t k = 0; k < tabla.cabeceras.size(); ++k)
        Impresora.Texto(tabla.paradas[k], Linea, tabla.cabeceras[k]);
    Impresora.Normal();
    Linea += 2;
}

void TInforme::CierraTabla(const TablaInforme& tabla)
{
    if (tabla.retrocede)
        --Linea;
    // The stops must not be empty. With H at 13 the frame's top is on 12 and the rule under the
    // header on 14.
    const int32_t primera = tabla.paradas.front();
    const int32_t ultima = tabla.paradas.back();
    auto gruesa = [&tabla](int32_t parada) {
        return parada == tabla.paradas.front() || parada == tabla.paradas.back()
               || std::find(tabla.gruesas.begin(), tabla.gruesas.end(), parada) != tabla.gruesas.end();
    };
    for (int32_t parada : tabla.paradas) {
        if (gruesa(parada))
            Impresora.LineaVerticalGruesa(parada, tabla.H - 1, Linea);
        else
            Impresora.LineaVertical(parada, tabla.H - 1, Linea);
    }
    Impresora.LineaHorizontalGruesa(primera, ultima, tabla.H - 1);
    Impresora.LineaHorizontal(primera, ultima, tabla.H + 1);
    Impresora.LineaHorizontalGruesa(primera, ultima, Linea);
}

void TInforme::AntesDeFila(TablaInforme& tabla, int32_t umbral)
{
    if (Linea <= Impresora.NroLineas() - umbral)
        return;
    // The frame is drawn from this page's H and Linea, so it must be closed before the next two
    // calls overwrite them.
    CierraTabla(tabla);
    SaltoPagina();
    // Linea is now 4, so MantieneConFila inside cannot break the page a second time.
    IniciaTabla(tabla, umbral);
}

void TInforme::SaltoSiPasa(int32_t umbral)
{
    if (Linea > Impresora.NroLineas() - umbral && !PieImpreso)
        SaltoPagina();
}

void TInforme::MantieneConFila(int32_t lineas, int32_t umbral)
{
    // A page that holds only its heading would not hold the block on the next one either.
    if (Linea + lineas > Impresora.NroLineas() - umbral && !PieImpreso && Linea > kPrimeraLineaCuerpo)
        SaltoPagina();
}

} // namespace shared
