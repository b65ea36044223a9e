#include "desktop/tests/programa_fixture.h"

#include "frame/ui/ktx_plantillas.h"
#include "platform/core/ini_file.h"
#include "platform/ui/qt_text.h"
#include "testdata/support/qt_application.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QLabel>
#include <QMdiArea>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using prueba::LeeArchivo;
using prueba::ProgramaPrueba;

class EditorPrueba : public ProgramaPrueba {
protected:
    void SetUp() override
    {
        ProgramaPrueba::SetUp();
        Muestra();
        ASSERT_NE(ktx::FEdt, nullptr);
        ktx::FEdt->RTexto->setFocus();
    }

    // The colour the text control paints at a column of a line (0-based); none where it paints none.
    QColor Color(int linea, int columna) const
    {
        const QTextBlock b = Edt().RTexto->document()->findBlockByNumber(linea);
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (columna >= r.start && columna < r.start + r.length)
                return r.format.foreground().color();
        return QColor();
    }

    // The editor's options accepted with these colours for the text and the keywords, and for the
    // comments when given.
    void EligeColores(QColor texto, QColor estado, std::optional<QColor> comentario = std::nullopt)
    {
        prueba::Responde<ktx::TFEdtO>([=](ktx::TFEdtO* d) {
            d->FijaColor(d->ShTexto, texto);
            d->FijaColor(d->SHEstado, estado);
            if (comentario)
                d->FijaColor(d->SHCome, *comentario);
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        });
        Edt().AcOpciones->trigger();
    }
};

TEST_F(EditorPrueba, CtrlKeysRunTheEditorsActionsNotTheClipboard)
{
    QApplication::clipboard()->setText(QStringLiteral("PORTAPAPELES"));
    Texto(QStringLiteral("uno\ndos"), 2, 1);
    Ctrl(Qt::Key_N);
    EXPECT_EQ(Lineas(), (QStringList{"uno", "Nodos", "*  Nro  Coord-X  Coord-Y (Articulado_1/0)", "dos"}));
    Ctrl(Qt::Key_V);
    EXPECT_EQ(Lineas()[3], "Variables");
    Ctrl(Qt::Key_X);
    EXPECT_EQ(Lineas()[6], "Hipotesis.A");
    EXPECT_EQ(Lineas()[8], QStringLiteral("     2") + QString(57, QLatin1Char(' ')));
    EXPECT_EQ(Lineas().last(), "dos");
    EXPECT_FALSE(Edt().RTexto->toPlainText().contains("PORTAPAPELES"));
    EXPECT_EQ(QApplication::clipboard()->text(), "PORTAPAPELES");

    // Ctrl+C opens the load dialog.
    bool abierto = false;
    prueba::Responde<ktx::TFAgC>([&](ktx::TFAgC* d) {
        abierto = true;
        d->reject();
    });
    Ctrl(Qt::Key_C);
    EXPECT_TRUE(abierto);
}

// Every Ctrl key of the template actions, pressed inside the text control: the keyword line stands
// where the caret line was, and no letter reaches the text.
TEST_F(EditorPrueba, EveryTemplateKeyInsertsItsKeywordLine)
{
    const std::pair<Qt::Key, const char*> casos[] = {{Qt::Key_N, "Nodos"}, {Qt::Key_B, "Barras"},
        {Qt::Key_R, "Restricciones"}, {Qt::Key_I, "Asigna.S"}, {Qt::Key_E, "Estado"}, {Qt::Key_G, "Cargas.B"},
        {Qt::Key_O, "Cargas.N"}, {Qt::Key_H, "Hipotesis"}, {Qt::Key_U, "Calculo"}, {Qt::Key_D, "Sismo"},
        {Qt::Key_L, "Loop I 1 x"}, {Qt::Key_V, "Variables"}, {Qt::Key_X, "* Norma=1 -> DIN, Norma=2-> CIRSOC"}};
    for (const auto& [tecla, primera] : casos) {
        Texto(QStringLiteral("uno\ndos"), 2, 1);
        Ctrl(tecla);
        ASSERT_GE(Lineas().size(), 3) << primera;
        EXPECT_EQ(Lineas()[1].toStdString(), primera);
        EXPECT_EQ(Lineas().last(), "dos") << primera;
        EXPECT_EQ(Edt().Linea, Lineas().size()) << primera;
    }

    // Without the member design, which connects the steel profile window, Ctrl+F neither runs
    // anything nor types.
    Texto(QStringLiteral("uno"), 1, 1);
    Ctrl(Qt::Key_F);
    EXPECT_EQ(Lineas(), QStringList{"uno"});

    // Ctrl+K shows and hides the message pane.
    const bool visible = Edt().RHint->isVisible();
    Ctrl(Qt::Key_K);
    EXPECT_NE(Edt().RHint->isVisible(), visible);
    Ctrl(Qt::Key_K);
    EXPECT_EQ(Edt().RHint->isVisible(), visible);

    // Ctrl+M and Ctrl+S open the materials and sections dialogs.
    for (const Qt::Key tecla : {Qt::Key_M, Qt::Key_S}) {
        bool abierto = false;
        auto cierra = [&](QDialog* d) {
            abierto = true;
            d->reject();
        };
        if (tecla == Qt::Key_M)
            prueba::Responde<ktx::TFAgM>(cierra);
        else
            prueba::Responde<ktx::TFAgS>(cierra);
        Ctrl(tecla);
        EXPECT_TRUE(abierto) << tecla;
    }
}

