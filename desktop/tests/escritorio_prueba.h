#pragma once

// What every program owes a desktop user, run on each program's example: the project dialogs open
// in the project's folder, child windows open normally sized inside the area whatever the others
// do, a stored window place that no longer fits is brought inside, arranging the windows never
// pushes the main window past the screen, and the status bar returns to the project's state once
// the mouse leaves a toolbar. A program's tests instantiate the suite with its `P` (as for
// ProgramaEn).

#include "desktop/tests/programa_prueba.h"
#include "desktop/tests/valores_tablas.h"
#include "output/dialogo_informe.h"
#include "platform/core/ini_file.h"
#include "platform/ui/qt_services.h"
#include "testdata/support/informe_lectura.h"
#include "testdata/support/qt_application.h"
#include "testdata/support/textos_ventana.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

namespace prueba {

// What a user reads in each window of a walk through a program: every text cut and every English
// word, by window; and the windows that were meant to open and did not.
class Revision {
public:
    std::map<std::string, std::vector<std::string>> hallazgos;

    void Revisa(const std::string& ventana, QWidget& w)
    {
        for (const std::string& c : testsupport::TextosCortados(w))
            hallazgos[ventana].push_back("cut: " + c);
        for (const std::string& e : testsupport::PalabrasInglesas(w))
            hallazgos[ventana].push_back("English: " + e);
        for (const std::string& t : testsupport::TitulosDeCampo(w))
            hallazgos[ventana].push_back("field's name as title: " + t);
        revisadas_.push_back(ventana);
    }

    // Runs `abre`, which shows a modal window; once it is the active modal window it is reviewed,
    // `dentro` runs on it (it may open further windows) and it is closed. A window that `abre` may
    // well not open (`segura` false) is no finding.
    void Modal(const std::string& ventana, const std::function<void()>& abre,
               const std::function<void(QWidget&)>& dentro = {}, bool segura = true)
    {
        QWidget* antes = QApplication::activeModalWidget();
        bool abierta = false;
        QTimer reloj;
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m == antes || abierta)
                return;
            abierta = true;
            reloj.stop();
            testsupport::AsientaVentana();
            Revisa(ventana, *m);
            if (dentro)
                dentro(*m);
            m->close();
        });
        reloj.start(5);
        abre();
        reloj.stop();
        if (!abierta && segura)
            hallazgos[ventana].push_back("did not open");
    }

    // The visible button of that text in a window (the first one), nullptr when none.
    static QAbstractButton* Boton(QWidget& w, const char* texto)
    {
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text() == platform::toQString(texto) && b->isVisibleTo(&w))
                return b;
        return nullptr;
    }
    // The window's modal child that a click on a button opens.
    void Pulsa(QWidget& w, const char* boton, const std::string& ventana,
               const std::function<void(QWidget&)>& dentro = {})
    {
        QAbstractButton* b = Boton(w, boton);
        if (!b) {
            hallazgos[ventana].push_back(std::string("no button ") + boton);
            return;
        }
        Modal(ventana, [b] { b->click(); }, dentro);
    }

    const std::vector<std::string>& Revisadas() const { return revisadas_; }

    // "window: finding" per finding, for the test's message.
    std::vector<std::string> Lista() const
    {
        std::vector<std::string> lista;
        for (const auto& [ventana, h] : hallazgos)
            for (const std::string& texto : h)
                lista.push_back(ventana + ": " + texto);
        return lista;
    }
    // The findings one to a line, all of them.
    std::string Lineas() const
    {
        std::string texto;
        for (const std::string& l : Lista())
            texto += l + "\n";
        return texto;
    }

private:
    std::vector<std::string> revisadas_;
};

// A number read back whose decimals show the noise of binary arithmetic: a run of four nines, or
// of four zeros between other digits (28.000001, where 28 was meant).
inline bool RuidoBinario(const std::string& celda)
{
    const std::size_t punto = celda.find('.');
    if (punto == std::string::npos || celda.find_first_not_of("-0123456789.") != std::string::npos)
        return false;
    const std::string enteros = celda.substr(0, punto);
    const std::string decimales = celda.substr(punto + 1);
    if (decimales.find("9999") != std::string::npos)
        return true;
    const std::size_t ceros = decimales.find("0000");
    if (ceros == std::string::npos)
        return false;
    const char* const cifras = "123456789";
    const bool antes = enteros.find_first_of(cifras) != std::string::npos
                       || decimales.substr(0, ceros).find_first_of(cifras) != std::string::npos;
    return antes && decimales.find_first_of(cifras, ceros) != std::string::npos;
}

