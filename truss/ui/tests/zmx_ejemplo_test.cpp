// ZMX as installed: started as its main() starts it in an empty program folder, it writes the
// profile and bolts tables it ships, and the example tower is checked, calculated and designed in
// steel with bolts from the main window, every verdict passing; without bolted connections, or
// with one that fails, the steel window, the schedule and the worksheet tell every bar alike.

#include "desktop/tests/programa_prueba.h"
#include "output/impreso.h"
#include "output/tests/registros_preview.h"
#include "platform/ui/dataset_table_model.h"
#include "testdata/support/informe_lectura.h"
#include "testdata/support/qt_application.h"
#include "truss/data/zmx_esquemas.h"
#include "truss/ui/zmx_dima.h"
#include "truss/ui/zmx_pdim.h"
#include "truss/ui/zmx_programa.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

struct ZmxInstalado {
    using Programa = zmx::ProgramaZmx;
    static constexpr const char* Ejemplo = "TORRE.ZMX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return zmx::IniciaProgramaZmx(dir, argumentos);
    }
};

// The steel design of the example worked by hand, rule by rule, from what the text says and the
// tables the program ships: steel E = 2,100,000 and yield 2,400 kg/cm2 (2.1e7 and 24000 t/m2),
// norm 1 with end code 12, one bolted face, one shear plane, bolts of tau 1400 kg/cm2 (14000 t/m2)
// between 10 and 25 mm in holes 2 mm wider, steel factors 1.5, 1.5 and 1.2; the bearing stress of
// norm 1 is 1.5 x 24000 = 36000 t/m2. Section 1 (every bar) is to be chosen among the angles.
namespace torre {

constexpr double E = 2.1e7, SFL = 24000, TAUB = 14000, SAPL = 1.5 * SFL;
constexpr double DMI = 1.0, DMA = 2.5, HOLG = 0.2; // cm
constexpr double Factores[] = {1.5, 1.5, 1.2};

struct Angulo {
    int codigo;
    std::string desc;
    double f, jmax, jmin, jmed, t, b, gr, sdmi, sdma; // cm
};

struct Union {
    double d = 0; // cm
    int n = 0;
};

// The first diameter of the list, within both ranges (bounds excluded), whose bolts for the force
// fit in the lines of the bolted face: five a line. None (n = 0) when no diameter fits.
Union Bulones(double N, const Angulo& p, const std::vector<double>& lista, double tau = TAUB)
{
    for (double d : lista) {
        if (!(d > p.sdmi + 1e-8 && d > DMI + 1e-8 && d < p.sdma - 1e-8 && d < DMA - 1e-8))
            continue;
        const double corte = tau * std::numbers::pi * (d / 100) * (d / 100) / 4;
        const double aplastamiento = SAPL * (p.t / 100) * (d / 100);
        const int n = static_cast<int>(std::max(std::trunc(N / corte), std::trunc(N / aplastamiento))) + 1;
        const double h = d + HOLG;
        const int lineas = 1.25 * h > p.b - p.gr - 1.25 * h ? 1 : 2;
        if (n <= 5 * lineas)
            return {d, n};
    }
    return {};
}

// Net area (cm2) of one leg bolted by norm 1.
double AreaNeta(const Angulo& p, const Union& u)
{
    if (u.n == 0)
        return p.f;
    const double h = u.d + HOLG, t = p.t, g = p.b - p.gr - 1.25 * h;
    if (1.25 * h <= g) {
        const double s = g <= 2.5 * h ? std::sqrt(6.25 * h * h - g * g) : 0;
        return u.n >= 2 ? p.f - 2 * h * t + s * s * t / (4 * g) : p.f / 2 - h * t;
    }
    if (u.n >= 4)
        return 0.9 * (p.f - h * t);
    return u.n >= 2 ? 0.8 * (p.f - h * t) : p.f / 2 - h * t;
}

// The smaller of the compression and tension coefficients (at most 100); 0 when the slenderness
// is beyond the limit of end code 12.
double Coeficiente(const Angulo& p, double L, double L2, double NN, double NP, const Union& u)
{
    const double lr = std::max(L * 100 / std::sqrt(p.jmax / p.f), L2 * 100 / std::sqrt(p.jmin / p.f));
    if (lr > 225)
        return 0;
    const double klr = lr <= 120 ? 30 + 0.75 * lr : 28.6 + 0.762 * lr;
    const double cc = std::numbers::pi * std::sqrt(2 * E / SFL);
    const double fa = klr > cc ? std::numbers::pi * std::numbers::pi * E / (klr * klr) : (1 - 0.5 * (klr / cc) * (klr / cc)) * SFL;
    const double compresion = fa * p.f / 1e4, traccion = SFL * AreaNeta(p, u) / 1e4;
    const double c = std::fabs(NN) <= 1e-8 ? 100 : compresion / std::fabs(NN);
    const double t = NP <= 1e-8 ? 100 : traccion / NP;
    return std::min({c, t, 100.0});
}

// A bar of the tower: its ends by the text (A = 3 m, H = 4 m), its buckling factor and the
// largest compression and tension of the design hypotheses, each times its steel factor.
struct Barra {
    int nro;
    double L, L2, NN = 0, NP = 0;
};

std::vector<Barra> Barras(const zmx::TKantra& m)
{
    const double A = 3, H = 4;
    const double base[4][2] = {{0, 0}, {A, 0}, {A, A}, {0, A}};
    const double cabeza[4][2] = {{A / 4, A / 4}, {3 * A / 4, A / 4}, {3 * A / 4, 3 * A / 4}, {A / 4, 3 * A / 4}};
    auto largo = [](const double* p, double zp, const double* q, double zq) {
        return std::hypot(q[0] - p[0], q[1] - p[1], zq - zp);
    };
    std::vector<Barra> barras;
    for (int i = 0; i < 4; ++i)
        barras.push_back({i + 1, largo(base[i], 0, cabeza[i], H), 0});
    for (int i = 0; i < 4; ++i)
        barras.push_back({i + 5, largo(cabeza[i], H, cabeza[(i + 1) % 4], H), 0});
    for (int i = 0; i < 4; ++i)
        barras.push_back({i + 9, largo(base[i], 0, cabeza[(i + 1) % 4], H), 0});
    barras.push_back({13, largo(cabeza[0], H, cabeza[2], H), 0});
    for (Barra& b : barras) {
        b.L2 = b.nro == 13 ? b.L / 0.8 : b.L;
        const int k = m.BuscaBarra(static_cast<std::uint16_t>(b.nro));
        // The hypotheses of the largest and of the smallest force, a later one only when strictly so.
        double mayor = 0, menor = 0;
        int hMayor = 1, hMenor = 1;
        for (int h = 1; h <= 3; ++h) {
            const double N = m.ResBarra(h, k).N();
            if (N > mayor) {
                mayor = N;
                hMayor = h;
            }
            if (N < menor) {
                menor = N;
                hMenor = h;
            }
        }
        b.NN = menor * Factores[hMenor - 1];
        b.NP = mayor * Factores[hMayor - 1];
    }
    return barras;
}

// An angle passes a bar when its member's coefficient exceeds 1 and, where the project bolts its
// connections, bolts of the list carry the bar's force (the tension then acts on the net area).
bool Pasa(const Angulo& p, const Barra& b, const std::vector<double>& bulones, bool uniones = true)
{
    if (!uniones)
        return Coeficiente(p, b.L, b.L2, b.NN, b.NP, Union{}) > 1;
    const Union u = Bulones(std::max(std::fabs(b.NN), b.NP), p, bulones);
    return u.n > 0 && Coeficiente(p, b.L, b.L2, b.NN, b.NP, u) > 1;
}

// The angle of the section: each bar's lightest passing angle in order of area, the heaviest of
// them for all (the last of the list when a bar finds none).
const Angulo& PerfilDeLaSeccion(const std::vector<Angulo>& angulos, const std::vector<Barra>& barras,
                                const std::vector<double>& bulones, bool uniones = true)
{
    std::size_t lugar = 0;
    for (const Barra& b : barras) {
        std::size_t k = 0;
        while (k + 1 < angulos.size() && !Pasa(angulos[k], b, bulones, uniones))
            ++k;
        lugar = std::max(lugar, k);
    }
    return angulos[lugar];
}

} // namespace torre