// A project written from the templates alone (their keywords, comments and dialog lines), with only
// the data lines typed, checks without errors and calculates.
TEST_F(EditorPrueba, ATextMadeFromTheTemplatesChecksAndCalculates)
{
    Texto(QString(), 1, 1);
    auto escribe = [&](const QStringList& lineas) {
        for (const QString& l : lineas) {
            QTest::keyClicks(Edt().RTexto, l);
            QTest::keyClick(Edt().RTexto, Qt::Key_Return);
        }
    };
    auto dialogo = [](ktx::TFAgItems* d) {
        QTest::mouseClick(d->BtAgregar, Qt::LeftButton);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    };
    Ctrl(Qt::Key_V);
    escribe({"H 4"});
    Ctrl(Qt::Key_N);
    escribe({"1 0 0", "2 0 H", "3 6 H", "4 6 0"});
    Ctrl(Qt::Key_B);
    escribe({"1 1 2", "2 2 3", "3 3 4"});
    Ctrl(Qt::Key_R);
    escribe({"1 1 1 1", "4 1 1 1"});
    prueba::Responde<ktx::TFAgM>(dialogo);
    Ctrl(Qt::Key_M);
    prueba::Responde<ktx::TFAgS>(dialogo);
    Ctrl(Qt::Key_S);
    Edt().AgAsignaM->trigger();
    escribe({"1 3 1"});
    Ctrl(Qt::Key_I);
    escribe({"1 3 1"});
    prueba::Responde<ktx::TFAgC>(dialogo);
    Ctrl(Qt::Key_C);
    Ctrl(Qt::Key_E);
    escribe({"1"});
    Ctrl(Qt::Key_G);
    escribe({"2 1"});
    Ctrl(Qt::Key_O);
    escribe({"2 1 0 0"});
    Ctrl(Qt::Key_H);
    escribe({"1 1"});
    Ctrl(Qt::Key_U);
    EXPECT_TRUE(Lineas().contains("Materiales"));
    EXPECT_TRUE(Lineas().contains("Secciones"));
    EXPECT_TRUE(Lineas().contains("Cargas"));

    Ctrl(Qt::Key_A);
    EXPECT_EQ(shared::EstadoProyecto, 5) << Edt().RHint->TextoCompleto().toStdString();
    EXPECT_TRUE(Edt().RHint->TextoCompleto().contains("SIN ERRORES"));
    Principal().CCal->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(Paneles()[2], "4 Nodos   3 Barras");
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// The report of a check with errors: the lines in error in red, bold and underlined, the others
// plain black. The editor is saved as a picture for people to look at.
TEST_F(EditorPrueba, CheckWithErrorsMarksTheirReportLines)
{
    Texto(QStringLiteral("Nodos\n1 0 0\n2 0 4\n3 0 ?\nBarras\n1 1 2 // viga\n2 2 9"), 1, 1);
    shared::EstadoProyecto = 0;
    Ctrl(Qt::Key_A);
    EXPECT_EQ(shared::EstadoProyecto, 2);
    ASSERT_TRUE(Edt().RHint->isVisible());
    // The colour and the font the pane paints the report line about a text line in.
    struct Formato {
        QColor color;
        QFont fuente;
    };
    auto formato = [&](int linea) {
        char numero[16];
        std::snprintf(numero, sizeof numero, "%4d.", linea);
        const shared::PanelInforme& panel = *Edt().RHint;
        for (int m = 0; m < panel.NumLineas(); ++m)
            if (panel.Texto(m).startsWith(QLatin1String(numero)))
                return std::optional<Formato>(Formato{panel.ColorLinea(m), panel.FuenteLinea(m)});
        return std::optional<Formato>();
    };
    for (const int linea : {4, 7}) {
        const auto f = formato(linea);
        ASSERT_TRUE(f) << linea;
        EXPECT_EQ(f->color, QColor(Qt::red)) << linea;
        EXPECT_EQ(f->fuente.weight(), QFont::Bold) << linea;
        EXPECT_TRUE(f->fuente.underline()) << linea;
    }
    for (const int linea : {1, 2, 6}) {
        const auto f = formato(linea);
        ASSERT_TRUE(f) << linea;
        EXPECT_EQ(f->color, QColor(Qt::black)) << linea;
        EXPECT_NE(f->fuente.weight(), QFont::Bold) << linea;
        EXPECT_FALSE(f->fuente.underline()) << linea;
    }

    Edt().showNormal();
    Edt().setGeometry(0, 0, 900, 420);
    Edt().Sp->setSizes({450, 450});
    EXPECT_TRUE(Edt().grab().save(QStringLiteral(KTX_BINARY_DIR "/ktx_editor_errores.png")));
}

// The report of a long text is found by its errors: F8 goes from line to line in error, a
// double-click on a report line in error goes to its line; the pane keeps its width and its longer
// lines are read by scrolling it.
TEST_F(EditorPrueba, F8AndADoubleClickGoToTheLinesInError)
{
    Edt().showNormal();
    Edt().setGeometry(0, 0, 1000, 420);
    Texto(QStringLiteral("Nodos\n1 0 0\n2 0 4\n3 0 ?\nBarras\n1 1 2 // viga\n2 2 9"), 1, 1);
    shared::EstadoProyecto = 0;
    Ctrl(Qt::Key_A);
    ASSERT_EQ(shared::EstadoProyecto, 2);
    QApplication::processEvents();
    // The pane has the width the options give, and the rest of its lines is reached by scrolling.
    EXPECT_EQ(Edt().RHint->width(), 200);
    EXPECT_GT(Edt().RHint->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(Edt().RTexto->width(), Edt().width() / 3);
    // It opens at its first error.
    EXPECT_TRUE(Edt().RHint->Texto(Edt().RHint->LineaCursor()).startsWith(QLatin1String("   4.")));

    auto f8 = [&] {
        QTest::keyClick(Edt().RTexto, Qt::Key_F8);
        return Edt().Linea;
    };
    EXPECT_EQ(f8(), 4);
    EXPECT_EQ(Edt().Columna, 1);
    EXPECT_EQ(f8(), 7);
    EXPECT_TRUE(Edt().RHint->Seleccion().startsWith(QLatin1String("   7.")));
    EXPECT_EQ(f8(), 4); // from the top after the last
    EXPECT_EQ(Paneles()[1], "Corregido con Errores");

    auto dobleClic = [&](const char* numero) {
        const shared::PanelInforme& panel = *Edt().RHint;
        for (int m = 0; m < panel.NumLineas(); ++m)
            if (panel.Texto(m).startsWith(QLatin1String(numero))) {
                const QRect r = panel.RectLinea(m);
                QTest::mouseDClick(panel.viewport(), Qt::LeftButton, {}, QPoint(r.left(), r.center().y()) + QPoint(8, 0));
                return true;
            }
        return false;
    };
    ASSERT_TRUE(dobleClic("   7."));
    EXPECT_EQ(Edt().Linea, 7);
    ASSERT_TRUE(dobleClic("   2.")); // no error: the caret stays
    EXPECT_EQ(Edt().Linea, 7);

    // The pane keeps the width the options give; its longer lines are read by scrolling it.
    EXPECT_EQ(Edt().RHint->width(), 200);
    Principal().CierraTexto();
    platform::IniFile ini(dir.str() + "/KTX.INI");
    EXPECT_EQ(ini.ReadInteger("EDT", "Hintwidth", 0), 200);

    // A narrow window keeps the text readable: the pane takes no more than half of it.
    Principal().AbreTexto();
    Edt().showNormal();
    Edt().setGeometry(0, 0, 520, 400);
    Ctrl(Qt::Key_A);
    QApplication::processEvents();
    EXPECT_GE(Edt().RTexto->width(), 250 - Edt().Sp->handleWidth());

    // A text without errors leaves F8 to the main window, and the text unchanged.
    Texto(QStringLiteral("* nada"), 1, 1);
    Ctrl(Qt::Key_A);
    QTest::keyClick(Edt().RTexto, Qt::Key_F8);
    EXPECT_EQ(Lineas(), QStringList{"* nada"});
}

// What the message pane shows of a report: each line's text and the colour, weight and underline
// it is written in, the line the pane's caret is on and what it selects, and how far it is scrolled.
struct PanelMensajes {
    struct Linea {
        QString texto;
        QColor color;
        int peso;
        bool subrayada;
        bool operator==(const Linea&) const = default;
    };
    std::vector<Linea> lineas;
    int lineaCursor;
    QString seleccion;
    int desplazamiento;
    int ancho;
    int alcanceHorizontal;
    bool operator==(const PanelMensajes&) const = default;

    explicit PanelMensajes(const shared::PanelInforme& panel)
    {
        for (int m = 0; m < panel.NumLineas(); ++m) {
            const QFont f = panel.FuenteLinea(m);
            lineas.push_back({panel.Texto(m), panel.ColorLinea(m), f.weight(), f.underline()});
        }
        lineaCursor = panel.LineaCursor();
        seleccion = panel.Seleccion();
        desplazamiento = panel.verticalScrollBar()->value();
        ancho = panel.width();
        alcanceHorizontal = panel.horizontalScrollBar()->maximum();
    }
};

// A long report is not written again when a check finds what the last one found, and a report that
// changed reads as the report of a freshly opened editor does: the same lines in the same styles,
// opened at the same place.
TEST_F(EditorPrueba, TheMessagePaneShowsEachReportAsIfWrittenAnew)
{
    Edt().showNormal();
    Edt().setGeometry(0, 0, 900, 420);
    auto texto = [](int error1, int error2, int nodos) {
        QStringList t{QStringLiteral("Nodos")};
        for (int i = 1; i <= nodos; ++i)
            t << (i == error1 || i == error2 ? QStringLiteral("%1 0 ?").arg(i) : QStringLiteral("%1 0 %1").arg(i));
        return t.join(QLatin1Char('\n'));
    };
    auto comprueba = [&] {
        shared::EstadoProyecto = 0;
        Ctrl(Qt::Key_A);
        QApplication::processEvents();
        return PanelMensajes(*Edt().RHint);
    };
    // The same text checked by an editor opened on it.
    auto nuevo = [&] {
        Principal().CierraTexto();
        Principal().AbreTexto();
        Edt().showNormal();
        Edt().setGeometry(0, 0, 900, 420);
        Edt().RTexto->setFocus();
        return comprueba();
    };
    struct Caso {
        int error1, error2, nodos;
    };
    for (const Caso c : {Caso{45, 55, 60}, Caso{0, 0, 60}, Caso{0, 0, 60}, Caso{40, 55, 50}, Caso{40, 55, 50}}) {
        const QString t = texto(c.error1, c.error2, c.nodos);
        Texto(t);
        // Where the user left the pane: at an error, scrolled to the end.
        if (c.error1 > 0)
            QTest::keyClick(Edt().RTexto, Qt::Key_F8);
        Edt().RHint->verticalScrollBar()->setValue(Edt().RHint->verticalScrollBar()->maximum());
        const PanelMensajes visto = comprueba();
        ASSERT_GT(visto.lineas.size(), static_cast<std::size_t>(c.nodos)) << c.nodos;
        const PanelMensajes esperado = nuevo();
        EXPECT_TRUE(visto == esperado) << c.error1 << " " << c.error2 << " " << c.nodos;
        EXPECT_EQ(visto.lineas.size(), esperado.lineas.size());
        EXPECT_EQ(visto.lineaCursor, esperado.lineaCursor);
        EXPECT_EQ(visto.desplazamiento, esperado.desplazamiento);
        EXPECT_EQ(visto.seleccion, esperado.seleccion);
        // As wide as the options give, its lines reached by scrolling as far as a fresh report's.
        EXPECT_EQ(visto.ancho, 200);
        EXPECT_EQ(visto.alcanceHorizontal, esperado.alcanceHorizontal);
        // At the first error's line; without errors, at the top with the caret after the last line.
        if (c.error1 > 0) {
            char numero[16];
            std::snprintf(numero, sizeof numero, "%4d.", c.error1 + 1);
            EXPECT_TRUE(visto.lineas.at(static_cast<std::size_t>(visto.lineaCursor)).texto.startsWith(QLatin1String(numero)));
            EXPECT_GT(visto.desplazamiento, 0); // the pane shows fewer than fifty lines
        } else {
            EXPECT_EQ(visto.lineaCursor, static_cast<int>(visto.lineas.size()) - 1);
            EXPECT_EQ(visto.desplazamiento, 0);
        }
    }
}

// Session after session the pane has the width the options keep, whatever the report's lines; a
// line wider than the pane is read by scrolling the pane sideways.
TEST_F(EditorPrueba, TheMessagePaneWidthStaysWhatTheUserSet)
{
    platform::IniFile ini(dir.str() + "/KTX.INI");
    auto sesion = [&](const QString& texto) {
        Principal().AbreTexto();
        Edt().showNormal();
        Edt().setGeometry(0, 0, 620, 400);
        QApplication::processEvents();
        Texto(texto);
        shared::EstadoProyecto = 0;
        Ctrl(Qt::Key_A);
        QApplication::processEvents();
        const int ancho = Edt().RHint->width();
        const int alcance = Edt().RHint->horizontalScrollBar()->maximum();
        Principal().CierraTexto();
        return std::pair{ancho, alcance};
    };
    // A line the pane cannot show whole, and lines it can.
    const QString largo = QStringLiteral("Nodos\n1 0 0 ") + QString(120, QLatin1Char('0')) + QStringLiteral("\n2 0 ?");
    const QString corto = QStringLiteral("Nodos\n1 0 0\n2 0 ?");
    Principal().CierraTexto();
    for (int i = 0; i < 4; ++i) {
        const auto [ancho, alcance] = sesion(i % 2 ? corto : largo);
        EXPECT_EQ(ini.ReadInteger("EDT", "Hintwidth", 0), 200) << i;
        EXPECT_EQ(ancho, 200) << i;
        if (i % 2 == 0) {
            EXPECT_GT(alcance, 0) << i;
        }
    }

    // The splitter dragged by the user: that width is kept, and the next session opens with it.
    Principal().AbreTexto();
    Edt().showNormal();
    Edt().setGeometry(0, 0, 620, 400);
    Edt().RHint->show();
    QApplication::processEvents();
    const int total = Edt().Sp->width() - Edt().Sp->handleWidth();
    Edt().Sp->setSizes({total - 150, 150});
    Q_EMIT Edt().Sp->splitterMoved(total - 150, 1);
    Principal().CierraTexto();
    EXPECT_EQ(ini.ReadInteger("EDT", "Hintwidth", 0), 150);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sesion(largo).first, 150) << i;
        EXPECT_EQ(ini.ReadInteger("EDT", "Hintwidth", 0), 150) << i;
    }
}

