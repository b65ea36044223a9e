#include "design/steel/catalogo_perfiles.h"

#include "design/steel/geometria_seccion.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <map>
#include <sstream>

namespace shared {

namespace {

constexpr double kMmACm = 0.1;

// Properties in mm and mm2, mm3, mm4 as the builders compute them, then turned to cm.
struct Medidas {
    double f, jmax, jmin, jmed, wmax, wmin, wmed, t, b, gr, sdma, ys, yi;
};

PerfilCatalogo EnCentimetros(int grupo, std::string desc, const Medidas& m)
{
    const double c2 = kMmACm * kMmACm;
    const double c3 = c2 * kMmACm;
    const double c4 = c2 * c2;
    PerfilCatalogo p;
    p.grupo = grupo;
    p.desc = std::move(desc);
    p.f = m.f * c2;
    p.jmax = m.jmax * c4;
    p.jmin = m.jmin * c4;
    p.jmed = m.jmed * c4;
    p.wmax = m.wmax * c3;
    p.wmin = m.wmin * c3;
    p.wmed = m.wmed * c3;
    p.t = m.t * kMmACm;
    p.b = m.b * kMmACm;
    p.gr = m.gr * kMmACm;
    p.sdmi = kDiametroMinimoBulon;
    p.sdma = m.sdma * kMmACm;
    p.ys = m.ys * kMmACm;
    p.yi = m.yi * kMmACm;
    return p;
}

// Adds the root fillets and takes away the toe roundings at the corners of a sharp outline:
// `esRaiz` and `esPunta` tell a corner of either kind.
template <class EsRaiz, class EsPunta>
Momentos ConAcuerdos(const std::vector<Punto>& contorno, double r1, double r2, EsRaiz esRaiz, EsPunta esPunta)
{
    Momentos m = Poligono(contorno);
    const std::size_t n = contorno.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Punto p = contorno[i];
        const Punto antes = contorno[(i + n - 1) % n];
        const Punto despues = contorno[(i + 1) % n];
        if (r1 > 0 && esRaiz(p))
            m += Acuerdo(p, antes, despues, r1);
        if (r2 > 0 && esPunta(p))
            m -= Acuerdo(p, antes, despues, r2);
    }
    return m;
}

bool Igual(double a, double b) { return std::abs(a - b) < 1e-9; }

// An I section centred on the origin, flanges along x. A tapered flange is `tf` thick at `xRef`
// from the web's axis and thickens by `pendiente` per unit towards the web.
Medidas SeccionI(double h, double b, double tw, double tf, double r1, double r2, double pendiente, double w1,
    double d)
{
    const double xRef = b / 4;
    auto espesor = [&](double x) { return tf + pendiente * (xRef - x); };
    const double tWeb = espesor(tw / 2);
    const double tPunta = espesor(b / 2);
    const double y = h / 2;
    const double x = b / 2;
    const double a = tw / 2;
    const std::vector<Punto> contorno = {{-x, -y}, {x, -y}, {x, -y + tPunta}, {a, -y + tWeb}, {a, y - tWeb},
        {x, y - tPunta}, {x, y}, {-x, y}, {-x, y - tPunta}, {-a, y - tWeb}, {-a, -y + tWeb}, {-x, -y + tPunta}};
    const Propiedades p = PropiedadesDe(ConAcuerdos(
        contorno, r1, r2, [&](Punto q) { return Igual(std::abs(q.x), a); },
        [&](Punto q) { return Igual(std::abs(q.x), x) && !Igual(std::abs(q.y), y); }));
    return {p.area, p.iy, p.iz, p.iz, p.iy / y, p.iz / x, p.iz / x, tf, b, (b - w1) / 2, d, y, y};
}

// A channel with the back of its web on x = 0 and its flanges towards +x; `xRef` is where the
// flange is `tf` thick.
Medidas Canal(double h, double b, double tw, double tf, double r1, double r2, double pendiente, double xRef,
    double w1, double d)
{
    auto espesor = [&](double x) { return tf + pendiente * (xRef - x); };
    const double tWeb = espesor(tw);
    const double tPunta = espesor(b);
    const double y = h / 2;
    const std::vector<Punto> contorno = {
        {0, -y}, {b, -y}, {b, -y + tPunta}, {tw, -y + tWeb}, {tw, y - tWeb}, {b, y - tPunta}, {b, y}, {0, y}};
    const Propiedades p = PropiedadesDe(ConAcuerdos(
        contorno, r1, r2, [&](Punto q) { return Igual(q.x, tw); },
        [&](Punto q) { return Igual(q.x, b) && !Igual(std::abs(q.y), y); }));
    const double e = p.centroide.x;
    const double wz = p.iz / std::max(e, b - e);
    return {p.area, p.iy, p.iz, p.iz, p.iy / y, wz, wz, tf, b, w1, d, y, y};
}

// An equal angle with its heel at the origin and its legs along +x and +y. Its principal axes run
// along and across the line of symmetry; the major-axis fibres are the leg tips.
Medidas Angulo(double a, double t, double r1, double r2, double w1, double d)
{
    const std::vector<Punto> contorno = {{0, 0}, {a, 0}, {a, t}, {t, t}, {t, a}, {0, a}};
    const Propiedades p = PropiedadesDe(ConAcuerdos(
        contorno, r1, r2, [&](Punto q) { return Igual(q.x, t) && Igual(q.y, t); },
        [&](Punto q) { return (Igual(q.x, a) && Igual(q.y, t)) || (Igual(q.x, t) && Igual(q.y, a)); }));
    const double e = p.centroide.x;
    const double raiz2 = std::sqrt(2.0);
    // Across the line of symmetry the heel or the rounded toe lies farthest from the centroid.
    const double alTalon = e * raiz2;
    const double alaPunta = (a + t - (2 - raiz2) * r2 - 2 * e) / raiz2;
    const double v = std::max(alTalon, alaPunta);
    const double u = a / raiz2;
    return {p.area, p.imax, p.imin, p.iz, p.imax / u, p.imin / v, p.iz / (a - e), t, a, w1, d, u, u};
}

std::string Numero(double v)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << v;
    return s.str();
}