class EjemploZmx : public prueba::ProgramaEn<ZmxInstalado> {
protected:
    platform::TDataSet& Dima() const { return programa->Datos().Tabla(zmx::TablaZmx::DIMA).DataSet(); }
    zmx::TKantra& Modelo() const { return *Principal().Calculo->Modelo; }
    // The bolts table and the equal angles (type 4) the program ships, the angles by area.
    std::vector<double> Bulones() const;
    std::vector<torre::Angulo> Angulos() const;
    // The current bar moved to by its number.
    void VeBarra(int nro) const;
};

std::vector<double> EjemploZmx::Bulones() const
{
    std::vector<double> bulones;
    programa->Datos().Tabla(zmx::TablaZmx::BUL).Recorre([&](const shared::Fila& f) { bulones.push_back(f.Num("diam")); });
    return bulones;
}

std::vector<torre::Angulo> EjemploZmx::Angulos() const
{
    std::vector<torre::Angulo> angulos;
    programa->Datos().Tabla(zmx::TablaZmx::ACE).Recorre([&](const shared::Fila& f) {
        if (f.Ent("grupo") == 4)
            angulos.push_back({static_cast<int>(f.Ent("nomb")), f.Txt("desc"), f.Num("f"), f.Num("jmax"), f.Num("jmin"),
                               f.Num("jmed"), f.Num("t"), f.Num("b"), f.Num("gr"), f.Num("sdmi"), f.Num("sdma")});
    });
    std::stable_sort(angulos.begin(), angulos.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
    return angulos;
}

void EjemploZmx::VeBarra(int nro) const
{
    platform::TDataSet& dima = Dima();
    dima.First();
    while (!dima.Eof() && dima.FieldByName("desc").AsInteger() != nro)
        dima.Next();
    ASSERT_FALSE(dima.Eof()) << nro;
}

TEST_F(EjemploZmx, TheTowerIsDesignedInSteelWithBoltsAndEveryBarPasses)
{
    for (const char* tabla : {"ACERO.DBF", "ACEROGN.NDX", "BULONES.DBF"})
        EXPECT_TRUE(std::filesystem::exists(dir.path() / tabla)) << tabla;
    Muestra();
    Calcula();
    zmx::TFMain& m = Principal();
    m.ADimA->trigger();
    ASSERT_NE(zmx::FDimA, nullptr) << Ultimo();
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 20);

    // The legs and diagonals share section 1, to be chosen among the equal angles (type 4): one
    // angle for all of them, each bar bolted with bolts of the table.
    platform::TDataSet& dima = programa->Datos().Tabla(zmx::TablaZmx::DIMA).DataSet();
    std::set<std::string> perfiles;
    int barras = 0;
    for (dima.First(); !dima.Eof(); dima.Next()) {
        ++barras;
        const int nro = static_cast<int>(dima.FieldByName("desc").AsInteger());
        EXPECT_EQ(dima.FieldByName("sg").AsInteger(), 4) << nro;
        EXPECT_GT(dima.FieldByName("sc").AsInteger(), 0) << nro;
        perfiles.insert(dima.FieldByName("cperf").AsString());
        EXPECT_TRUE(dima.FieldByName("vec").AsBoolean()) << nro;
        EXPECT_TRUE(dima.FieldByName("vet").AsBoolean()) << nro;
        EXPECT_TRUE(dima.FieldByName("veu").AsBoolean()) << nro;
        EXPECT_GT(dima.FieldByName("csmin").AsFloat(), 1) << nro;
        EXPECT_GT(dima.FieldByName("unbu").AsInteger(), 0) << nro;
        const double bulon = dima.FieldByName("udbu").AsFloat();
        EXPECT_TRUE(bulon == 1.2 || bulon == 1.6 || bulon == 2.0 || bulon == 2.2 || bulon == 2.4) << nro << " " << bulon;
    }
    EXPECT_EQ(barras, 13);
    ASSERT_EQ(perfiles.size(), 1u);
    EXPECT_EQ(perfiles.begin()->rfind("L ", 0), 0u) << *perfiles.begin();

    // The window shows the first bar's verdicts: compression, tension and connection pass.
    zmx::FDimA->IniciaVista();
    zmx::FDimA->MuestraActual();
    EXPECT_FALSE(zmx::FDimA->LErr->isVisibleTo(zmx::FDimA));
    for (const shared::Veredicto& v : zmx::FDimA->Veredictos) {
        EXPECT_TRUE(v.si->isVisibleTo(zmx::FDimA)) << v.campo;
        EXPECT_FALSE(v.no->isVisibleTo(zmx::FDimA)) << v.campo;
    }
    EXPECT_EQ(zmx::FDimA->DBText1->text().toStdString(), *perfiles.begin());
}