template <class P> class Escritorio : public ProgramaEn<P> {
protected:
    using Base = ProgramaEn<P>;

    QMdiArea& Area() const { return *Base::Principal().Areas; }
    QRect Interior() const { return QRect(QPoint(0, 0), Area().viewport()->size()); }

    // The child window a main-window action opens, opened through the action.
    QMdiSubWindow* Abre(QAction* accion)
    {
        const auto antes = Area().subWindowList();
        accion->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow* v : Area().subWindowList())
            if (!antes.contains(v))
                return v;
        return nullptr;
    }
    // The program's design window: concrete where the program has it, else steel.
    QAction* Diseno() const { return Base::Principal().DiHor ? Base::Principal().DiHor : Base::Principal().ADimA; }

    // The window of a child an action opens, reviewed and closed again.
    void RevisaHija(Revision& r, QAction* accion, const std::function<void(QWidget&)>& dentro = {})
    {
        if (!accion || !accion->isEnabled())
            return;
        const std::string nombre = platform::fromQString(accion->text());
        QMdiSubWindow* v = Abre(accion);
        if (!v) {
            r.hallazgos[nombre].push_back("did not open");
            return;
        }
        QWidget& ventana = *v;
        testsupport::AsientaVentana();
        r.Revisa(nombre, ventana);
        if (dentro)
            dentro(ventana);
        accion->trigger();
        QApplication::processEvents();
    }

    // Every window and dialog of the program, each at the size it opens with, on its example
    // calculated and designed: what the user reads there.
    Revision RecorreVentanas()
    {
        Revision r;
        auto& p = Base::Principal();
        if (Base::programa->HaySplash())
            r.Revisa("splash", Base::programa->Splash());
        Base::Muestra();
        Base::Calcula();
        testsupport::AsientaVentana();
        r.Revisa("main window", p);
        r.Revisa("editor", *shared::FEdt);
        platform::ProgressBox& progreso = Base::programa->Progreso();
        progreso.Muestra("Imprimiendo ...");
        progreso.MuestraPaso("Imprimiendo Hoja Nro : 16");
        r.Revisa("progress", Base::programa->Progreso());
        progreso.Cierra();

        for (QAction* vista : {p.ENod, p.EBar, p.EApo, p.EMat, p.ESec, p.ECar, p.ECaN})
            RevisaHija(r, vista);
        RevisaHija(r, p.EGra, [&](QWidget& grafico) {
            // The animation is of the deformed shape, in the 3-D view where the program has one.
            for (QAction* a : grafico.findChildren<QAction*>())
                if (a->isCheckable() && !a->isChecked()
                    && (a->text() == QStringLiteral("&Deformada") || a->text() == QStringLiteral("3D")))
                    a->trigger();
            for (QAction* a : grafico.findChildren<QAction*>()) {
                if (a->text() == QString::fromUtf8("&Animación"))
                    r.Modal("animation", [a] { a->trigger(); });
                if (a->text() == QStringLiteral("Valores 3D"))
                    r.Modal("viewpoint", [a] { a->trigger(); });
            }
        });
        if (p.DiHor)
            RevisaHija(r, p.DiHor, [&](QWidget& hormigon) {
                r.Pulsa(hormigon, "&S", "section detail");
                r.Pulsa(hormigon, "&Dimensiones", "bar dimensions");
                r.Pulsa(hormigon, "Imprimir &Planillas", "schedules", [&](QWidget& planillas) {
                    r.Pulsa(planillas, "Archivos RUV", "detailing export");
                    r.Pulsa(planillas, "&Pantalla", "schedules preview");
                });
            });
        if (p.ADimA)
            RevisaHija(r, p.ADimA, [&](QWidget& acero) {
                r.Pulsa(acero, "Barra", "profile chooser");
                r.Pulsa(acero, "&Imprimir Planillas", "steel report", [&](QWidget& informe) {
                    r.Pulsa(informe, "&Pantalla", "steel report preview");
                });
            });
        r.Modal("report", [&] { p.AcImprimir->trigger(); }, [&](QWidget& informe) {
            r.Pulsa(informe, "Con&figurar Par\xE1metros", "print settings");
            r.Pulsa(informe, "Tipo de Letra", "font dialog");
            r.Pulsa(informe, "&Configurar", "printer dialog");
            r.Pulsa(informe, "&Pantalla", "preview");
        });
        r.Modal("animations viewer", [&] { p.AcVan->trigger(); });
        r.Modal("about", [&] { p.AcKTx->trigger(); });
        if (p.AcPer)
            r.Modal("profiles", [&] { p.AcPer->trigger(); }, [&](QWidget& perfiles) {
                r.Pulsa(perfiles, "&Agregar Perfil de otro Tipo", "profiles of other types");
            });
        if (p.EdBul)
            r.Modal("bolts", [&] { p.EdBul->trigger(); }, [&](QWidget& bulones) {
                // Deleting a bolt asks first: declined here.
                Base::mensajes.respuestas = {platform::IdCancel};
                if (QAbstractButton* borra = Revision::Boton(bulones, "-"))
                    borra->click();
            });

        // The editor's dialogs (the texts they add change the project: last but the projects').
        shared::TFEdt& editor = *shared::FEdt;
        for (QAction* a : {editor.AgUnidades, editor.AgMateriales, editor.AgSecciones, editor.AgSeccionesA,
                           editor.AgCargas, editor.AcOpciones})
            if (a)
                r.Modal("editor: " + platform::fromQString(a->text()), [a] { a->trigger(); });

        // The project dialogs, as the window system's dialog shows them, and what the new and
        // open commands show after them: the generator and the older-release converter.
        for (QAction* a : {p.AcAbrir, p.AcGuardar})
            a->trigger();
        std::ofstream(Base::proyectos / "VIEJO.TXT") << "1\n";
        Base::dialogos.respuestas = {platform::programPath(Base::proyectos / "NUEVO.KTX")};
        r.Modal("generator", [&] { p.AcNuevo->trigger(); });
        Base::dialogos.respuestas = {platform::programPath(Base::proyectos / "VIEJO.TXT")};
        r.Modal("older-release converter", [&] { p.AcAbrir->trigger(); });
        for (const platform::FileDialogRequest& pedido : Base::dialogos.pedidos) {
            QFileDialog dialogo;
            platform::SetUpFileDialog(dialogo, pedido);
            dialogo.show();
            r.Revisa("file dialog " + pedido.title, dialogo);
            dialogo.close();
        }
        // What the program asked or told in its message boxes meanwhile.
        std::vector<QString> mostrados;
        for (const auto& m : Base::mensajes.mostrados)
            mostrados.push_back(platform::toQString(m.texto));
        for (const std::string& e : testsupport::PalabrasInglesas(mostrados))
            r.hallazgos["message boxes"].push_back("English: " + e);
        return r;
    }

    // The report's worksheet of the calculated example with the options the program starts with,
    // written through the report dialog's button as the user writes it, as the spreadsheet
    // program reads it back: one CSV line per row.
    std::vector<std::string> HojaDelEjemplo()
    {
        Base::Muestra();
        Base::Calcula();
        Base::dialogos.respuestas = {platform::programPath(Base::proyectos / "HOJA.WK1")};
        Revision r;
        r.Modal("report", [&] { Base::Principal().AcImprimir->trigger(); }, [](QWidget& w) {
            if (auto* informe = dynamic_cast<shared::DialogoInforme*>(&w))
                informe->BtWk1->click();
        });
        EXPECT_EQ(r.Lista(), std::vector<std::string>{});
        return informetest::Csv(Base::proyectos, "HOJA");
    }

    void ExpectNormalInside(QMdiSubWindow* v) const
    {
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->isMaximized());
        EXPECT_TRUE(Interior().contains(v->geometry())) << v->windowTitle().toStdString();
        // A frame of its own: the title bar lies above the window's contents.
        EXPECT_GT(v->widget()->geometry().top(), 0) << v->windowTitle().toStdString();
    }
};

