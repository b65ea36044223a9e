#pragma once

// The data views of the three programs: read-only windows over the data module's tables (nodes,
// bars, restrictions, bar loads, materials, sections, node loads), each with one or two
// layout-keeping grids and a record navigator. Once the project is calculated they filter the
// result tables to the record under the cursor. What a program shows differently (the panel of
// the bar view, the reaction sums of the restriction view) comes with its DatosVistas.
//
// Each view has one global that is null while it is closed; the view clears it when it closes.
// While the main window closes all its children (`Cerrando`), no view refreshes.

#include "platform/ui/data_grid.h"
#include "platform/ui/data_navigator.h"
#include "structure/calc/corrida.h"
#include "structure/data/tabla.h"
#include "structure/util/project_context.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace shared {

// The tables the views show.
enum class TablaVista { NOD, DEN, BAR, SBN, APO, APOR, BACE, CAR, MAT, SEC, CANE };

// An edit of the bar view's panel: a field of the bar's material (MAT, found by MATE) or section
// (SEC, found by SECC) record, in a display picture.
struct EdicionBarra {
    std::string etiqueta;
    std::string unidad;
    TablaVista tabla;
    std::string campo;
    std::string formato;
};

// A kind of result of the bar view's result grid: its caption and the SBN flag that selects it.
struct ResultadoBarra {
    std::string caption;
    std::string bandera;
};

// The restriction view's sums of the reactions: three headers and three sums per hypothesis.
struct SumasReacciones {
    std::array<std::string, 3> columnas;
    std::vector<std::array<double, 3>> filas;
};

// The three sums of every hypothesis 1 .. n over the restrictions 1 .. m of the model:
// `aporte(h, r)` is what restriction r adds in hypothesis h.
template <class Modelo, class Aporte>
std::vector<std::array<double, 3>> SumaPorHipotesis(const Modelo& modelo, Aporte aporte)
{
    std::vector<std::array<double, 3>> filas;
    for (int h = 1; h <= modelo.NumHipotesis; ++h) {
        std::array<double, 3> suma{};
        for (int r = 1; r <= modelo.NumApoyos; ++r) {
            const std::array<double, 3> a = aporte(h, r);
            for (std::size_t k = 0; k < 3; ++k)
                suma[k] += a[k];
        }
        filas.push_back(suma);
    }
    return filas;
}

// The sums under the three headers `columnas`, with `aporte` as in SumaPorHipotesis.
template <class Modelo, class Aporte>
SumasReacciones SumasDeReacciones(const Modelo& modelo, std::array<std::string, 3> columnas, Aporte aporte)
{
    return {std::move(columnas), SumaPorHipotesis(modelo, aporte)};
}

// What the views read of a program's data module and model.
class DatosVistas {
public:
    virtual ~DatosVistas() = default;
    // The table; nullptr when the program has none.
    virtual TablaTrabajo* Tabla(TablaVista t) = 0;
    virtual int NumNodos() const = 0;
    virtual int NumBarras() const = 0;
    virtual int NumApoyos() const = 0;
    virtual int NumMateriales() const = 0;
    virtual int NumSecciones() const = 0;
    // Load states of the last check.
    virtual int NumEstados() const = 0;
    // Length of the bar at a position; 0 for a position out of the model.
    virtual double LongBarra(int barra) const = 0;
    // The sums of a calculated project with at least one restriction.
    virtual SumasReacciones Sumas() const = 0;
    // The bar view's panel edits (E first) and its kinds of results (none: no result grid).
    virtual const std::vector<EdicionBarra>& EdicionesBarra() const = 0;
    virtual const std::vector<ResultadoBarra>& ResultadosBarra() const = 0;
    // The records of SBN a bar's results lie in, when the data module knows them from the way it
    // wrote them.
    virtual std::optional<VentanaRegistros> RegistrosResultadosBarra(std::int64_t barra) = 0;
};

