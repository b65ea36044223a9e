/*
 * Creates, reads, replaces and resets record 1 of the print settings table, and derives the
 * report's heading and file names from texts. The functions that take the table work on its
 * current record, so a seek with the key comes before a delete or a replace, and CreaOpciones does
 * that seek for the reading and saving paths. A record travels as a generic row of named fields
 * until LeeOpcionesImpresion turns it into the typed options. The heading and file name helpers
 * don't touch the table.
 */
#include "output/opciones_impresion.h"

#include "platform/core/ui_services.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace shared {

namespace {

const char* const kClave = "1";

// Field names are built from the group number: group 3 fills u3l, u3f, u3g and the labels u3sl,
// u3sf, u3sg. Only the length label varies; force and angle are labelled "t" and "rad" whatever
// their factors.
void PonUnidades(Fila& f, int grupo, double l, double fuerza, double g, const char* sl)
{
    const std::string u = "u" + std::to_string(grupo);
    f.Pon(u + "l", l).Pon(u + "f", fuerza).Pon(u + "g", g);
    f.Pon(u + "sl", sl).Pon(u + "sf", "t").Pon(u + "sg", "rad");
}

UnidadesGrupo LeeUnidades(const Fila& f, int grupo)
{
    const std::string u = "u" + std::to_string(grupo);
    return {f.Num(u + "l"), f.Num(u + "f"), f.Num(u + "g"), f.Txt(u + "sl"), f.Txt(u + "sf"), f.Txt(u + "sg")};
}

// The heights the settings dialog validates are read by the same rule, also from a table another
// program wrote.
DibujoInforme LeeDibujo(const Fila& f, int n)
{
    const std::string d = std::to_string(n);
    const int32_t lineas = f.Ent("d" + d + "l");
    // Only drawings 1 and 2 go through the height rule: a stored 70 reads as 0 for them but stays
    // 70 for drawings 3 and 4.
    return {f.Log("di" + d), n <= 2 ? AlturaDibujo(lineas) : lineas, f.Ent("d" + d + "e")};
}

} // namespace

Fila OpcionesOriginales(const EsquemaTabla& esquema, const ProgramaInforme& programa)
{
    Fila f(esquema);
    f.Pon("nro", NroInformeProyecto).Pon("des", "General").Pon("ca1", "Proyecto : [Proyecto]");
    f.Pon("pi1", programa.pie).Pon("ho1", "Hoja Nro: ");
    f.Pon("mai", 20).Pon("mad", 10).Pon("mat", 15).Pon("mab", 10);
    for (const char* c : {"im1", "im2", "im3", "im4", "di1", "di2", "di3", "di4"})
        f.Pon(c, true);
    PonUnidades(f, 1, 1, 1, 1, "m");
    PonUnidades(f, 2, 1, 1, 1, "m");
    // Group 3 prints lengths in centimetres: 0.25 m times 100 gives 25.
    PonUnidades(f, 3, 100, 1, 1, "cm");
    PonUnidades(f, 4, 1, 1, 1, "m");
    PonUnidades(f, 5, 1, 1, 1, "m");
    for (const char* c : {"op1", "op2", "op3", "op4", "op5"})
        f.Pon(c, 1);
    f.Pon("cl1", "clBlue").Pon("d1e", 0).Pon("d1l", 0);
    f.Pon("clb", "clAqua").Pon("clo", "clBlack").Pon("d2e", 0).Pon("d2l", 0);
    f.Pon("fcd", 0.0).Pon("fcn", 0.0).Pon("fde", 200);
    f.Pon("d3e", 0).Pon("d3l", 0).Pon("d4e", 0).Pon("d4l", 0);
    for (const char* c : {"dmo", "dno", "dco", "dev"})
        f.Pon(c, true);
    f.Pon("fsm", 0.0).Pon("fsn", 0.0).Pon("fsc", 0.0).Pon("cls", "clRed");
    f.Pon("s11", false).Pon("e11", false).Pon("fma", false);
    return f;
}

// An existing record is left as it is, even if another program's defaults filled it; `programa`
// matters only when the record is missing.
bool CreaOpciones(TablaTrabajo& imp, const ProgramaInforme& programa)
{
    if (imp.Busca(kClave))
        return false;
    imp.Agrega(OpcionesOriginales(imp.Esquema(), programa));
    // The second seek puts the table on the appended record, which callers rely on when they
    // replace the current one.
    if (!imp.Busca(kClave))
        throw std::runtime_error("impre.dbf: record 1 not found after appending it");
    return true;
}

void RestauraOpciones(TablaTrabajo& imp, const ProgramaInforme& programa)
{
    // The old record must go first, or CreaOpciones would find it and keep its values.
    if (imp.Busca(kClave))
        imp.DataSet().Delete();
    CreaOpciones(imp, programa);
}

Fila RegistroOpciones(TablaTrabajo& imp, const ProgramaInforme& programa)
{
    CreaOpciones(imp, programa);
    // The dereference relies on CreaOpciones, which throws if the record can't be found after
    // appending.
    return *imp.Busca(kClave);
}