TYPED_TEST_SUITE_P(Escritorio);

// The dialogs get the project's folder in the core's naming, and the window system's dialog opens
// there: in the folder that holds the example.
TYPED_TEST_P(Escritorio, ProjectDialogsOpenInTheProjectsFolder)
{
    this->Muestra();
    for (QAction* a : {this->Principal().AcAbrir, this->Principal().AcNuevo, this->Principal().AcGuardar}) {
        SCOPED_TRACE(a->text().toStdString());
        a->trigger();
        ASSERT_FALSE(this->dialogos.pedidos.empty());
        QFileDialog dialogo;
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        platform::SetUpFileDialog(dialogo, this->dialogos.pedidos.back());
        EXPECT_EQ(std::filesystem::path(dialogo.directory().absolutePath().toStdString()), this->proyectos);
    }
}

// With the editor maximized, the drawing and the design windows open framed and inside the area.
TYPED_TEST_P(Escritorio, ChildWindowsOpenNormallySizedBesideAMaximizedOne)
{
    this->Muestra();
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    shared::FEdt->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(shared::FEdt->isMaximized());
    QMdiSubWindow* grafico = this->Abre(this->Principal().EGra);
    this->ExpectNormalInside(grafico);
    grafico->showMaximized();
    QApplication::processEvents();
    this->ExpectNormalInside(this->Abre(this->Diseno()));
    this->ExpectNormalInside(this->Abre(this->Principal().ENod));
}