// The pane a check opens takes the width "Hintwidth" gives, unless the editor's width less 100 is
// smaller: then half the editor. A long report line changes nothing of it.
TEST_F(EditorPrueba, TheMessagePaneTakesHintwidthUnlessTheEditorIsTooNarrow)
{
    struct Caso {
        int editor, hintwidth, panel;
    };
    const Caso casos[] = {
        {620, 200, 200}, {620, 143, 143}, {700, 450, 450}, {620, 520, 520}, {620, 521, 310},
        {500, 400, 400}, {499, 400, 249}, {480, 450, 240}, {620, 60, 100},
    };
    const QString largo = QStringLiteral("Nodos\n1 0 0 ") + QString(150, QLatin1Char('0')) + QStringLiteral("\n2 0 ?");
    platform::IniFile ini(dir.str() + "/KTX.INI");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.editor) + " px, Hintwidth " + std::to_string(c.hintwidth));
        Principal().CierraTexto();
        ini.WriteInteger("EDT", "width", c.editor);
        ini.WriteInteger("EDT", "Hintwidth", c.hintwidth);
        Principal().AbreTexto();
        ASSERT_EQ(Edt().width(), c.editor);
        Texto(largo);
        shared::EstadoProyecto = 0;
        Ctrl(Qt::Key_A);
        QApplication::processEvents();
        ASSERT_TRUE(Edt().RHint->isVisible());
        EXPECT_EQ(Edt().RHint->width(), c.panel);
        EXPECT_EQ(Edt().Sp->sizes().at(1), c.panel);
    }
}