// Every example the program ships is designed here against its hand calculation.
TEST(EjemplosZmx, EveryShippedTrussExampleHasItsHandCalculation)
{
    std::set<std::string> ejemplos;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KTX_SOURCE_DIR) / "examples"))
        if (e.path().extension() == ".ZMX")
            ejemplos.insert(e.path().filename().string());
    EXPECT_EQ(ejemplos, std::set<std::string>{"TORRE.ZMX"});
}

// The tower designed from the main window: the section takes the angle the group rule gives
// (each bar's lightest passing angle, the heaviest of them for all), each bar's connection the
// bolts worked out above, and the coefficients are those of the hand calculation.
TEST_F(EjemploZmx, TheTowersDesignIsTheHandCalculations)
{
    Muestra();
    Calcula();
    Principal().ADimA->trigger();
    ASSERT_NE(zmx::FDimA, nullptr) << Ultimo();
    const zmx::TKantra& m = *Principal().Calculo->Modelo;
    EXPECT_DOUBLE_EQ(m.ParAcero.TAUB, torre::TAUB);

    const std::vector<double> bulones = Bulones();
    const std::vector<torre::Angulo> angulos = Angulos();
    ASSERT_GT(angulos.size(), 10u);
    const std::vector<torre::Barra> barras = torre::Barras(m);
    const torre::Angulo& perfil = torre::PerfilDeLaSeccion(angulos, barras, bulones);

    platform::TDataSet& dima = Dima();
    auto num = [&](const char* c) { return dima.FieldByName(c).AsFloat(); };
    std::vector<double> coeficientes;
    for (const torre::Barra& b : barras) {
        ASSERT_NO_FATAL_FAILURE(VeBarra(b.nro));
        EXPECT_NEAR(num("l"), b.L, 1e-4) << b.nro;
        EXPECT_NEAR(num("l2"), b.L2, 1e-4) << b.nro;
        EXPECT_NEAR(num("nn"), b.NN, 1e-4) << b.nro;
        EXPECT_NEAR(num("np"), b.NP, 1e-4) << b.nro;
        EXPECT_EQ(dima.FieldByName("sc").AsInteger(), perfil.codigo) << b.nro << " " << perfil.desc;
        // The check takes the forces as the table keeps them, to four decimals.
        const double NN = num("nn"), NP = num("np");
        const torre::Union u = torre::Bulones(std::max(std::fabs(NN), NP), perfil, bulones);
        ASSERT_GT(u.n, 0) << b.nro;
        EXPECT_EQ(dima.FieldByName("unbu").AsInteger(), u.n) << b.nro;
        EXPECT_NEAR(num("udbu"), u.d, 1e-9) << b.nro;
        EXPECT_TRUE(dima.FieldByName("veu").AsBoolean()) << b.nro;
        const double c = torre::Coeficiente(perfil, b.L, b.L2, NN, NP, u);
        coeficientes.push_back(c);
        EXPECT_NEAR(num("csmin"), c, 6e-4) << b.nro;
    }
    // Two bars read against figures: the bar that governs the section, a leg of 5.94 t in
    // compression, takes 4 bolts of 12 mm (14000 pi 0.012^2 / 4 = 1.5834 t each) and keeps a
    // coefficient of 3.07; the head's diagonal, 0.09 t, takes one bolt and the coefficient's cap.
    const auto gobierna = std::min_element(coeficientes.begin(), coeficientes.end());
    EXPECT_EQ(barras[static_cast<std::size_t>(gobierna - coeficientes.begin())].nro, 2);
    EXPECT_NEAR(*gobierna, 3.07, 0.005);
    EXPECT_EQ(coeficientes[12], 100);
    for (const int nro : {2, 13}) {
        const torre::Barra& b = barras[static_cast<std::size_t>(nro - 1)];
        const torre::Union u = torre::Bulones(std::max(std::fabs(b.NN), b.NP), perfil, bulones);
        EXPECT_EQ(u.d, 1.2) << nro;
        EXPECT_EQ(u.n, nro == 2 ? 4 : 1) << nro;
    }
}