// The views' data of a program: its data module and model, read the same in the three programs,
// and what the program shows of its own (the bar panel's edits and kinds of results, the sums of
// the reactions). `Tablas` names the data module's tables as the views do (a program without bar
// results or bar loads lacks SBN, BACE, CAR).
template <class DM, class Modelo, class Tablas> class DatosVistasModelo : public DatosVistas {
public:
    using FuncionSumas = SumasReacciones (*)(const Modelo&);
    DatosVistasModelo(DM& dm, const Modelo& modelo, std::vector<EdicionBarra> ediciones,
                      std::vector<ResultadoBarra> resultados, FuncionSumas sumas)
        : dm_(dm), modelo_(modelo), ediciones_(std::move(ediciones)), resultados_(std::move(resultados)), sumas_(sumas)
    {
    }
    TablaTrabajo* Tabla(TablaVista t) override
    {
        switch (t) {
        case TablaVista::NOD: return &dm_.Tabla(Tablas::NOD);
        case TablaVista::DEN: return &dm_.Tabla(Tablas::DEN);
        case TablaVista::BAR: return &dm_.Tabla(Tablas::BAR);
        case TablaVista::APO: return &dm_.Tabla(Tablas::APO);
        case TablaVista::APOR: return &dm_.Tabla(Tablas::APOR);
        case TablaVista::MAT: return &dm_.Tabla(Tablas::MAT);
        case TablaVista::SEC: return &dm_.Tabla(Tablas::SEC);
        case TablaVista::CANE: return &dm_.Tabla(Tablas::CANE);
        case TablaVista::SBN:
            if constexpr (requires { Tablas::SBN; })
                return &dm_.Tabla(Tablas::SBN);
            return nullptr;
        case TablaVista::BACE:
            if constexpr (requires { Tablas::BACE; })
                return &dm_.Tabla(Tablas::BACE);
            return nullptr;
        case TablaVista::CAR:
            if constexpr (requires { Tablas::CAR; })
                return &dm_.Tabla(Tablas::CAR);
            return nullptr;
        }
        return nullptr;
    }
    int NumNodos() const override { return modelo_.NumNodos; }
    int NumBarras() const override { return modelo_.NumBarras; }
    int NumApoyos() const override { return modelo_.NumApoyos; }
    int NumMateriales() const override { return modelo_.Materiales.Num; }
    int NumSecciones() const override { return modelo_.Secciones.Num; }
    int NumEstados() const override { return modelo_.EstadoActual; }
    double LongBarra(int barra) const override
    {
        return barra >= 1 && barra <= modelo_.NumBarras ? modelo_.LongBarra(barra) : 0.0;
    }
    SumasReacciones Sumas() const override { return sumas_(modelo_); }
    const std::vector<EdicionBarra>& EdicionesBarra() const override { return ediciones_; }
    const std::vector<ResultadoBarra>& ResultadosBarra() const override { return resultados_; }
    std::optional<VentanaRegistros> RegistrosResultadosBarra(std::int64_t barra) override
    {
        if constexpr (requires { dm_.RegistrosSbnDeBarra(barra); })
            return dm_.RegistrosSbnDeBarra(barra);
        return std::nullopt;
    }

private:
    DM& dm_;
    const Modelo& modelo_;
    const std::vector<EdicionBarra> ediciones_;
    const std::vector<ResultadoBarra> resultados_;
    FuncionSumas sumas_;
};

// The views' data of a program whose bar panel shows the material's modulus E, as every program
// does, then `seccion` (the section's values), and whose result grid offers `resultados`.
template <class Tablas, class DM, class Modelo>
std::shared_ptr<DatosVistas> DatosDeVistasDe(DM& dm, const Modelo& modelo, std::vector<EdicionBarra> seccion,
                                             std::vector<ResultadoBarra> resultados,
                                             SumasReacciones (*sumas)(const Modelo&))
{
    seccion.insert(seccion.begin(), EdicionBarra{"E", "t/m2", TablaVista::MAT, "vale", "0."});
    return std::make_shared<DatosVistasModelo<DM, Modelo, Tablas>>(dm, modelo, std::move(seccion),
                                                                   std::move(resultados), sumas);
}