// A report of a thousand lines is laid out only where the pane shows it, and still scrolls down to
// its last line and sideways to the end of its longest; a double-click on the error near its end
// goes to its line.
TEST_F(EditorPrueba, ALongReportIsLaidOutOnlyWhereItIsSeen)
{
    Edt().showNormal();
    Edt().setGeometry(0, 0, 620, 400);
    QStringList t{QStringLiteral("Nodos")};
    for (int i = 1; i <= 900; ++i)
        t << QStringLiteral("%1 0 %1").arg(i);
    t << QStringLiteral("901 0 ?");
    Texto(t.join(QLatin1Char('\n')));
    shared::EstadoProyecto = 0;
    Ctrl(Qt::Key_A);
    QApplication::processEvents();
    const shared::PanelInforme& informe = *Edt().RHint;
    ASSERT_GT(informe.NumLineas(), 900);
    EXPECT_LT(informe.LineasDibujadas(), 200);

    // The longest line, found the way the user finds it: scrolled to the ends.
    int masLarga = 0;
    for (int m = 0; m < informe.NumLineas(); ++m)
        if (informe.Texto(m).size() > informe.Texto(masLarga).size())
            masLarga = m;
    ASSERT_GT(masLarga, 900);
    auto* vertical = Edt().RHint->verticalScrollBar();
    auto* horizontal = Edt().RHint->horizontalScrollBar();
    ASSERT_GT(horizontal->maximum(), 0);
    // Where a line begins and where it ends, in the viewport.
    auto inicio = [&](int m) { return QPoint(informe.RectLinea(m).left(), informe.RectLinea(m).center().y()); };
    auto fin = [&](int m) { return QPoint(informe.RectLinea(m).right(), informe.RectLinea(m).center().y()); };
    auto seVe = [&](const QPoint& p) { return informe.viewport()->rect().contains(p); };
    vertical->setValue(vertical->maximum());
    horizontal->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(seVe(inicio(informe.NumLineas() - 1)));
    EXPECT_FALSE(seVe(fin(masLarga)));
    horizontal->setValue(horizontal->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(seVe(fin(masLarga)));
    // Not a pixel further than that end.
    EXPECT_GE(fin(masLarga).x(), informe.viewport()->width() - 20);

    // The error near its end, double-clicked where the scrolled pane shows it, takes the caret to its
    // line of the text; the line above it, without error, leaves the caret where it is.
    horizontal->setValue(0);
    int error = 0;
    while (error < informe.NumLineas() && !informe.Texto(error).startsWith(QLatin1String(" 902.")))
        ++error;
    ASSERT_LT(error, informe.NumLineas());
    ASSERT_GT(error, 900);
    vertical->setValue(error - 5);
    QApplication::processEvents();
    ASSERT_TRUE(seVe(inicio(error)));
    auto dobleClic = [&](int m) {
        QTest::mouseDClick(Edt().RHint->viewport(), Qt::LeftButton, {}, inicio(m) + QPoint(8, 0));
    };
    Caret(1, 1);
    dobleClic(error);
    EXPECT_EQ(Edt().Linea, 902);
    EXPECT_EQ(informe.LineaCursor(), error);
    EXPECT_TRUE(informe.Seleccion().startsWith(QLatin1String(" 902.")));
    Caret(1, 1);
    dobleClic(error - 1);
    EXPECT_EQ(Edt().Linea, 1);
}

// Every change of the pane's width lays out anew each line the pane holds: the pane a check opens
// takes its width, and the vertical scroll bar a long report needs, before the report is written
// into it. It ends as any pane ends: as wide as the options give, the bar there only when the
// report is longer than the pane, the report's lines whole.
TEST_F(EditorPrueba, TheMessagePaneChangesWidthOnlyBeforeTheReportIsWritten)
{
    // The lines the pane held each time its viewport changed width after its first showing.
    struct Anchos : QObject {
        std::vector<int> lineas;
        const shared::PanelInforme* panel = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize && panel->isVisible()) {
                const auto* r = static_cast<QResizeEvent*>(e);
                if (r->oldSize().isValid() && r->oldSize().width() != r->size().width())
                    lineas.push_back(panel->NumLineas());
            }
            return false;
        }
    };
    auto texto = [](int nodos) {
        QStringList t{QStringLiteral("Nodos")};
        for (int i = 1; i <= nodos; ++i)
            t << QStringLiteral("%1 0 %1").arg(i);
        t << QStringLiteral("%1 0 ?").arg(nodos + 1);
        return t.join(QLatin1Char('\n'));
    };
    struct Caso {
        const char* orden;
        int nodos;
    };
    for (const Caso& c : {Caso{"Ctrl+A", 300}, Caso{"F11", 300}, Caso{"Ctrl+A", 3}, Caso{"F11", 3}}) {
        SCOPED_TRACE(std::string(c.orden) + ", " + std::to_string(c.nodos) + " nodes");
        Principal().CierraTexto();
        Principal().AbreTexto();
        Edt().showNormal();
        Edt().setGeometry(0, 0, 620, 400);
        Texto(texto(c.nodos));
        QApplication::processEvents();
        ASSERT_TRUE(Edt().RHint->isHidden());
        Anchos anchos;
        anchos.panel = Edt().RHint;
        Edt().RHint->viewport()->installEventFilter(&anchos);
        shared::EstadoProyecto = 0;
        if (std::string(c.orden) == "F11")
            Principal().CCal->trigger();
        else
            Ctrl(Qt::Key_A);
        QApplication::processEvents();
        Edt().RHint->viewport()->removeEventFilter(&anchos);
        // A short report may narrow the pane once it is written: it has few lines to lay out.
        if (c.nodos > 100) {
            for (const int lineas : anchos.lineas)
                EXPECT_LE(lineas, 1);
        }
        const shared::PanelInforme& panel = *Edt().RHint;
        ASSERT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.width(), 200);
        EXPECT_EQ(panel.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // The bar is there exactly when there is something to scroll.
        EXPECT_EQ(panel.verticalScrollBar()->isVisible(), panel.verticalScrollBar()->maximum() > 0);
        if (c.nodos > 100) {
            EXPECT_TRUE(panel.verticalScrollBar()->isVisible());
        }
        ASSERT_GT(panel.NumLineas(), c.nodos);
        char numero[16];
        std::snprintf(numero, sizeof numero, "%4d.", c.nodos + 2);
        bool error = false;
        for (int m = 0; m < panel.NumLineas(); ++m)
            error = error || panel.Texto(m).startsWith(QLatin1String(numero));
        EXPECT_TRUE(error);
    }
}