// How the design tells a bar's connection, walked as the user walks it: F11, "&Acero", the steel
// window, and from its "&Imprimir Planillas" the schedule on the screen and the worksheet. The
// tower without its "Uniones" block bolts no connection, so each bar needs none and passes; the
// tower whose bar 1 is given a bolt stress of 100 t/m2 in the window has no bolt of the list that
// carries that bar's force (a 12 mm bolt carries 100 pi 0.012^2 / 4 = 0.0113 t), so that
// connection fails while its member, on the gross area, keeps its own coefficient. The window's
// rows and "UNIONES", the schedule's bold rows and the worksheet's coefficients must say of every
// bar what the hand calculation says; the schedule's group page lists the bar of the smallest
// coefficient and after it, bold, every other bar of the group whose connection fails.
struct CasoUniones {
    const char* caso;
    const char* texto;   // the project's text, from the source tree
    bool uniones;        // the project bolts its connections
    double tauBarra1;    // a bolt stress (t/m2) typed for bar 1 in the window; 0: none typed
    // The group page's rows as figures: bar 2, the leg of 5.94 t in compression, governs with
    // 3.07 either way; bar 1, the failing one, keeps its member's coefficient of 5.54.
    std::vector<std::string> grupo;
};

void PrintTo(const CasoUniones& c, std::ostream* os) { *os << c.caso; }

