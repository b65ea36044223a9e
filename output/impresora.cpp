#include "output/impresora.h"

#include "frame/util/project_context.h"
#include "output/vista_previa.h"
#include "platform/core/printer.h"

#include <cmath>
#include <utility>

namespace frame {

namespace {

// One record buffer serves every command: a record carries, in the fields its command does not
// set, what the previous command left there (and the page marker is a copy of the last record).
TRegPreview registro;
PreviewFile archivo;
MostradorPreview mostrador;

int32_t Trunca(double value)
{
    return Redondea(std::trunc(value));
}

} // namespace

void SetMostradorPreview(MostradorPreview nuevo)
{
    mostrador = std::move(nuevo);
}

TImpresora::TImpresora()
{
    Fuente.Name = "Courier New";
    Fuente.Size = 8;
    platform::Printer().Canvas().Font = Fuente;
    CalculaMedidas();
}

TImpresora::~TImpresora()
{
    try {
        AbortaDoc();
    } catch (...) {
        // A device that fails while throwing its job away has nothing more to tell.
    }
}

void TImpresora::Margenes(int32_t izquierdo, int32_t derecho, int32_t superior, int32_t inferior)
{
    Medidas.marginLeft = izquierdo;
    Medidas.marginRight = derecho;
    Medidas.marginTop = superior;
    Medidas.marginBottom = inferior;
}

void TImpresora::FijaFuente(const platform::TFont& fuente)
{
    Fuente = fuente;
    platform::Printer().Canvas().Font = fuente;
    CalculaMedidas();
}

void TImpresora::CalculaMedidas()
{
    platform::TPrinter& printer = platform::Printer();
    PageMetrics& m = Medidas;
    m.paperWidth = printer.HorzSize();
    m.paperHeight = printer.VertSize();
    m.resolutionX = printer.LogPixelsX();
    m.resolutionY = printer.LogPixelsY();
    m.factor = 1.0;
    platform::TCanvas& canvas = printer.Canvas();
    // The printer's canvas measures its font in points at the printer's own resolution.
    m.baseFontSize = canvas.Font.Size;
    canvas.Font.Height = 0;
    m.cellWidth = std::max(1, canvas.TextWidth("B"));
    m.cellHeight = std::max(1, canvas.TextHeight("B"));
    m.pageWidth = m.MmAPixelX(m.paperWidth);
    m.pageHeight = m.MmAPixelY(m.paperHeight);
    m.leftCells = Redondea(double(m.MmAPixelX(m.marginLeft)) / m.cellWidth);
    m.topCells = Redondea(double(m.MmAPixelY(m.marginTop)) / m.cellHeight);
    m.rightCells = Redondea(double(m.MmAPixelX(m.marginRight)) / m.cellWidth);
    m.bottomCells = Redondea(double(m.MmAPixelY(m.marginBottom)) / m.cellHeight);
    m.columns = Trunca((double(m.paperWidth) - m.marginLeft - m.marginRight) / 25.4 * m.resolutionX / m.cellWidth);
    m.lines = Trunca((double(m.paperHeight) - m.marginTop - m.marginBottom) / 25.4 * m.resolutionY / m.cellHeight);
}

void TImpresora::IniciaDoc(uint8_t destino)
{
    AbortaDoc();
    Destino = destino;
    if (!AlPreview()) {
        platform::Printer().BeginDoc();
        abierto_ = true;
        return;
    }
    std::string carpeta = DirPrograma;
    if (carpeta.empty() || carpeta.back() != '\\')
        carpeta += '\\';
    ArchivoPreview = carpeta + "PREVIEW.DAT";
    archivo.Crea(ArchivoPreview);
    abierto_ = true;
    registro.page = 0;
    registro.command = ComandoPreview::Cabecera;
    archivo.Escribe(registro);
    pagina_ = 1;
}

void TImpresora::NuevaHoja()
{
    if (!AlPreview()) {
        platform::Printer().NewPage();
        return;
    }
    ++pagina_;
    registro.page = pagina_;
    archivo.Agrega(registro);
}

void TImpresora::TerminaDoc()
{
    if (!AlPreview()) {
        abierto_ = false;
        platform::Printer().EndDoc();
        return;
    }
    TRegPreview cabecera = registro;
    cabecera.page = pagina_;
    cabecera.command = ComandoPreview::Cabecera;
    try {
        archivo.Posiciona(0);
        archivo.Escribe(cabecera);
    } catch (...) {
        AbortaDoc();
        throw;
    }
    archivo.Cierra();
    abierto_ = false;
    if (SalidaTexto) {
        TVistaPrevia vista;
        vista.documento = Medidas;
        vista.ExportaTexto(ArchivoTexto);
    } else if (MostrarPreview && mostrador) {
        mostrador(Medidas);
    }
}

void TImpresora::AbortaDoc()
{
    if (!abierto_)
        return;
    abierto_ = false;
    if (AlPreview())
        archivo.Cierra();
    else
        platform::Printer().Abort();
}

int32_t TImpresora::NroHoja() const
{
    return AlPreview() ? pagina_ : platform::Printer().PageNumber();
}

TPagina TImpresora::PaginaImpresora()
{
    return TPagina(platform::Printer().Canvas(), Medidas, Fuente, EstiloLetra{false, Medidas.baseFontSize, 3});
}

void TImpresora::Registra(ComandoPreview comando)
{
    registro.page = pagina_;
    registro.command = comando;
    archivo.Agrega(registro);
}

void TImpresora::RegistraCeldas(ComandoPreview comando, int32_t a, int32_t b, int32_t c, int32_t d)
{
    registro.a = a;
    registro.b = b;
    registro.c = c;
    registro.d = d;
    registro.text.clear();
    Registra(comando);
}

void TImpresora::RegistraReales(ComandoPreview comando, std::initializer_list<double> reales)
{
    size_t k = 0;
    for (double valor : reales)
        registro.reals[k++] = valor;
    Registra(comando);
}

namespace {

std::string Recortado(const std::string& texto)
{
    return texto.substr(0, kLargoTextoPreview);
}

} // namespace

void TImpresora::Texto(int32_t columna, int32_t linea, const std::string& texto)
{
    if (!AlPreview())
        return PaginaImpresora().Texto(columna, linea, texto);
    registro.a = columna;
    registro.b = linea;
    registro.text = Recortado(texto);
    Registra(ComandoPreview::Texto);
}

void TImpresora::TextoDerecha(int32_t linea, const std::string& texto)
{
    if (!AlPreview())
        return PaginaImpresora().TextoDerecha(linea, texto);
    registro.a = 0;
    registro.b = linea;
    registro.text = Recortado(texto);
    Registra(ComandoPreview::TextoDerecha);
}

void TImpresora::TextoCentrado(int32_t linea, const std::string& texto)
{
    if (!AlPreview())
        return PaginaImpresora().TextoCentrado(linea, texto);
    registro.a = 0;
    registro.b = linea;
    registro.text = Recortado(texto);
    Registra(ComandoPreview::TextoCentrado);
}

namespace {

// The font commands record no cells and an empty text.
void LimpiaParaLetra(TRegPreview& r)
{
    r.a = 0;
    r.b = 0;
    r.text.clear();
}

} // namespace

void TImpresora::Normal()
{
    if (!AlPreview())
        return PaginaImpresora().Normal();
    LimpiaParaLetra(registro);
    Registra(ComandoPreview::Normal);
}

void TImpresora::Italica()
{
    if (!AlPreview())
        return PaginaImpresora().Italica();
    LimpiaParaLetra(registro);
    Registra(ComandoPreview::Italica);
}

void TImpresora::Negrita()
{
    if (!AlPreview())
        return PaginaImpresora().Negrita();
    LimpiaParaLetra(registro);
    Registra(ComandoPreview::Negrita);
}

void TImpresora::LetraDoble()
{
    if (!AlPreview())
        return PaginaImpresora().LetraDoble();
    LimpiaParaLetra(registro);
    Registra(ComandoPreview::LetraDoble);
}

void TImpresora::NegritaItalica()
{
    if (!AlPreview())
        return PaginaImpresora().NegritaItalica();
    LimpiaParaLetra(registro);
    Registra(ComandoPreview::NegritaItalica);
}

void TImpresora::LetraGrande()
{
    if (!AlPreview())
        return PaginaImpresora().LetraGrande();
    LimpiaParaLetra(registro);
    Registra(ComandoPreview::LetraGrande);
}

void TImpresora::LineaVertical(int32_t columna, int32_t linea1, int32_t linea2)
{
    if (!AlPreview())
        return PaginaImpresora().LineaVertical(columna, linea1, linea2);
    RegistraCeldas(ComandoPreview::LineaVertical, columna, linea1, linea2, registro.d);
}

void TImpresora::LineaHorizontal(int32_t columna1, int32_t columna2, int32_t linea)
{
    if (!AlPreview())
        return PaginaImpresora().LineaHorizontal(columna1, columna2, linea);
    RegistraCeldas(ComandoPreview::LineaHorizontal, columna1, columna2, linea, registro.d);
}

void TImpresora::Caja(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    if (!AlPreview())
        return PaginaImpresora().Caja(columna1, linea1, columna2, linea2);
    RegistraCeldas(ComandoPreview::Caja, columna1, linea1, columna2, linea2);
}

void TImpresora::Sombra(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    if (!AlPreview())
        return PaginaImpresora().Sombra(columna1, linea1, columna2, linea2);
    RegistraCeldas(ComandoPreview::Sombra, columna1, linea1, columna2, linea2);
}

void TImpresora::Barra(int32_t columna1, int32_t columna2, int32_t linea, double color)
{
    if (!AlPreview())
        return PaginaImpresora().Barra(columna1, columna2, linea, color);
    registro.reals[0] = color;
    RegistraCeldas(ComandoPreview::Barra, columna1, columna2, linea, registro.d);
}

void TImpresora::LineaVerticalGruesa(int32_t columna, int32_t linea1, int32_t linea2)
{
    if (!AlPreview())
        return PaginaImpresora().LineaVerticalGruesa(columna, linea1, linea2);
    RegistraCeldas(ComandoPreview::LineaVerticalGruesa, columna, linea1, linea2, registro.d);
}

void TImpresora::BarraPorcentaje(int32_t columna1, int32_t columna2, int32_t linea, int32_t cantidad,
                                 double porcentaje, double color)
{
    if (!AlPreview())
        return PaginaImpresora().BarraPorcentaje(columna1, columna2, linea, cantidad, porcentaje, color);
    registro.reals[0] = porcentaje;
    registro.reals[1] = color;
    RegistraCeldas(ComandoPreview::BarraPorcentaje, columna1, columna2, linea, cantidad);
}

void TImpresora::LineaHorizontalGruesa(int32_t columna1, int32_t columna2, int32_t linea)
{
    if (!AlPreview())
        return PaginaImpresora().LineaHorizontalGruesa(columna1, columna2, linea);
    RegistraCeldas(ComandoPreview::LineaHorizontalGruesa, columna1, columna2, linea, registro.d);
}

void TImpresora::Colores(double pincel, double letra)
{
    if (!AlPreview())
        return PaginaImpresora().Colores(pincel, letra);
    RegistraReales(ComandoPreview::Colores, {pincel, letra});
}

void TImpresora::Subrayado(int32_t columna1, int32_t columna2, int32_t linea)
{
    if (!AlPreview())
        return PaginaImpresora().Subrayado(columna1, columna2, linea);
    RegistraCeldas(ComandoPreview::Subrayado, columna1, columna2, linea, registro.d);
}

void TImpresora::AreaEnCeldas(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    if (!AlPreview())
        return PaginaImpresora().AreaEnCeldas(columna1, linea1, columna2, linea2);
    RegistraCeldas(ComandoPreview::AreaEnCeldas, columna1, linea1, columna2, linea2);
}

void TImpresora::Ventana(double xmin, double ymin, double xmax, double ymax)
{
    if (!AlPreview())
        return PaginaImpresora().Ventana(xmin, ymin, xmax, ymax);
    RegistraReales(ComandoPreview::Ventana, {xmin, ymin, xmax, ymax});
}

void TImpresora::Orientacion(int32_t o)
{
    if (!AlPreview())
        return PaginaImpresora().Orientacion(o);
    registro.a = o;
    Registra(ComandoPreview::Orientacion);
}

void TImpresora::Linea(double x1, double y1, double x2, double y2)
{
    if (!AlPreview())
        return PaginaImpresora().Linea(x1, y1, x2, y2);
    RegistraReales(ComandoPreview::Linea, {x1, y1, x2, y2});
}

void TImpresora::FuenteMundo(double altura)
{
    if (!AlPreview())
        return PaginaImpresora().FuenteMundo(altura);
    RegistraReales(ComandoPreview::FuenteMundo, {altura});
}

void TImpresora::RestauraFuente()
{
    if (!AlPreview())
        return PaginaImpresora().RestauraFuente();
    Registra(ComandoPreview::RestauraFuente);
}

void TImpresora::TextoXY(const std::string& texto, double x, double y)
{
    if (!AlPreview())
        return PaginaImpresora().TextoXY(texto, x, y);
    registro.text = Recortado(texto);
    RegistraReales(ComandoPreview::TextoXY, {x, y});
}

void TImpresora::Rectangulo(double x1, double y1, double x2, double y2)
{
    if (!AlPreview())
        return PaginaImpresora().Rectangulo(x1, y1, x2, y2);
    RegistraReales(ComandoPreview::Rectangulo, {x1, y1, x2, y2});
}

void TImpresora::TextoXYDerecha(const std::string& texto, double x, double y)
{
    if (!AlPreview())
        return PaginaImpresora().TextoXYDerecha(texto, x, y);
    registro.text = Recortado(texto);
    RegistraReales(ComandoPreview::TextoXYDerecha, {x, y});
}

void TImpresora::TextoXYCentrado(const std::string& texto, double x, double y)
{
    if (!AlPreview())
        return PaginaImpresora().TextoXYCentrado(texto, x, y);
    registro.text = Recortado(texto);
    RegistraReales(ComandoPreview::TextoXYCentrado, {x, y});
}

void TImpresora::Cruz(int32_t mitad, double x, double y)
{
    if (!AlPreview())
        return PaginaImpresora().Cruz(mitad, x, y);
    registro.a = mitad;
    RegistraReales(ComandoPreview::Cruz, {x, y});
}

void TImpresora::AreaEnMm(double izquierda, double superior, double derecha, double inferior)
{
    if (!AlPreview())
        return PaginaImpresora().AreaEnMm(izquierda, superior, derecha, inferior);
    registro.text.clear();
    RegistraReales(ComandoPreview::AreaEnMm, {izquierda, superior, derecha, inferior});
}

void TImpresora::AnchoLapiz(int32_t ancho)
{
    if (!AlPreview())
        return PaginaImpresora().AnchoLapiz(ancho);
    registro.a = ancho;
    Registra(ComandoPreview::AnchoLapiz);
}

void TImpresora::ColorPincel(platform::TColor color)
{
    if (!AlPreview())
        return PaginaImpresora().ColorPincel(color);
    registro.color = int32_t(color);
    Registra(ComandoPreview::ColorPincel);
}

void TImpresora::Elipse(double x1, double y1, double x2, double y2)
{
    if (!AlPreview())
        return PaginaImpresora().Elipse(x1, y1, x2, y2);
    RegistraReales(ComandoPreview::Elipse, {x1, y1, x2, y2});
}

void TImpresora::ColorLapiz(platform::TColor color)
{
    if (!AlPreview())
        return PaginaImpresora().ColorLapiz(color);
    registro.color = int32_t(color);
    Registra(ComandoPreview::ColorLapiz);
}

void TImpresora::Cuadrilatero(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4)
{
    if (!AlPreview())
        return PaginaImpresora().Cuadrilatero(x1, y1, x2, y2, x3, y3, x4, y4);
    RegistraReales(ComandoPreview::Cuadrilatero, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TImpresora::Triangulo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!AlPreview())
        return PaginaImpresora().Triangulo(x1, y1, x2, y2, x3, y3);
    RegistraReales(ComandoPreview::Triangulo, {x1, y1, x2, y2, x3, y3});
}

void TImpresora::Arco(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    if (!AlPreview())
        return PaginaImpresora().Arco(x1, y1, x2, y2, x3, y3, x4, y4);
    RegistraReales(ComandoPreview::Arco, {x1, y1, x2, y2, x3, y3, x4, y4});
}

} // namespace frame