// The main window opens maximized, and at the screen's size of its own: where no window manager
// maximizes it (the window at its own size), it does not open at the size of its contents.
TYPED_TEST_P(Escritorio, TheMainWindowOpensAtTheScreensSizeEvenWithoutAWindowManager)
{
    this->Muestra();
    auto& p = this->Principal();
    EXPECT_TRUE(p.isMaximized());
    const QRect pantalla = p.screen()->availableGeometry();
    p.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(p.size(), pantalla.size());
}

// The steel window opens as wide as its panel needs, as far as the area has room, also where it was
// left narrower: the panel scrolls only where the area is narrower than it.
TYPED_TEST_P(Escritorio, TheSteelWindowOpensAsWideAsItsPanelWhereTheAreaHasRoom)
{
    QAction* diseno = this->Principal().ADimA;
    if (!diseno)
        GTEST_SKIP() << "the program designs no steel";
    this->Muestra();
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    QMdiSubWindow* acero = this->Abre(diseno);
    ASSERT_NE(acero, nullptr);
    acero->setGeometry(QRect(acero->pos(), QSize(this->Interior().width() / 2, acero->height())));
    diseno->trigger();
    QApplication::processEvents();
    acero = this->Abre(diseno);
    ASSERT_NE(acero, nullptr);
    testsupport::AsientaVentana();
    const auto paneles = acero->findChildren<QScrollArea*>();
    ASSERT_EQ(paneles.size(), 1);
    const QScrollArea& panel = *paneles.front();
    const int necesita = panel.widget()->minimumSizeHint().width();
    EXPECT_TRUE(panel.viewport()->width() >= necesita || acero->width() == this->Interior().width())
        << "the panel needs " << necesita << " px and has " << panel.viewport()->width() << "; the window is "
        << acero->width() << " px wide in an area of " << this->Interior().width();
}