// What every view shares: the data it shows, its caption with the project state, its navigator,
// and its show, activate, deactivate and close handlers. A view inside an MDI area follows the
// area's activation; elsewhere the handlers are called by whoever holds it. A view is made from
// the program's DatosVistas, which the program gives as `DatosDeVistas(dm, modelo)`.
class TFVista : public QWidget {
    Q_OBJECT
public:
    TFVista(std::shared_ptr<DatosVistas> datos, const char* caption, QWidget* parent = nullptr);

    // Runs when the view closes, after it has cleared its global (the main window unchecks its
    // action there).
    std::function<void()> AlCerrar;

    virtual void MuestraTitulo() = 0;
    virtual void FormShow() = 0;
    virtual void FormActivate() = 0;
    virtual void FormDeactivate() {}
    virtual void FormClose() = 0;
    // After a calculation run rewrote the tables: the view shows them again as its activation
    // does, so that its result grid stands filtered on its record before the grid reads its rows.
    virtual void Refresca() { FormActivate(); }

    // Whether this view is the active window: the MDI area's current child, or, outside an MDI
    // area, any visible view.
    bool EsActiva() const;

    platform::TNavegador* Navegador;

protected:
    // Caption := title + the state's remark.
    void PoneTitulo(const std::string& titulo);
    TablaTrabajo& Tabla(TablaVista t) const;
    platform::TDataSet& Datos(TablaVista t) const { return Tabla(t).DataSet(); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    std::shared_ptr<DatosVistas> datos_;

private:
    void siguePrincipal();
    bool mostrada_ = false;
    bool activa_ = false;
    bool cerrada_ = false;
};

class TFNod : public TFVista {
    Q_OBJECT
public:
    explicit TFNod(std::shared_ptr<DatosVistas> datos, QWidget* parent = nullptr);
    ~TFNod() override;
    platform::TDBGridQMX *DBGNod, *DBGNodR;
    QLabel* LNn;

    void MuestraTitulo() override;
    void FiltraResultados();
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
};

// The bar view: its panel shows the current bar's length and the edits of its program; a program
// with kinds of results has a result grid filtered to the current bar and the chosen kind.
class TFBar : public TFVista {
    Q_OBJECT
public:
    explicit TFBar(std::shared_ptr<DatosVistas> datos, QWidget* parent = nullptr);
    ~TFBar() override;
    // DBGBarR and RGTipoR are null without kinds of results; Ej without a third edit.
    platform::TDBGridQMX *DBGBar, *DBGBarR = nullptr;
    QLabel *LBn, *LBnro, *LBl;
    QLineEdit *Ee = nullptr, *Ef = nullptr, *Ej = nullptr;
    QGroupBox* RGTipoR = nullptr;
    std::vector<QRadioButton*> ItemsTipoR;

    // The selected item of RGTipoR, -1 when none.
    int TipoR() const;
    void SeleccionaTipoR(int item);

    void MuestraTitulo() override;
    void FiltraResultados();
    void MuestraBarra();
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;

private:
    std::vector<QLineEdit*> ediciones_;
};

class TFApo : public TFVista {
    Q_OBJECT
public:
    explicit TFApo(std::shared_ptr<DatosVistas> datos, QWidget* parent = nullptr);
    ~TFApo() override;
    platform::TDBGridQMX *DBGApo, *DBGApoR;
    QLabel* LRn;
    QWidget* PanelR;
    QTableWidget* SGSum;