TEST_F(EditorPrueba, CtrlAChecksTheSavedText)
{
    Edt().RTexto->appendPlainText(QStringLiteral("* fin"));
    // During the check neither the editor nor the main window closes, nor does a second check start.
    bool intentado = false;
    QTimer::singleShot(0, [&] {
        intentado = true;
        Edt().close();
        Principal().EEdt->trigger();
        Principal().close();
        Edt().AcCompilar->trigger();
    });
    Ctrl(Qt::Key_A);
    EXPECT_TRUE(intentado);
    ASSERT_NE(ktx::FEdt, nullptr);
    EXPECT_TRUE(Principal().isVisible());
    EXPECT_EQ(shared::EstadoProyecto, 5);
    EXPECT_EQ(Paneles()[1], "Corregido sin Errores");
    EXPECT_NE(LeeArchivo(proyectos / "PORTICO.KTX").find("\r\n* fin\r\n"), std::string::npos);
    EXPECT_TRUE(Edt().RHint->isVisible());
    EXPECT_TRUE(Edt().Listo);
}

// A check the user asks for hides the text it reads, and its report, while it runs; F11 holds the
// text read-only and hides neither. Both leave the text and the report shown, the caret where it
// was and the splitter as a check leaves it.
TEST_F(EditorPrueba, OnlyACheckTheUserAsksForHidesTheTextWhileItRuns)
{
    struct Caso {
        const char* orden;
        std::function<void()> corre;
        int ocultaciones;
    };
    auto f11 = [&] { Principal().CCal->trigger(); };
    auto ctrlA = [&] { Ctrl(Qt::Key_A); };
    // The report opens with the first check: from then on each run finds it shown.
    const Caso casos[] = {{"F11", f11, 0}, {"Ctrl+A", ctrlA, 1}, {"F11 after Ctrl+A", f11, 0}, {"Ctrl+A again", ctrlA, 1}};
    std::optional<QList<int>> anchos;
    for (const Caso& c : casos) {
        shared::EstadoProyecto = 0;
        Caret(3, 2);
        const int caret = Edt().RTexto->textCursor().position();
        testsupport::CuentaEventos texto(Edt().RTexto, QEvent::Hide);
        testsupport::CuentaEventos informe(Edt().RHint, QEvent::Hide);
        c.corre();
        QCoreApplication::processEvents();
        EXPECT_GE(shared::EstadoProyecto, 5) << c.orden << Ultimo();
        EXPECT_EQ(texto.veces, c.ocultaciones) << c.orden;
        EXPECT_EQ(informe.veces, c.ocultaciones) << c.orden;
        EXPECT_TRUE(Edt().RTexto->isVisible()) << c.orden;
        EXPECT_TRUE(Edt().RHint->isVisible()) << c.orden;
        EXPECT_TRUE(Edt().Listo) << c.orden;
        EXPECT_EQ(Edt().RTexto->textCursor().position(), caret) << c.orden;
        if (!anchos)
            anchos = Edt().Sp->sizes();
        EXPECT_EQ(Edt().Sp->sizes(), *anchos) << c.orden;
    }
}

// A check saves the text the control holds and reads those same lines: the file holds each line
// as the program's code page writes it (a character it lacks as "?"), line ends CR LF, and the
// check reports the line whose keyword carries an accent by that keyword.
TEST_F(EditorPrueba, ACheckSavesAndReadsTheControlsLinesInTheProgramsCodePage)
{
    const QStringList lineas{QStringLiteral("* casa"), QString(), QStringLiteral("* tab\tdentro"),
        QStringLiteral("* euro \u20AC y \u00F1"), QStringLiteral("* x \u2264 3"), QStringLiteral("C\u00E1lculo"),
        QStringLiteral("1"), QStringLiteral("* fin \u00E1")};
    Texto(lineas.join(QLatin1Char('\n')));
    std::string esperado;
    for (const QString& l : lineas)
        esperado += platform::fromQString(l) + "\r\n";
    ASSERT_NE(esperado.find("\x80 y \xF1"), std::string::npos);

    Ctrl(Qt::Key_A);
    EXPECT_EQ(LeeArchivo(proyectos / "PORTICO.KTX"), esperado);
    const std::string informe = platform::fromQString(Edt().RHint->TextoCompleto());
    EXPECT_NE(informe.find("   6.\"C\xE1LCULO\" "), std::string::npos) << informe;
    EXPECT_EQ(Edt().Lineas(), (std::vector<std::string>{"* casa", "", "* tab\tdentro", "* euro \x80 y \xF1", "* x ? 3",
                                  "C\xE1lculo", "1", "* fin \xE1"}));
}