// A place stored on a larger screen (or damaged) is brought inside the area, and no window's
// toolbar or contents widens the main window: the drawing window can be narrowed to a third of
// the screen, and tiling or cascading everything leaves the main window on the screen.
TYPED_TEST_P(Escritorio, WindowsFitTheAreaAndTheAreaTheScreen)
{
    {
        platform::IniFile ini(shared::ArchivoIni());
        ASSERT_TRUE(ini.WriteInteger("GRA", "left", 3000));
        ASSERT_TRUE(ini.WriteInteger("GRA", "top", -200));
        ASSERT_TRUE(ini.WriteInteger("GRA", "width", 5000));
        ASSERT_TRUE(ini.WriteInteger("GRA", "height", 4000));
    }
    this->Muestra();
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    QMdiSubWindow* grafico = this->Abre(this->Principal().EGra);
    this->ExpectNormalInside(grafico);
    const QRect pantalla = this->Principal().screen()->availableGeometry();
    EXPECT_LT(grafico->minimumSizeHint().width(), pantalla.width() / 3);
    this->Abre(this->Diseno());
    this->Abre(this->Principal().ENod);
    const QSize tamano = this->Principal().size();
    for (QAction* arreglo : {this->Principal().WMos, this->Principal().WCas}) {
        arreglo->trigger();
        QApplication::processEvents();
        SCOPED_TRACE(arreglo->text().toStdString());
        EXPECT_EQ(this->Principal().size(), tamano);
        EXPECT_LE(this->Principal().minimumSizeHint().width(), pantalla.width());
        EXPECT_LE(this->Principal().minimumSizeHint().height(), pantalla.height());
        EXPECT_TRUE(this->Principal().rect().contains(this->Principal().statusBar()->geometry()));
    }
    // Cascaded, the drawing window keeps a size worth storing, no strip.
    EXPECT_GT(grafico->width(), this->Interior().width() / 3);
    EXPECT_GT(grafico->height(), this->Interior().height() / 3);
}

// A toolbar hint is a passing message: once the mouse leaves the toolbar the bar shows the
// project's name and state again.
TYPED_TEST_P(Escritorio, TheStatusBarReturnsToTheProjectOnceTheMouseLeavesTheToolbar)
{
    this->Muestra();
    QWidget* boton = this->Principal().TBIng->widgetForAction(this->Principal().CCal);
    ASSERT_NE(boton, nullptr);
    QTest::mouseMove(boton);
    QApplication::processEvents();
    EXPECT_EQ(this->Principal().statusBar()->currentMessage(), this->Principal().CCal->statusTip());
    // Into a corner of the area that no other window (the start-up picture) covers.
    QTest::mouseMove(&this->Area(), QPoint(4, this->Area().height() - 4));
    QApplication::processEvents();
    EXPECT_EQ(this->Principal().statusBar()->currentMessage(), QString());
    EXPECT_TRUE(this->Principal().Paneles[1]->isVisible());
    EXPECT_EQ(this->Principal().Paneles[0]->text().toStdString(), shared::NombreProyecto);
}

// Every window and dialog of the program at the size it opens with: no label, field value, button,
// column title or cell in sight is cut (a column may lie beyond a table's edge, but no edge cuts a
// text in sight), no column is titled with its field's bare name, and nothing is in English (a
// logical field shows no "True"); at the default font and at 125 %.
TYPED_TEST_P(Escritorio, EveryWindowShowsItsTextsWholeAndInSpanish)
{
    const Revision r = this->RecorreVentanas();
    EXPECT_GT(r.Revisadas().size(), 20u);
    EXPECT_EQ(r.Lista().size(), 0u) << r.Lineas();
}