void GuardaOpciones(TablaTrabajo& imp, const Fila& fila)
{
    // Called for its seek: ReemplazaActual overwrites whichever record is current.
    CreaOpciones(imp);
    imp.ReemplazaActual(fila);
}

int32_t AlturaDibujo(int32_t lineas) { return lineas >= 10 && lineas <= 60 ? lineas : 0; }

// Changes only the row in memory; GuardaOpciones has to follow for the table to change.
void ValidaAlturas(Fila& fila)
{
    for (const char* c : {"d1l", "d2l"})
        fila.Pon(c, AlturaDibujo(fila.Ent(c)));
}

OpcionesImpresion LeeOpcionesImpresion(const Fila& f)
{
    OpcionesImpresion o;
    o.CA1 = f.Txt("ca1");
    o.PI1 = f.Txt("pi1");
    o.HO1 = f.Txt("ho1");
    o.MAI = f.Ent("mai");
    o.MAD = f.Ent("mad");
    o.MAT = f.Ent("mat");
    o.MAB = f.Ent("mab");
    o.IM1 = f.Log("im1");
    o.IM2 = f.Log("im2");
    o.IM3 = f.Log("im3");
    o.IM4 = f.Log("im4");
    o.D1 = LeeDibujo(f, 1);
    o.D2 = LeeDibujo(f, 2);
    o.D3 = LeeDibujo(f, 3);
    o.D4 = LeeDibujo(f, 4);
    o.U1 = LeeUnidades(f, 1);
    o.U2 = LeeUnidades(f, 2);
    o.U3 = LeeUnidades(f, 3);
    o.U4 = LeeUnidades(f, 4);
    o.U5 = LeeUnidades(f, 5);
    o.CL1 = f.Txt("cl1");
    o.CLB = f.Txt("clb");
    o.CLO = f.Txt("clo");
    o.CLS = f.Txt("cls");
    o.FCD = f.Num("fcd");
    o.FCN = f.Num("fcn");
    o.FDE = f.Ent("fde");
    o.DMO = f.Log("dmo");
    o.DCO = f.Log("dco");
    o.DNO = f.Log("dno");
    o.DEV = f.Log("dev");
    o.FSM = f.Num("fsm");
    o.FSN = f.Num("fsn");
    o.FSC = f.Num("fsc");
    o.S11 = f.Log("s11");
    o.E11 = f.Log("e11");
    o.FMA = f.Log("fma");
    return o;
}

double FactorGrados()
{
    // 180/pi is 57.2957795..., so the text holds 57.29578 and that rounded value is returned.
    const std::string texto = FormatoReal("7.5", 180.0 / std::numbers::pi);
    // from_chars doesn't skip leading blanks, so padding has to be stepped over first.
    const char* inicio = texto.data() + texto.find_first_not_of(' ');
    double valor = 0;
    std::from_chars(inicio, texto.data() + texto.size(), valor);
    return valor;
}

std::string TextoEncabezado(const std::string& ca1, const std::string& proyecto)
{
    std::string mayusculas = ca1;
    // Only the letters a to z are raised, so accented bytes pass through unchanged.
    std::transform(mayusculas.begin(), mayusculas.end(), mayusculas.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    if (mayusculas.find("[PROYECTO]") == std::string::npos)
        return ca1;
    // The brackets are searched from the start, not at the tag: "[A] [Proyecto]" with the name
    // "Nave" gives "Nave [Proyecto]". Both are found, since the tag itself holds them.
    const std::size_t abre = ca1.find('[');
    const std::size_t cierra = ca1.find(']');
    // A stray "]" ahead of the first "[" leaves no part to cut, and the heading stays as typed.
    if (cierra < abre)
        return ca1;
    return ca1.substr(0, abre) + proyecto + ca1.substr(cierra + 1);
}

std::string NombreSinExtension(const std::string& archivo)
{
    const std::size_t barra = archivo.find_last_of("\\/");
    const std::size_t nombre = barra == std::string::npos ? 0 : barra + 1;
    const std::size_t punto = archivo.rfind('.');
    // A dot before the name belongs to a folder: "obra.v2/informe" stays whole, while
    // "obra.v2/informe.wk1" loses ".wk1".
    if (punto == std::string::npos || punto < nombre)
        return archivo;
    return archivo.substr(0, punto);
}

std::optional<std::string> PideArchivoSalida(const std::string& titulo, const std::string& filtro,
                                             const std::string& extension)
{
    platform::FileDialogRequest pedido;
    pedido.title = titulo;
    pedido.filter = filtro;
    pedido.defaultExt = extension;
    // Folder and name are joined with no separator, so DirProyecto has to bring its own.
    pedido.fileName = DirProyecto + NombreProyecto + "." + extension;
    pedido.initialDir = DirProyecto;
    return platform::fileDialogService().save(pedido);
}

} // namespace shared
