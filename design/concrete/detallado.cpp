/*
 * Turns a designed concrete model into two parallel files of fixed-size binary records, with one
 * record in each per row of the table. GeneraArchivos walks the table twice in the same order,
 * first for the forces and then for the designs, so the position of a record is what pairs the
 * files. The record builders start from zeroed arrays and place six-byte reals and short texts at
 * computed offsets. A number that does not fit raises an exception, which leaves the walk before
 * either file is committed.
 */
#include "design/concrete/detallado.h"

#include "design/concrete/planillas.h"
#include "platform/core/output_file.h"
#include "structure/util/formatting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace shared {

namespace {

// Ten hypotheses of 11 stations of 6 bytes take 660 bytes per force.
constexpr std::size_t kN = 660, kQ = 1320, kLargo = 1980;
// The blocks touch: 2 bytes of user number, five rows of 77 bytes for each face (2 + 385 = 387,
// 387 + 385 = 772), four rows of shear (772 + 308 = 1080) and six reals up to 1116. Adding a row
// moves the offsets after it.
constexpr std::size_t kSup = 2, kInf = 387, kCorte = 772, kMedidas = 1080;
constexpr std::size_t kCeldaTexto = 7, kTexto = 6;

std::size_t Celda(std::size_t bloque, int fila, int estacion)
{
    // Stations count from 1 and rows from 0: row 3, station 2 of the bottom block is 387 + 231 + 7
    // = 625.
    return bloque + 77 * static_cast<std::size_t>(fila) + kCeldaTexto * static_cast<std::size_t>(estacion - 1);
}

template <std::size_t N> void PonReal(std::array<uint8_t, N>& r, std::size_t desde, double valor)
{
    const Real6 b = AReal6(valor);
    std::copy(b.begin(), b.end(), r.begin() + static_cast<std::ptrdiff_t>(desde));
}

void PonTexto(RegistroPla& r, std::size_t desde, const std::string& texto)
{
    const std::size_t n = std::min(texto.size(), kTexto);
    // The length byte comes first; longer texts are cut to six characters and shorter ones padded
    // with zeros.
    r[desde] = static_cast<uint8_t>(n);
    for (std::size_t i = 0; i < kTexto; ++i)
        r[desde + 1 + i] = i < n ? static_cast<uint8_t>(texto[i]) : 0;
}

void PonCara(RegistroPla& r, std::size_t bloque, int j, const CaraEstacion& c)
{
    PonTexto(r, Celda(bloque, 0, j), NumeroEnCelda(c.N));
    PonTexto(r, Celda(bloque, 1, j), NumeroEnCelda(c.M));
    PonTexto(r, Celda(bloque, 2, j), NumeroEnCelda(c.As));
    // A face that fails still shows its forces and area; just the bars give way to the mark.
    PonTexto(r, Celda(bloque, 3, j), c.Verifica ? TextoBarras(c.N1, c.D1) : "N.V.");
    PonTexto(r, Celda(bloque, 4, j), c.Verifica && c.N2 > 0 ? TextoBarras(c.N2, c.D2) : "");
}

void PonCorte(RegistroPla& r, int j, const CorteEstacion& c)
{
    PonTexto(r, Celda(kCorte, 0, j), NumeroEnCelda(c.Q));
    PonTexto(r, Celda(kCorte, 1, j), NumeroEnCelda(c.Fq));
    PonTexto(r, Celda(kCorte, 2, j), c.Verifica ? TextoBarras(c.Ramas, c.Diametro) : "N.V.");
    // The prefix uses two of the six characters, which leaves four for the number.
    PonTexto(r, Celda(kCorte, 3, j), c.Verifica ? "c/" + NumeroEnCelda(c.Separacion, kTexto - 2, 1) : "");
}

int BarraDe(const ModeloHormigon& m, int barra)
{
    if (barra < 1 || barra > m.NumBarras())
        throw std::out_of_range("design record of a bar the model does not have");
    return barra;
}

// One export file of fixed-size records, put in place only when the export completes.
class ArchivoRegistros {
public:
    explicit ArchivoRegistros(const std::string& nombre) { archivo_.Create(nombre); }
    template <std::size_t N> void Escribe(const std::array<uint8_t, N>& registro) { archivo_.Write(registro.data(), N); }
    void Vuelca() { archivo_.Flush(); }
    void Cierra() { archivo_.Commit(); }

private:
    platform::OutputFile archivo_;
};

} // namespace

ERealFueraDeRango::ERealFueraDeRango(double valor)
    : std::range_error("El valor " + FormatoDosDecimales(valor) + " no cabe en los archivos de detallado")
{
}