// After F11, and after each design the program has, every data view and design window shows in
// its grids and edits the values its tables hold, rounded as the tables round them: nothing the
// tables did not take, nothing rounded otherwise. The concrete window is looked at in both views.
// What a design stored stays as it is when the user tabs through the design window's edits without
// typing, and when the design window is opened again: it shows the same values.
TYPED_TEST_P(Escritorio, EveryWindowShowsTheValuesItsTablesHold)
{
    this->Muestra();
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    auto& p = this->Principal();
    TablasLeidas tablas(this->programa->Datos(), TypeParam::Esquemas());
    std::vector<std::string> diferencias;
    const auto anota = [&](const std::vector<std::string>& nuevas) {
        diferencias.insert(diferencias.end(), nuevas.begin(), nuevas.end());
    };
    const auto registros = [&](QWidget& v) {
        return RegistrosDeLaVentana(v, tablas).value_or(std::vector<RegistroEnTabla>{});
    };
    // The window an action opens, held against its tables; in a design window also in view
    // `vista`, and after its edits are left unchanged. What its own table held then.
    const auto revisa = [&](QAction* accion, const char* vista = nullptr) -> std::vector<RegistroEnTabla> {
        QMdiSubWindow* v = this->Abre(accion);
        const std::string nombre = platform::fromQString(accion->text());
        if (!v) {
            diferencias.push_back(nombre + ": did not open");
            return {};
        }
        anota(DiferenciasConTablas(nombre, *v, tablas));
        if (vista) {
            if (QAbstractButton* b = Revision::Boton(*v, vista)) {
                b->click();
                QApplication::processEvents();
                anota(DiferenciasConTablas(nombre + " " + vista, *v, tablas));
            } else {
                diferencias.push_back(nombre + ": no button " + vista);
            }
        }
        const std::vector<RegistroEnTabla> guardados = registros(*v);
        DejaCadaEdicionSinCambios(*v);
        anota(DiferenciasConTablas(nombre + ", its edits left", *v, tablas));
        for (const std::string& c : Cambios(guardados, registros(*v)))
            diferencias.push_back(nombre + ", its edits left unchanged: " + c);
        accion->trigger();
        QApplication::processEvents();
        return guardados;
    };
    for (QAction* vista : {p.ENod, p.EBar, p.EApo, p.EMat, p.ESec, p.ECar, p.ECaN})
        if (vista)
            revisa(vista);
    int disenos = 0;
    const std::pair<QAction*, const char*> disenosDelPrograma[] = {{p.DiHor, "&3"}, {p.ADimA, nullptr}};
    for (const auto& [diseno, vista] : disenosDelPrograma) {
        if (!diseno)
            continue;
        ++disenos;
        const std::vector<RegistroEnTabla> disenado = revisa(diseno, vista);
        EXPECT_FALSE(disenado.empty()) << diseno->text().toStdString();
        // Opened again, the design window shows what the design stored.
        for (const std::string& c : Cambios(disenado, revisa(diseno, vista)))
            diferencias.push_back(platform::fromQString(diseno->text()) + ", opened again: " + c);
    }
    EXPECT_GE(disenos, 1);
    EXPECT_EQ(diferencias, std::vector<std::string>{});
}

// A result grid of the node and restriction views opens at its default size on the hypothesis and,
// beside it and wholly in sight, a value with its unit: the node and restriction indices the table
// keeps come after the values, never between the hypothesis and them.
TYPED_TEST_P(Escritorio, EveryResultGridShowsTheHypothesisThenAValueInSight)
{
    this->Muestra();
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    auto& p = this->Principal();
    std::vector<std::string> hallazgos;
    int grillas = 0;
    for (QAction* vista : {p.ENod, p.EApo}) {
        QMdiSubWindow* v = this->Abre(vista);
        ASSERT_NE(v, nullptr) << platform::fromQString(vista->text());
        for (const QTableView* t : v->findChildren<QTableView*>()) {
            const QHeaderView* h = t->horizontalHeader();
            std::vector<int> visibles;
            for (int visual = 0; visual < h->count(); ++visual)
                if (const int c = h->logicalIndex(visual); !t->isColumnHidden(c) && t->columnWidth(c) > 0)
                    visibles.push_back(c);
            const auto titulo = [&](int c) { return platform::fromQString(t->model()->headerData(c, Qt::Horizontal).toString()); };
            const bool deResultados = std::any_of(visibles.begin(), visibles.end(), [&](int c) { return titulo(c) == "Hip."; });
            if (!deResultados)
                continue;
            ++grillas;
            const std::string donde = platform::fromQString(vista->text()) + " " + platform::fromQString(t->objectName());
            if (visibles.size() < 2 || titulo(visibles[0]) != "Hip.") {
                hallazgos.push_back(donde + ": the first column is '" + (visibles.empty() ? "" : titulo(visibles[0])) + "'");
                continue;
            }
            const int valor = visibles[1];
            if (titulo(valor).find('[') == std::string::npos)
                hallazgos.push_back(donde + ": beside the hypothesis is '" + titulo(valor) + "'");
            else if (t->columnViewportPosition(valor) + t->columnWidth(valor) > t->viewport()->width())
                hallazgos.push_back(donde + ": '" + titulo(valor) + "' is not wholly in sight");
        }
        vista->trigger();
        QApplication::processEvents();
    }
    EXPECT_EQ(grillas, 2);
    EXPECT_EQ(hallazgos, std::vector<std::string>{});
}