struct CasoTab {
    const char* arriba;
    const char* linea;
    int columna;
    const char* resultado;
    int columnaFinal;
};

TEST_F(EditorPrueba, TabAlignsWithTheNextFieldAbove)
{
    const CasoTab casos[] = {
        {"1    0.00", "1", 2, "1     ", 6},            // 5 blanks, caret where 0.00 begins above
        {"1    0.00", "", 1, "      ", 6},             // from the first column: over the first field
        {"12   4", "7x", 2, "7     x", 6},              // the last field above starts at its end
        {"ab", "abcd", 4, "abcd", 4},                  // the line above ends before the caret
        {"Nodos", "1", 1, "     1", 5},                // a line without blanks: its end
    };
    for (const auto& c : casos) {
        Texto(platform::toQString(c.arriba) + "\n" + platform::toQString(c.linea), 2, c.columna);
        QTest::keyClick(Edt().RTexto, Qt::Key_Tab);
        EXPECT_EQ(Lineas()[1].toStdString(), c.resultado) << c.arriba << " / " << c.linea;
        EXPECT_EQ(Edt().Columna, c.columnaFinal) << c.arriba << " / " << c.linea;
    }
    Texto(QStringLiteral("1    0.00"), 1, 2);
    QTest::keyClick(Edt().RTexto, Qt::Key_Tab);
    EXPECT_EQ(Lineas(), QStringList{"1    0.00"});
}

TEST_F(EditorPrueba, InsertedTemplateStandsWhereTheCaretLineWas)
{
    Texto(QStringLiteral("a\nb\nc\nd\ne\nf"), 5, 1);
    Edt().AgNodos->trigger();
    EXPECT_EQ(Lineas(),
        (QStringList{"a", "b", "c", "d", "Nodos", "*  Nro  Coord-X  Coord-Y (Articulado_1/0)", "e", "f"}));
    EXPECT_EQ(Edt().Linea, 7);
    Edt().AgCalculo->trigger();
    EXPECT_EQ(Lineas().mid(6, 4), (QStringList{"Calculo", "* Orden (Tolerancia)  (FMC)", "  1", "e"}));
}

struct CasoInserta {
    const char* texto;
    int linea;
    int columna;
    std::vector<std::string> insertadas;
    QStringList resultado;
    int lineaFinal;
};

// Each inserted line goes just above the caret's line, whatever the column; the caret stays on the
// line it was on, so a sequence comes out in call order.
TEST_F(EditorPrueba, InsertaLineaPutsItsLinesAboveTheCaretLine)
{
    const CasoInserta casos[] = {
        {"a\nb", 1, 1, {"X"}, {"X", "a", "b"}, 2},
        {"a\nb", 2, 1, {"X", "Y"}, {"a", "X", "Y", "b"}, 4},
        {"abc", 1, 3, {"X"}, {"X", "abc"}, 2},
        {"a\nb", 2, 2, {""}, {"a", "", "b"}, 3},
        {"", 1, 1, {"X"}, {"X", ""}, 2},
        {"a\n", 2, 1, {"X"}, {"a", "X", ""}, 3},
    };
    for (const auto& c : casos) {
        Texto(QString::fromLatin1(c.texto), c.linea, c.columna);
        for (const std::string& l : c.insertadas)
            Edt().InsertaLinea(l);
        EXPECT_EQ(Lineas(), c.resultado) << c.texto << " @" << c.linea;
        EXPECT_EQ(Edt().Linea, c.lineaFinal) << c.texto << " @" << c.linea;
    }
}

struct CasoEdicion {
    int antes;
    int respuesta; // to the warning, when there is one
    int despues;
    bool aviso;
    bool quedaEditado;
};

TEST_F(EditorPrueba, EditsMoveTheStateAndWarnForADimensionedProject)
{
    const CasoEdicion casos[] = {
        {0, platform::IdOk, 0, false, true},     {1, platform::IdOk, 1, false, true},
        {5, platform::IdOk, 1, false, true},     {10, platform::IdOk, 1, false, true},
        {20, platform::IdCancel, 20, true, false}, {120, platform::IdOk, 1, true, true},
    };
    for (const auto& c : casos) {
        Caret(1, 1);
        const QString antes = Edt().RTexto->toPlainText();
        shared::EstadoProyecto = c.antes;
        Principal().MuestraEstado();
        mensajes.mostrados.clear();
        mensajes.respuestas = {c.respuesta};
        QTest::keyClick(Edt().RTexto, Qt::Key_Z);
        EXPECT_EQ(shared::EstadoProyecto, c.despues) << c.antes;
        EXPECT_EQ(mensajes.mostrados.size(), c.aviso ? 1u : 0u) << c.antes;
        EXPECT_EQ(Edt().RTexto->toPlainText() != antes, c.quedaEditado) << c.antes;
        EXPECT_EQ(Paneles()[1], shared::TextoEstadoProyecto(c.despues)) << c.antes;
    }
    EXPECT_EQ(mensajes.mostrados.back().texto,
        "Si Modifica el texto, perder\xE1 la informaci\xF3n del Dimensionamiento !\r"
        "(oprima Aceptar para seguir modificando el texto)");
}

TEST_F(EditorPrueba, CaretPositionInTheStatusBar)
{
    Texto(QStringLiteral("abc\ndefgh"), 2, 4);
    EXPECT_EQ(Edt().Posicion->text(), "   2 :   4");
    Caret(1, 1);
    EXPECT_EQ(Edt().Posicion->text(), "   1 :   1");
}

TEST_F(EditorPrueba, CheckColoursLinesByKindWithoutCountingAsAnEdit)
{
    Texto(QStringLiteral("Nodos\n* comentario\n1 0 0 // origen"), 1, 1);
    shared::EstadoProyecto = 0;
    Edt().AcCompilar->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 2); // no bars: logical errors
    EXPECT_EQ(Color(0, 0), Edt().ClEstado);
    EXPECT_EQ(Color(1, 3), Edt().ClCome);
    EXPECT_EQ(Color(2, 0), Edt().ClTexto);
    EXPECT_EQ(Color(2, 8), Edt().ClCome);
    EXPECT_EQ(Edt().RHint->TextoCompleto().split('\n').first(), "   1.\"NODOS\" ");
}