class UnionesZmx : public EjemploZmx, public ::testing::WithParamInterface<CasoUniones> {};

// A bar's row of the schedule as the print layer recorded it: its page and line, its label,
// whether it is bold, and its last cell, the safety coefficient.
struct FilaImpresa {
    int pagina = 0, linea = 0;
    std::string barra;
    bool negrita = false;
    std::string coeficiente;
};

std::vector<FilaImpresa> FilasImpresas()
{
    const std::vector<shared::TRegPreview> registros = informetest::RegistrosPreview();
    std::vector<FilaImpresa> filas;
    bool negrita = false;
    for (const shared::TRegPreview& r : registros) {
        if (r.command == shared::ComandoPreview::Negrita)
            negrita = true;
        else if (r.command == shared::ComandoPreview::Normal)
            negrita = false;
        else if (r.command == shared::ComandoPreview::Texto && r.text.find(" Barra Nro ") == 4)
            filas.push_back({r.page, r.b, r.text, negrita, {}});
    }
    for (FilaImpresa& f : filas) {
        int columna = 0;
        for (const shared::TRegPreview& r : registros)
            if (r.command == shared::ComandoPreview::Texto && r.page == f.pagina && r.b == f.linea && r.a > columna) {
                columna = r.a;
                f.coeficiente = r.text;
            }
    }
    return filas;
}