TYPED_TEST_P(Escritorio, EveryWindowShowsItsTextsWholeAtALargerFont)
{
    const testsupport::EscalaFuente fuente(1.25);
    const Revision r = this->RecorreVentanas();
    EXPECT_EQ(r.Lista().size(), 0u) << r.Lineas();
}

// The report's worksheet of the example, read back by the spreadsheet program: the titles of the
// hypotheses in Spanish letters; no number with the noise of binary arithmetic among its decimals
// (0.00044999999 where the text and the tables hold 0.00045, -43.999999 for -44); and the sums of
// the reactions as their cells show them, the first line of them the sum of the reactions above it
// as the sheet shows them.
TYPED_TEST_P(Escritorio, TheWorksheetReadsBackAsTheReportShowsIt)
{
    using informetest::Celda;
    if (!informetest::HayHojaDeCalculo())
        GTEST_SKIP() << "no spreadsheet program to read the sheet back";
    const std::vector<std::string> filas = this->HojaDelEjemplo();
    ASSERT_GT(filas.size(), 50u) << "the spreadsheet program did not convert the sheet";
    std::vector<std::string> hallazgos;
    int hipotesis = 0;
    for (int f = 0; f < static_cast<int>(filas.size()); ++f) {
        const std::vector<std::string> celdas = informetest::Celdas(filas[static_cast<std::size_t>(f)]);
        for (std::size_t c = 0; c < celdas.size(); ++c) {
            const std::string& celda = celdas[c];
            const std::string donde = std::to_string(f) + ":" + std::to_string(c) + " ";
            if (celda.rfind("Hip", 0) == 0) {
                ++hipotesis;
                if (celda != "Hip\xF3tesis " + std::to_string(hipotesis))
                    hallazgos.push_back(donde + celda);
            }
            if (RuidoBinario(celda))
                hallazgos.push_back(donde + "noise " + celda);
        }
    }
    EXPECT_GT(hipotesis, 0) << informetest::Volcado(filas);
    const int restringidos = informetest::Fila(filas, {"", "Nodos Restringidos"});
    const int suma = informetest::Fila(filas, {"", "Suma"}, restringidos);
    ASSERT_GT(restringidos, 0) << informetest::Volcado(filas);
    ASSERT_GT(suma, restringidos + 2) << informetest::Volcado(filas);
    for (int columna = 3; columna <= 12; ++columna) {
        if (Celda(filas, suma - 1, columna).empty())
            continue;
        double reacciones = 0;
        for (int f = restringidos + 2; f < suma - 1; f += 4)
            reacciones += informetest::Numero(filas, f, columna);
        for (int f = suma - 1; f <= suma + 1; ++f)
            if (informetest::DecimalesCsv(Celda(filas, f, columna)) > 2)
                hallazgos.push_back("sum " + std::to_string(f) + ":" + std::to_string(columna) + " "
                                    + Celda(filas, f, columna));
        EXPECT_NEAR(informetest::Numero(filas, suma - 1, columna), std::round(reacciones * 100) / 100, 1e-9)
            << "column " << columna;
    }
    EXPECT_EQ(hallazgos, std::vector<std::string>{});
}

REGISTER_TYPED_TEST_SUITE_P(Escritorio, TheWorksheetReadsBackAsTheReportShowsIt, EveryWindowShowsItsTextsWholeAndInSpanish,
                            EveryResultGridShowsTheHypothesisThenAValueInSight,
                            EveryWindowShowsItsTextsWholeAtALargerFont, EveryWindowShowsTheValuesItsTablesHold,
                            ProjectDialogsOpenInTheProjectsFolder,
                            ChildWindowsOpenNormallySizedBesideAMaximizedOne,
                            TheMainWindowOpensAtTheScreensSizeEvenWithoutAWindowManager,
                            TheSteelWindowOpensAsWideAsItsPanelWhereTheAreaHasRoom,
                            WindowsFitTheAreaAndTheAreaTheScreen,
                            TheStatusBarReturnsToTheProjectOnceTheMouseLeavesTheToolbar);

} // namespace prueba