std::vector<double> Numeros(std::istringstream& linea, std::size_t cuantos, const std::string& texto)
{
    std::vector<double> v;
    double x = 0;
    while (linea >> x)
        v.push_back(x);
    if (!linea.eof() || v.size() != cuantos)
        throw ECatalogoPerfiles("Cat\xE1logo de perfiles: la l\xEDnea \"" + texto + "\" debe tener "
            + std::to_string(cuantos) + " medidas");
    for (double m : v)
        if (!(m > 0))
            throw ECatalogoPerfiles("Cat\xE1logo de perfiles: medida no positiva en \"" + texto + "\"");
    return v;
}

PerfilCatalogo LeePerfil(const std::string& serie, std::istringstream& linea, const std::string& texto)
{
    if (serie == "IPE") {
        const auto v = Numeros(linea, 7, texto);
        return EnCentimetros(GrupoIPE, "IPE " + Numero(v[0]), SeccionI(v[0], v[1], v[2], v[3], v[4], 0, 0, v[5], v[6]));
    }
    if (serie == "IPN") {
        const auto v = Numeros(linea, 8, texto);
        return EnCentimetros(
            GrupoIPN, "IPN " + Numero(v[0]), SeccionI(v[0], v[1], v[2], v[3], v[4], v[5], 0.14, v[6], v[7]));
    }
    if (serie == "UPN") {
        const auto v = Numeros(linea, 9, texto);
        const double b = v[1];
        const double tw = v[2];
        // Where the sloped flange is measured follows its slope, as the series' tables give it.
        double xRef = 0;
        if (Igual(v[6], 8))
            xRef = b / 2;
        else if (Igual(v[6], 5))
            xRef = tw + (b - tw) / 2;
        else
            throw ECatalogoPerfiles("Cat\xE1logo de perfiles: pendiente de ala desconocida en \"" + texto + "\"");
        return EnCentimetros(GrupoUPN, "UPN " + Numero(v[0]),
            Canal(v[0], b, tw, v[3], v[4], v[5], v[6] / 100, xRef, v[7], v[8]));
    }
    if (serie == "L") {
        const auto v = Numeros(linea, 6, texto);
        const std::string a = Numero(v[0]);
        return EnCentimetros(
            GrupoL, "L " + a + "x" + a + "x" + Numero(v[1]), Angulo(v[0], v[1], v[2], v[3], v[4], v[5]));
    }
    throw ECatalogoPerfiles("Cat\xE1logo de perfiles: serie desconocida en \"" + texto + "\"");
}

} // namespace

std::vector<PerfilCatalogo> LeeCatalogo(std::string_view texto)
{
    std::vector<PerfilCatalogo> perfiles;
    std::map<int, int> ultimoCodigo;
    std::istringstream entrada{std::string(texto)};
    std::string renglon;
    while (std::getline(entrada, renglon)) {
        if (!renglon.empty() && renglon.back() == '\r')
            renglon.pop_back();
        std::istringstream linea(renglon);
        linea.imbue(std::locale::classic());
        std::string serie;
        if (!(linea >> serie) || serie.front() == '#')
            continue;
        PerfilCatalogo p = LeePerfil(serie, linea, renglon);
        p.nomb = ++ultimoCodigo[p.grupo];
        perfiles.push_back(std::move(p));
    }
    // The tables keep the profiles in the order of their index: group, then code.
    std::stable_sort(perfiles.begin(), perfiles.end(),
        [](const PerfilCatalogo& a, const PerfilCatalogo& b) { return a.grupo < b.grupo; });
    return perfiles;
}

const std::vector<PerfilCatalogo>& CatalogoPerfiles()
{
    static const std::vector<PerfilCatalogo> catalogo = LeeCatalogo(TextoCatalogoPerfiles());
    return catalogo;
}

} // namespace shared