TEST_P(UnionesZmx, TheWindowTheScheduleAndTheWorksheetTellEveryBarsConnectionAlike)
{
    const CasoUniones c = GetParam();
    std::filesystem::copy_file(std::filesystem::path(KTX_SOURCE_DIR) / c.texto, proyectos / "TORRE.ZMX",
                               std::filesystem::copy_options::overwrite_existing);
    Muestra();
    Calcula();
    Principal().ADimA->trigger();
    ASSERT_NE(zmx::FDimA, nullptr) << Ultimo();
    zmx::TFDimA& w = *zmx::FDimA;
    EXPECT_EQ(Modelo().ParAcero.UTIP, c.uniones ? 1 : 0);
    if (c.tauBarra1 > 0) {
        ASSERT_NO_FATAL_FAILURE(VeBarra(1));
        w.ETaub->setText(QString::number(c.tauBarra1));
        w.DBEdit1Exit();
        ASSERT_DOUBLE_EQ(Dima().FieldByName("taub").AsFloat(), c.tauBarra1);
    }

    // The hand calculation: the section's angle, then each bar's bolts at its own stress and its
    // coefficient with the forces as the table keeps them.
    const std::vector<double> bulones = Bulones();
    const std::vector<torre::Angulo> angulos = Angulos();
    const std::vector<torre::Barra> barras = torre::Barras(Modelo());
    const torre::Angulo& perfil = torre::PerfilDeLaSeccion(angulos, barras, bulones, c.uniones);
    platform::TDataSet& dima = Dima();
    auto num = [&](const char* campo) { return dima.FieldByName(campo).AsFloat(); };
    std::vector<bool> falla;
    std::vector<double> coeficiente;
    for (const torre::Barra& b : barras) {
        ASSERT_NO_FATAL_FAILURE(VeBarra(b.nro));
        const double NN = num("nn"), NP = num("np");
        const double tau = b.nro == 1 && c.tauBarra1 > 0 ? c.tauBarra1 : torre::TAUB;
        const torre::Union u =
            c.uniones ? torre::Bulones(std::max(std::fabs(NN), NP), perfil, bulones, tau) : torre::Union{};
        falla.push_back(c.uniones && u.n == 0);
        coeficiente.push_back(torre::Coeficiente(perfil, b.L, b.L2, NN, NP, u));
        EXPECT_EQ(dima.FieldByName("sc").AsInteger(), perfil.codigo) << b.nro;
        EXPECT_EQ(dima.FieldByName("veu").AsBoolean(), !falla.back()) << b.nro;
        EXPECT_EQ(dima.FieldByName("unbu").AsInteger(), u.n) << b.nro;
        EXPECT_NEAR(num("csmin"), coeficiente.back(), 6e-4) << b.nro;
        ASSERT_GT(coeficiente.back(), 1) << b.nro << ": every member passes, only a connection fails";
    }

    // The window: a failing bar's number painted on yellow; its "UNIONES" red with the fail icon,
    // a passing one's green with the pass icon.
    std::vector<bool> pintada;
    std::vector<std::string> unionesDice;
    auto& grilla = *w.DBGDimA;
    auto& modelo = grilla.Modelo();
    const int columna = modelo.ColumnOfField(dima.FindField("desc"));
    for (std::size_t k = 0; k < barras.size(); ++k) {
        const QModelIndex celda = modelo.index(static_cast<int>(k), columna);
        grilla.scrollTo(celda);
        QCoreApplication::processEvents();
        const QRect r = grilla.visualRect(celda);
        ASSERT_FALSE(r.isEmpty()) << k;
        const QImage imagen = grilla.viewport()->grab().toImage();
        pintada.push_back(imagen.pixelColor(r.left() + 1, r.bottom() - 1) == QColor(255, 255, 0));
        ASSERT_NO_FATAL_FAILURE(VeBarra(barras[k].nro));
        w.MuestraActual();
        const shared::Veredicto& uniones = w.Veredictos[2];
        ASSERT_STREQ(uniones.campo, "veu");
        const std::string color = uniones.rotulo->styleSheet().toStdString();
        const bool si = uniones.si->isVisibleTo(&w), no = uniones.no->isVisibleTo(&w);
        unionesDice.push_back(color == "color: #008000;" && si && !no   ? "pasa"
                              : color == "color: #ff0000;" && no && !si ? "falla"
                                                                        : color);
    }

    // The schedule on the screen, both listings, and the worksheet, from the window's button.
    const std::filesystem::path hoja = proyectos / "UNIONES.WK1";
    bool vistaPrevia = false, planilla = false;
    prueba::RespondeModal<shared::TFImpreso>([&](shared::TFImpreso* v) {
        vistaPrevia = true;
        v->reject();
    });
    prueba::RespondeModal<zmx::TFPDim>([&](zmx::TFPDim* d) {
        planilla = d->CBV->isChecked() && d->CBC->isChecked() && d->DBCheckBox1->isChecked();
        d->Button2->click();
        dialogos.respuestas = {hoja.string()};
        d->BtWk1->click();
        d->Button1->click();
    });
    w.BtPlanilla->click();
    ASSERT_TRUE(planilla);
    ASSERT_TRUE(vistaPrevia);
    const std::vector<FilaImpresa> filas = FilasImpresas();
    ASSERT_GE(filas.size(), barras.size());
    const std::vector<std::string> celdas = informetest::Csv(proyectos, "UNIONES");
    ASSERT_GT(celdas.size(), 10 + barras.size()) << "the spreadsheet program did not convert the sheet";

    // Bar by bar, what each says against the hand calculation: the window's row and "UNIONES",
    // the schedule's row (bold when the bar fails) and the worksheet's coefficient (0 when it
    // fails, as it carries no bold type).
    auto dice = [](bool f) { return std::string(f ? "falla" : "pasa"); };
    for (std::size_t k = 0; k < barras.size(); ++k) {
        const int nro = barras[k].nro;
        const FilaImpresa& fila = filas[k];
        ASSERT_EQ(fila.barra, informetest::F("%4d Barra Nro %d", nro, nro));
        const double cs = std::stod(informetest::Celda(celdas, 11 + static_cast<int>(k), 22));
        const std::string e = dice(falla[k]);
        EXPECT_EQ(dice(pintada[k]) + " " + unionesDice[k] + " " + dice(fila.negrita) + " " + dice(cs == 0),
                  e + " " + e + " " + e + " " + e)
            << "bar " << nro << ": window row, UNIONES, schedule, worksheet";
        EXPECT_EQ(fila.coeficiente, informetest::F("%5.1f", coeficiente[k])) << nro;
        EXPECT_NEAR(cs, falla[k] ? 0 : coeficiente[k], 6e-4) << nro;
    }

    // The group page: the bar of the smallest coefficient, then, bold, each other failing bar.
    std::vector<std::string> esperadas;
    const std::size_t gobierna =
        static_cast<std::size_t>(std::min_element(coeficiente.begin(), coeficiente.end()) - coeficiente.begin());
    esperadas.push_back(informetest::F("%4d Barra Nro %d", barras[gobierna].nro, barras[gobierna].nro) + " " +
                        dice(falla[gobierna]) + " " + informetest::F("%5.1f", coeficiente[gobierna]));
    for (std::size_t k = 0; k < barras.size(); ++k)
        if (k != gobierna && falla[k])
            esperadas.push_back(informetest::F("%4d Barra Nro %d", barras[k].nro, barras[k].nro) + " falla " +
                                informetest::F("%5.1f", coeficiente[k]));
    std::vector<std::string> grupo;
    for (std::size_t k = barras.size(); k < filas.size(); ++k) {
        EXPECT_GT(filas[k].pagina, filas[barras.size() - 1].pagina) << "the group page starts a page of its own";
        grupo.push_back(filas[k].barra + " " + dice(filas[k].negrita) + " " + filas[k].coeficiente);
    }
    EXPECT_EQ(grupo, esperadas);
    EXPECT_EQ(grupo, c.grupo);
}

INSTANTIATE_TEST_SUITE_P(Casos, UnionesZmx,
    ::testing::Values(CasoUniones{"SinUniones", "testdata/zmx/TORRE_SIN_UNIONES.ZMX", false, 0,
                                  {"   2 Barra Nro 2 pasa   3.1"}},
                      CasoUniones{"TauDeCienEnLaBarra1", "examples/TORRE.ZMX", true, 100,
                                  {"   2 Barra Nro 2 pasa   3.1", "   1 Barra Nro 1 falla   5.5"}}),
    [](const ::testing::TestParamInfo<CasoUniones>& i) { return std::string(i.param.caso); });

} // namespace