Real6 AReal6(double valor)
{
    Real6 r{};
    if (!std::isfinite(valor))
        throw ERealFueraDeRango(valor);
    const double a = std::fabs(valor);
    // From 2^-128 up the biased exponent is at least 1, so exponent 0 stays free to mean zero.
    if (a < std::ldexp(1.0, -128))
        return r;
    int e2 = 0;
    const double fraccion = std::frexp(a, &e2); // a = fraccion x 2^e2, fraccion in [0.5, 1)
    // 1 + f / 2^39 = 2 x fraccion: the 40 bits of the mantissa, the last one rounded, halves up.
    uint64_t mantisa = static_cast<uint64_t>(std::floor(std::ldexp(fraccion, 40) + 0.5));
    int exponente = e2 + 128;
    // Rounding can carry into a 41st bit; halving restores the range and the exponent takes the
    // carry. The upper limit is tested afterwards, so a value rounded up to 2^127 is refused too.
    if (mantisa == (uint64_t{1} << 40)) {
        mantisa >>= 1;
        ++exponente;
    }
    if (exponente > 255)
        throw ERealFueraDeRango(valor);
    // The leading bit is implied and dropped, leaving the top bit of the last byte for the sign.
    // For -2.5: fraction 0.625, exponent 130, f = 2^37, bytes 82 00 00 00 00 A0 in hexadecimal.
    const uint64_t f = mantisa - (uint64_t{1} << 39);
    r[0] = static_cast<uint8_t>(exponente);
    for (int i = 0; i < 5; ++i)
        r[static_cast<std::size_t>(1 + i)] = static_cast<uint8_t>(f >> (8 * i));
    if (valor < 0)
        r[5] |= 0x80;
    return r;
}

RegistroDat ArmaRegistroDat(const ModeloHormigon& m, int barra, double largo)
{
    RegistroDat r{};
    const int b = BarraDe(m, barra);
    // Hypotheses beyond the tenth are not exported.
    const int n = std::min(m.NumHipotesis(), HipotesisDat);
    for (int h = 1; h <= n; ++h)
        for (int j = 1; j <= EstacionesBarra; ++j) {
            // Hypothesis 2, station 3 gives 66 + 12 = 78: M at 78, N at 738, Q at 1398.
            const std::size_t k = 66 * static_cast<std::size_t>(h - 1) + 6 * static_cast<std::size_t>(j - 1);
            PonReal(r, k, m.Momento(h, b, j));
            PonReal(r, kN + k, m.Normal(h, b, j));
            PonReal(r, kQ + k, m.Corte(h, b, j));
        }
    PonReal(r, kLargo, largo);
    return r;
}

std::string NumeroEnCelda(double valor, std::size_t ancho, int decimales)
{
    for (int d = decimales; d >= 0; --d) {
        std::string t = FormatoReal("1." + std::to_string(d), valor);
        if (t.size() <= ancho)
            return t;
    }
    // Digits are dropped until the text fits: 12345678 in six characters ends as 1.23E7.
    for (int p = static_cast<int>(ancho); p >= 0; --p) {
        char buffer[64];
        const auto fin = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific, p).ptr;
        const std::string s(buffer, fin);
        const std::size_t e = s.find('e');
        int exponente = 0;
        // from_chars accepts a minus sign but no plus, so the plus is stepped over; reading the
        // exponent as a number also drops its leading zeros.
        std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponente);
        std::string t = s.substr(0, e) + "E" + std::to_string(exponente);
        if (t.size() <= ancho)
            return t;
    }
    return std::string(ancho, '*');
}

RegistroPla ArmaRegistroPla(TSecH& s, const Fila& dimh, const TDimensionadoHormigon& diseno)
{
    RegistroPla r{};
    const ModeloHormigon& m = diseno.Modelo();
    const int barra = BarraDe(m, dimh.Ent("barr"));
    // The model is indexed by "barr", while the record carries "desc", which must fit 16 signed
    // bits.
    const int desc = dimh.Ent("desc");
    if (desc < std::numeric_limits<int16_t>::min() || desc > std::numeric_limits<int16_t>::max())
        throw std::range_error("La barra " + std::to_string(desc) + " no cabe en los archivos de detallado");
    // Negative numbers go out in two's complement, low byte first: -2 is FE FF.
    const auto d16 = static_cast<uint16_t>(static_cast<int16_t>(desc));
    r[0] = static_cast<uint8_t>(d16 & 0xFF);
    r[1] = static_cast<uint8_t>(d16 >> 8);
    for (int j = 1; j <= EstacionesBarra; ++j) {
        const DisenoEstacion d = DisenaEstacion(s, dimh, m, diseno.Envolvente(barra, j));
        PonCara(r, kSup, j, d.Sup);
        PonCara(r, kInf, j, d.Inf);
        PonCorte(r, j, d.Corte);
    }
    const int medidas[] = {1, 2, 5, 6, 3, 4}; // b, d, h, Hp, b0, d0
    for (std::size_t i = 0; i < 6; ++i)
        PonReal(r, kMedidas + 6 * i, 100 * dimh.Num("par" + std::to_string(medidas[i])));
    return r;
}

void GeneraArchivos(TablaTrabajo& dimh, const TDimensionadoHormigon& diseno, const std::string& carpeta,
                    const std::string& nombre, const std::function<void(int barra)>& avance)
{
    std::string base = carpeta;
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    base += nombre;
    ArchivoRegistros dat(base + ".DAT");
    ArchivoRegistros pla(base + ".PLA");
    // Held for the rest of the function, because both loops move the table's current record.
    ControlesInactivos sinVistas(dimh);
    platform::TDataSet& ds = dimh.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const Fila f = dimh.Actual();
        dat.Escribe(ArmaRegistroDat(diseno.Modelo(), f.Ent("barr"), f.Num("long")));
    }
    TSecH seccion;
    // The second walk must keep the order of the first, or record k of the two files would
    // describe different bars.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const Fila f = dimh.Actual();
        if (avance)
            avance(f.Ent("barr"));
        pla.Escribe(ArmaRegistroPla(seccion, f, diseno));
    }
    // Both files whole on the disk before either replaces its old one: the pair stays a pair.
    dat.Vuelca();
    pla.Vuelca();
    dat.Cierra();
    pla.Cierra();
}

} // namespace shared