// A second check paints again what it sees otherwise: a line that became a comment, a comment that
// moved, and every line once the options chose other colours.
TEST_F(EditorPrueba, ACheckRepaintsTheLinesWhoseColourChanged)
{
    Texto(QStringLiteral("Nodos\n* comentario\n1 0 0 // origen\n2 0 4"), 1, 1);
    auto comprueba = [&] {
        shared::EstadoProyecto = 0;
        Edt().AcCompilar->trigger();
    };
    // Edits inside a line keep what the last check said of it until the next check.
    auto cambia = [&](int linea, const QString& texto) {
        QTextCursor c(Edt().RTexto->document()->findBlockByNumber(linea));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(texto);
    };
    comprueba();
    ASSERT_EQ(Color(2, 8), Edt().ClCome);
    ASSERT_EQ(Color(3, 0), Edt().ClTexto);

    cambia(2, QStringLiteral("1 0 0    // origen"));
    cambia(3, QStringLiteral("* 2 0 4"));
    comprueba();
    EXPECT_EQ(Color(2, 8), Edt().ClTexto);
    EXPECT_EQ(Color(2, 11), Edt().ClCome);
    EXPECT_EQ(Color(3, 0), Edt().ClCome);
    EXPECT_EQ(Color(0, 0), Edt().ClEstado);

    EligeColores(Qt::darkRed, Qt::darkMagenta);
    ASSERT_EQ(Edt().ClTexto, QColor(Qt::darkRed));
    comprueba();
    EXPECT_EQ(Color(0, 0), QColor(Qt::darkMagenta));
    EXPECT_EQ(Color(2, 0), QColor(Qt::darkRed));
    EXPECT_EQ(Color(2, 11), Edt().ClCome);
    EXPECT_EQ(Color(3, 0), Edt().ClCome);
}

// A long text is painted as the control shows it: every line, once scrolled into sight, shows the
// colour the last check gave it, in the colours the options chose when it was given.
TEST_F(EditorPrueba, LinesScrolledIntoSightShowTheColoursOfTheLastCheck)
{
    QStringList texto{QStringLiteral("Nodos")};
    for (int n = 1; n <= 300; ++n)
        texto << QStringLiteral("* nodo %1").arg(n) << QStringLiteral("%1 0 0 // n").arg(n);
    Texto(texto.join(QLatin1Char('\n')));
    const int ultima = static_cast<int>(texto.size()) - 1;
    QPlainTextEdit& control = *Edt().RTexto;
    constexpr int kEnVista = 5;
    ASSERT_GT(control.viewport()->height(), kEnVista * control.fontMetrics().lineSpacing());

    // What the check says of each line: the keyword, comment lines, and node lines with their
    // comment from "//" on.
    auto esperado = [&](int linea, int columna) {
        if (linea == 0)
            return Edt().ClEstado;
        if (texto[linea].startsWith(QLatin1Char('*')))
            return Edt().ClCome;
        return columna < texto[linea].indexOf(QStringLiteral("//")) ? Edt().ClTexto : Edt().ClCome;
    };
    // The control scrolled to `barra` and painted: the lines from `primera` on, which it shows
    // then (the scroll bar of a text without wrapping counts lines), painted as the check said;
    // painting them is no edit of the text.
    auto compruebaEnVista = [&](int barra, int primera) {
        control.verticalScrollBar()->setValue(barra);
        control.viewport()->repaint();
        ASSERT_EQ(control.verticalScrollBar()->value(), barra);
        EXPECT_EQ(shared::EstadoProyecto, 2);
        for (int linea = primera; linea < primera + kEnVista; ++linea)
            for (const int columna : {0, static_cast<int>(texto[linea].size()) - 1})
                EXPECT_EQ(Color(linea, columna), esperado(linea, columna)) << linea << ":" << columna;
    };
    auto comprueba = [&] {
        shared::EstadoProyecto = 0;
        Edt().AcCompilar->trigger();
        ASSERT_EQ(shared::EstadoProyecto, 2); // no bars: logical errors
        // The lines in sight when the check ends, before anything is painted.
        for (int linea = 0; linea < kEnVista; ++linea)
            EXPECT_EQ(Color(linea, 0), esperado(linea, 0)) << linea;
        // The splitter gives the text control its width again once the check has ended.
        QApplication::processEvents();
        ASSERT_GT(control.viewport()->width(), 0);
        compruebaEnVista(ultima / 2, ultima / 2);
        compruebaEnVista(control.verticalScrollBar()->maximum(), ultima - kEnVista + 1);
        compruebaEnVista(0, 0);
    };
    comprueba();

    EligeColores(Qt::darkRed, Qt::darkMagenta, QColor(Qt::darkGreen));
    ASSERT_EQ(Edt().ClCome, QColor(Qt::darkGreen));
    comprueba();
}

TEST_F(EditorPrueba, TabsLoadAsBlanksAndSavingWritesCrLf)
{
    Principal().CierraTexto();
    std::ofstream(proyectos / "PORTICO.KTX", std::ios::binary | std::ios::trunc) << "Nodos\n1\t0\t0\r\n2 \xE1";
    Principal().AbreTexto();
    EXPECT_EQ(Lineas(), (QStringList{"Nodos", "1 0 0", platform::toQString("2 \xE1")}));
    Principal().CierraTexto();
    EXPECT_EQ(LeeArchivo(proyectos / "PORTICO.KTX"), "Nodos\r\n1 0 0\r\n2 \xE1\r\n");
}

// A text another editor saved in UTF-8 opens as the program's own text, the message pane says so
// and what the program's code page cannot hold, and it is saved in that code page.
TEST_F(EditorPrueba, AUtf8TextIsConvertedWhenOpenedAndSavedInTheProgramsCodePage)
{
    Principal().CierraTexto();
    std::ofstream(proyectos / "PORTICO.KTX", std::ios::binary | std::ios::trunc)
        << "\xEF\xBB\xBFNodos\r\n1 0 0\r\nC\xC3\xA1lculo\r\n1\r\n* x \xE2\x89\xA4 3\r\n";
    Principal().AbreTexto();
    EXPECT_EQ(Lineas(), (QStringList{"Nodos", "1 0 0", QStringLiteral("C\u00E1lculo"), "1", "* x ? 3"}));
    EXPECT_TRUE(Edt().RHint->isVisible());
    const std::string pane = platform::fromQString(Edt().RHint->TextoCompleto());
    EXPECT_NE(pane.find("El texto estaba escrito en UTF-8"), std::string::npos) << pane;
    EXPECT_NE(pane.find("L\xEDnea 5: el car\xE1" "cter U+2264"), std::string::npos) << pane;
    EXPECT_TRUE(mensajes.mostrados.empty());

    Ctrl(Qt::Key_A);
    const std::string informe = platform::fromQString(Edt().RHint->TextoCompleto());
    EXPECT_NE(informe.find("   3.\"C\xE1LCULO\" "), std::string::npos) << informe;
    EXPECT_EQ(informe.find("No se entiende"), std::string::npos) << informe;
    EXPECT_EQ(LeeArchivo(proyectos / "PORTICO.KTX"), "Nodos\r\n1 0 0\r\nC\xE1lculo\r\n1\r\n* x ? 3\r\n");

    // A text in the program's own code page opens as it is, without a word in the pane.
    Principal().CierraTexto();
    Principal().AbreTexto();
    EXPECT_FALSE(Edt().RHint->isVisible());
    EXPECT_EQ(Lineas()[2], QStringLiteral("C\u00E1lculo"));
}