    void MuestraTitulo() override;
    void FiltraReacciones();
    void SumaReacciones();
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
};

class TFCar : public TFVista {
    Q_OBJECT
public:
    explicit TFCar(std::shared_ptr<DatosVistas> datos, QWidget* parent = nullptr);
    ~TFCar() override;
    platform::TDBGridQMX* DBGBac;
    QLabel *LBn, *LBl;
    QTabWidget* NBTipo;
    QLineEdit *E1q, *E1Ang, *E2q1, *E2q2, *E2l1, *E2l2, *E2Ang, *E3p, *E3l, *E3Ang, *E4m, *E4l, *E5i, *E5s;

    void MuestraTitulo() override;
    void MuestraCarga();
    void UbicaBarra(std::int32_t n);
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
};

class TFMat : public TFVista {
    Q_OBJECT
public:
    explicit TFMat(std::shared_ptr<DatosVistas> datos, QWidget* parent = nullptr);
    ~TFMat() override;
    platform::TDBGridQMX* DBGMat;
    QLabel* LMn;

    void MuestraTitulo() override;
    void FormShow() override;
    void FormActivate() override { MuestraTitulo(); }
    void FormClose() override;
};

class TFSec : public TFVista {
    Q_OBJECT
public:
    explicit TFSec(std::shared_ptr<DatosVistas> datos, QWidget* parent = nullptr);
    ~TFSec() override;
    platform::TDBGridQMX* DBGSec;
    QLabel* LSn;

    void MuestraTitulo() override;
    void FormShow() override;
    void FormActivate() override { MuestraTitulo(); }
    void FormClose() override;
};

class TFCan : public TFVista {
    Q_OBJECT
public:
    explicit TFCan(std::shared_ptr<DatosVistas> datos, QWidget* parent = nullptr);
    ~TFCan() override;
    platform::TDBGridQMX* DBGCaN;
    QLabel* LCanE;
    QComboBox* CBEstado;

    void MuestraTitulo() override;
    void FiltraEstado();
    void QuitaFiltro();
    void FormShow() override;
    void FormActivate() override { MuestraTitulo(); }
    void FormDeactivate() override;
    void FormClose() override;
    // Only the active view filters its table: while another window is active it shows every load.
    void Refresca() override;
};

extern TFNod* FNod;
extern TFBar* FBar;
extern TFApo* FApo;
extern TFCar* FCar;
extern TFMat* FMat;
extern TFSec* FSec;
extern TFCan* FCan;

// What the data module does for the open views: the result labels of DEN, SBN and APOR follow
// whether their view shows results, and a moved NOD, BAR, APO or BACE record refreshes its view
// when that view is the active window. A program's data module has the hooks of the tables it has.
void RefrescaNodo();
void RefrescaBarra();
void RefrescaApoyo();
void RefrescaCarga();
// A view shows results only while the project is calculated: a run writes its result rows before
// it is, and with the view open each row appended would otherwise be read back for a label that
// stays empty.
inline bool MuestraResultados(const TFVista* vista) { return vista != nullptr && EstadoProyecto >= EstadoCalculado; }
template <class DM> void EnlazaVistas(DM& dm)
{
    dm.ExisteFNod = [] { return MuestraResultados(FNod); };
    dm.ExisteFApo = [] { return MuestraResultados(FApo); };
    dm.DSNodDataChange = RefrescaNodo;
    dm.DsBarDataChange = RefrescaBarra;
    dm.DSApoDataChange = RefrescaApoyo;
    if constexpr (requires { dm.ExisteFBar; })
        dm.ExisteFBar = [] { return MuestraResultados(FBar); };
    if constexpr (requires { dm.DSBacDataChange; })
        dm.DSBacDataChange = RefrescaCarga;
}

// After a calculation run: every open view refreshes once (TFVista::Refresca); nothing while the
// main window closes its children.
void RefrescaVistas();

// The station headings of a bar of length L: "0.00m" at end i up to the full length, by tenths.
std::string TituloEstacion(double L, int k);

} // namespace shared
