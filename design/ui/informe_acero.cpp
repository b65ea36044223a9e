#include "design/ui/informe_acero.h"

#include "design/steel/eleccion_perfiles.h"
#include "frame/util/formatting.h"
#include "frame/util/project_context.h"
#include "output/opciones_impresion.h"
#include "output/wk1_writer.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "platform/core/printer.h"

#include <cmath>
#include <stdexcept>

namespace frame {

namespace {

class PlanillaAbierta {
public:
    explicit PlanillaAbierta(const std::string& archivo) { Wk1Abre(archivo); }
    ~PlanillaAbierta() { Wk1Cierra(); }
    PlanillaAbierta(const PlanillaAbierta&) = delete;
    PlanillaAbierta& operator=(const PlanillaAbierta&) = delete;
};

std::string parte(const std::string& s, int32_t largo)
{
    return largo <= 0 ? std::string() : s.substr(0, static_cast<std::size_t>(largo));
}

} // namespace

PlantillaTabla MascaraColumnas(const std::array<std::string, 4>& filas)
{
    PlantillaTabla t;
    t.filas = filas;
    t.p.push_back(0);
    const std::string& mascara = filas[3];
    for (std::size_t i = 0; i < mascara.size(); ++i)
        if (mascara[i] == '!')
            t.p.push_back(static_cast<int32_t>(i + 1));
    t.formatos.assign(t.p.size(), "");
    for (int k = 1; k < t.Cuenta(); ++k)
        t.formatos[static_cast<std::size_t>(k)] = MascaraAFormato(
            mascara.substr(static_cast<std::size_t>(t.p[k]), static_cast<std::size_t>(t.p[k + 1] - t.p[k] - 1)));
    return t;
}

PlantillaTabla PlantillaAnchada(const std::array<std::string, 4>& filas, int32_t columnas)
{
    PlantillaTabla t = MascaraColumnas(filas);
    const int32_t n = columnas - t.p[static_cast<std::size_t>(t.Cuenta())];
    if (n <= 0)
        return t;
    std::array<std::string, 4> anchas = t.filas;
    for (std::string& f : anchas)
        f.insert(static_cast<std::size_t>(t.p[2]), static_cast<std::size_t>(n), ' ');
    return MascaraColumnas(anchas);
}

Fila RegistroInforme(TablaTrabajo& imp, const Fila& originales)
{
    const std::string clave = std::to_string(originales.Ent("nro"));
    if (std::optional<Fila> f = imp.Busca(clave))
        return *f;
    imp.Agrega(originales);
    std::optional<Fila> f = imp.Busca(clave);
    if (!f)
        throw std::runtime_error("impre.dbf: record " + clave + " not found after appending it");
    return *f;
}

InformeTablaAcero::InformeTablaAcero(TImpresora& impresora, TablaTrabajo& dima, TablaTrabajo& imp)
    : TInforme(impresora), dima_(dima), imp_(imp)
{
}

platform::TDataSet& InformeTablaAcero::Dima() { return dima_.DataSet(); }

void InformeTablaAcero::PreparaImpresora()
{
    platform::TFont fuente;
    fuente.Name = "Courier New";
    fuente.Size = 7;
    Impresora.FijaFuente(fuente);
    platform::Printer().SetOrientation(platform::TPrinterOrientation::poLandscape);
    Impresora.CalculaMedidas();
}

// The one part of this report is its table of bars, by either choice.
void InformeTablaAcero::PreparaSecciones()
{
    SeccionGeometria = (TodasLasBarras || Determinantes) ? 1 : 0;
    SeccionCargas = SeccionDesplazamientos = SeccionSolicitaciones = 0;
}

void InformeTablaAcero::ImprimeSecciones()
{
    if (TodasLasBarras)
        imprimeTodas();
    if (Determinantes)
        imprimeDeterminantes();
}

void InformeTablaAcero::ImprimeAcero(uint8_t destino, uint8_t texto, const std::string& archivoTexto)
{
    PreparaRegistro();
    Imprime(destino, texto, LeeOpcionesImpresion(Registro()), archivoTexto);
    PreparaImpresora();
}

void InformeTablaAcero::cabeceraTabla()
{
    BloqueTitulo();
    L0_ = Linea + 2;
    t_ = PlantillaAnchada(Plantilla(), Impresora.NroColumnas());
    Impresora.Negrita();
    for (int k = 0; k < 3; ++k) {
        std::string fila = t_.filas[static_cast<std::size_t>(k)];
        for (char& ch : fila)
            if (ch == '!')
                ch = ' ';
        Impresora.Texto(t_.p[1], L0_ + k, fila);
    }
    Impresora.Normal();
    Linea = L0_ + 4;
}

void InformeTablaAcero::filaBarra()
{
    const int32_t r = Linea;
    const CeldasBarra c = Celdas();
    const auto& p = t_.p;
    if (Dima().FieldByName("csmin").AsFloat() < 1)
        Impresora.Negrita();
    Impresora.Texto(p[1] + 1, r, c.Barra + " " + parte(c.Descripcion, p[2] - 7));
    if (!c.Perfil) {
        Impresora.Texto(p[2] + 1, r, "ERROR");
    } else {
        Impresora.Texto(p[2] + 1, r, parte(c.PerfilTexto, p[3] - p[2] - 1));
        for (int k = 3; k < t_.Cuenta() && k < static_cast<int>(c.v.size()); ++k) {
            const CeldaAcero& celda = c.v[static_cast<std::size_t>(k)];
            const std::string& formato = celda.formato.empty() ? t_.formatos[static_cast<std::size_t>(k)] : celda.formato;
            Impresora.Texto(p[k] + 1, r,
                            celda.clase == CeldaAcero::Texto ? celda.texto : FormatoReal(formato, celda.valor));
        }
    }
    Impresora.Normal();
    Linea = r + 1;
}

void InformeTablaAcero::cierraTabla()
{
    const int32_t e = Linea;
    const auto& p = t_.p;
    const int n = t_.Cuenta();
    const ReglasTabla reglas = Reglas();
    for (int32_t l : {L0_ - 1, L0_ + 3, e})
        Impresora.LineaHorizontalGruesa(p[1], p[n], l);
    Impresora.LineaVerticalGruesa(p[1], L0_ - 1, e);
    Impresora.LineaVerticalGruesa(p[n], L0_ - 1, e);
    for (int k : reglas.gruesas)
        Impresora.LineaVerticalGruesa(p[k], L0_ - 1, e);
    for (int k : reglas.finas)
        Impresora.LineaVertical(p[k], L0_ + 1, e);
    for (const auto& [desde, hasta] : reglas.tramos)
        Impresora.LineaHorizontal(p[desde], p[hasta], L0_ + 1);
    Linea = e - 1;
}

void InformeTablaAcero::antesDeFila()
{
    if (Impresora.NroLineas() - 8 < Linea) {
        cierraTabla();
        PiePagina();
        Encabezado();
        cabeceraTabla();
    }
}

void InformeTablaAcero::imprimeTodas()
{
    platform::TDataSet& d = Dima();
    d.First();
    Encabezado();
    cabeceraTabla();
    {
        SinControles sin(d);
        for (d.First(); !d.Eof(); d.Next()) {
            antesDeFila();
            filaBarra();
        }
    }
    if (!PieImpreso) {
        cierraTabla();
        PiePagina();
    }
}

// A section without bars prints nothing; of the bars with the smallest coefficient the first in
// table order is the section's row.
void InformeTablaAcero::imprimeDeterminantes()
{
    platform::TDataSet& d = Dima();
    d.First();
    Encabezado();
    cabeceraTabla();
    {
        SinControles sin(d);
        for (int s : SeccionesDeterminantes()) {
            double menor = 10000;
            for (d.First(); !d.Eof(); d.Next())
                if (d.FieldByName("bs").AsInteger() == s)
                    menor = std::min(menor, d.FieldByName("csmin").AsFloat());
            for (d.First(); !d.Eof(); d.Next())
                if (d.FieldByName("bs").AsInteger() == s && std::abs(d.FieldByName("csmin").AsFloat() - menor) < 1e-8) {
                    antesDeFila();
                    filaBarra();
                    break;
                }
        }
    }
    if (!PieImpreso) {
        cierraTabla();
        PiePagina();
    }
}

void InformeTablaAcero::GrabaPlanilla(const std::string& archivo)
{
    PreparaRegistro();
    Opciones = LeeOpcionesImpresion(Registro());
    Estado("Planilla de C\xE1lculo ..");
    platform::TDataSet& d = Dima();
    d.First();
    const PlantillaTabla t = MascaraColumnas(Plantilla());
    {
        PlanillaAbierta planilla(archivo);
        Wk1RotuloIzquierda(0, 1, TextoEncabezado(Opciones.CA1, NombreProyecto));
        TituloPlanilla();
        const uint16_t titulos = FilaTitulosPlanilla();
        for (int k = 1; k < t.Cuenta(); ++k) {
            const auto col = static_cast<uint16_t>(k);
            const auto desde = static_cast<std::size_t>(t.p[k]);
            const auto largo = static_cast<std::size_t>(t.p[k + 1] - t.p[k] - 1);
            Wk1AnchoColumna(col, static_cast<uint8_t>(t.p[k + 1] - t.p[k] + 1));
            Wk1RotuloIzquierda(col, static_cast<uint16_t>(titulos - 1), t.filas[1].substr(desde, largo));
            Wk1RotuloIzquierda(col, titulos, t.filas[2].substr(desde, largo));
        }
        GruposPlanilla(static_cast<uint16_t>(titulos - 2));
        uint16_t r = static_cast<uint16_t>(titulos + 1);
        {
            SinControles sin(d);
            for (d.First(); !d.Eof(); d.Next(), ++r) {
                const CeldasBarra c = Celdas();
                Wk1RotuloIzquierda(1, r, c.Barra + " " + c.Descripcion);
                if (!c.Perfil) {
                    Wk1RotuloIzquierda(2, r, "ERROR");
                    continue;
                }
                Wk1RotuloIzquierda(2, r, c.PerfilTexto);
                for (int k = 3; k < t.Cuenta() && k < static_cast<int>(c.v.size()); ++k) {
                    const CeldaAcero& celda = c.v[static_cast<std::size_t>(k)];
                    const auto col = static_cast<uint16_t>(k);
                    if (celda.clase == CeldaAcero::Texto)
                        Wk1RotuloIzquierda(col, r, celda.texto);
                    else if (celda.clase == CeldaAcero::Entero)
                        Wk1Entero(col, r, static_cast<int32_t>(std::nearbyint(celda.valor)));
                    else
                        Wk1Numero(col, r, celda.valor);
                }
            }
        }
        Wk1RotuloIzquierda(0, static_cast<uint16_t>(r + 3), Opciones.PI1);
    }
    Estado("");
}

} // namespace frame