// A value the project tables cannot hold is an error of its line, reported in the pane; the check
// ends as any check with errors and the status bar shows it.
TEST_F(EditorPrueba, AValueTheTablesCannotHoldIsAnErrorOfItsLine)
{
    Texto(QStringLiteral("Unidades\nL 100\nNodos\n1 0 0\n2 1E8 0"), 1, 1);
    shared::EstadoProyecto = 0;
    Ctrl(Qt::Key_A);
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 2);
    EXPECT_EQ(Paneles()[1], "Corregido con Errores");
    const std::string informe = platform::fromQString(Edt().RHint->TextoCompleto());
    EXPECT_NE(informe.find("   5.La coordenada X del nodo 2 es demasiado grande"), std::string::npos) << informe;
}

// A progress box whose step of copying the nodes fails, as a table that cannot be written would.
class CopiaQueFalla : public platform::ProgressBox {
public:
    void Muestra(const std::string&) override { }
    void MuestraPaso(const std::string& texto) override
    {
        if (texto == "Copiando Nodos")
            throw std::runtime_error("No se pudo grabar la tabla de nodos");
    }
    void Cierra() override { }
};

// A check that fails half-way leaves the project with errors: the status bar shows that state and
// the project stores it, and the user is told why.
TEST_F(EditorPrueba, ACheckThatFailsHalfWayShowsTheStateItLeft)
{
    ASSERT_EQ(Paneles()[1], "Sin Corregir");
    CopiaQueFalla falla;
    platform::ProgressBox* anterior = &platform::progressBox();
    platform::setProgressBox(&falla);
    Ctrl(Qt::Key_A);
    platform::setProgressBox(anterior);
    EXPECT_EQ(Ultimo(), "No se pudo grabar la tabla de nodos");
    EXPECT_EQ(shared::EstadoProyecto, 2);
    EXPECT_EQ(Paneles()[1], "Corregido con Errores");
    const shared::Fila estado = programa->Datos().Tabla(ktx::TablaKtx::PRO).Actual();
    EXPECT_EQ(estado.Ent("par1"), 2);
}

TEST_F(EditorPrueba, OptionsLiveInSectionEdt)
{
    Edt().showNormal();
    Edt().setGeometry(10, 20, 500, 300);
    Edt().ClCome = QColor(0x12, 0x34, 0x56);
    Edt().SoloERR = false;
    Principal().CierraTexto();
    platform::IniFile ini(dir.str() + "/KTX.INI");
    EXPECT_EQ(ini.ReadInteger("EDT", "width", 0), 500);
    EXPECT_EQ(ini.ReadInteger("EDT", "height", 0), 300);
    EXPECT_EQ(ini.ReadString("EDT", "ClEstado", ""), "clBlue");
    EXPECT_EQ(ini.ReadString("EDT", "ClTexto", ""), "clBlack");
    EXPECT_EQ(ini.ReadString("EDT", "ClCome", ""), "$00563412");
    EXPECT_EQ(ini.ReadString("EDT", "UsaColores", ""), "1");
    EXPECT_EQ(ini.ReadString("EDT", "SoloERR", ""), "0");

    // Read back; a window narrower than the pane + 100 gets the pane at half its width.
    ini.WriteInteger("EDT", "Hintwidth", 450);
    Principal().AbreTexto();
    EXPECT_EQ(Edt().ClCome, QColor(0x12, 0x34, 0x56));
    EXPECT_FALSE(Edt().SoloERR);
    EXPECT_EQ(Edt().width(), 500);
    Edt().AcHint->trigger();
    EXPECT_EQ(Edt().Sp->sizes().at(1), 250);

    // Maximised at close: the section keeps its values.
    Edt().showMaximized();
    Principal().CierraTexto();
    EXPECT_EQ(ini.ReadInteger("EDT", "width", 0), 500);
}

TEST_F(EditorPrueba, UnitsDialogInsertsItsLinesOnlyOnOk)
{
    for (bool ok : {false, true}) {
        Texto(QStringLiteral("a\nb"), 2, 1);
        prueba::Responde<ktx::TFAgU>([ok](ktx::TFAgU* d) {
            d->RguF->SetItemIndex(1);
            d->RguL->SetItemIndex(1);
            d->RguG->SetItemIndex(1);
            QTest::mouseClick(ok ? d->Button1 : d->Button2, Qt::LeftButton);
        });
        Edt().AgUnidades->trigger();
        if (ok)
            EXPECT_EQ(Lineas(), (QStringList{"a", "Unidades", "F 1000   // kg", "L 100    // cm", "G Pi/180 // radianes", "b"}));
        else
            EXPECT_EQ(Lineas(), (QStringList{"a", "b"}));
    }
}

TEST_F(EditorPrueba, OptionsDialogChangesTheEditorOnlyOnOk)
{
    for (bool ok : {false, true}) {
        prueba::Responde<ktx::TFEdtO>([ok](ktx::TFEdtO* d) {
            EXPECT_TRUE(d->CBUsar->isChecked());
            EXPECT_EQ(d->Color(d->SHEstado), QColor(0, 0, 255));
            d->CBUsar->setChecked(false);
            d->FijaColor(d->SHCome, Qt::darkGreen);
            QTest::mouseClick(ok ? d->Button1 : d->Button2, Qt::LeftButton);
        });
        Edt().AcOpciones->trigger();
        EXPECT_EQ(Edt().UsaColores, !ok);
        EXPECT_EQ(Edt().ClCome, ok ? QColor(Qt::darkGreen) : QColor(128, 128, 128));
    }
}

} // namespace
