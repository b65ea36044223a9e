#include "desktop/panel_informe.h"

#include "desktop/aplicacion.h"
#include "testdata/support/qt_application.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

using shared::LineaMensaje;
using shared::ColorMensaje;
using shared::EstiloError;
using shared::EstiloNormal;
using shared::PanelInforme;

// A pane in the editor's fixed-pitch font, shown at a size of its own.
class PanelPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFont fuente(QStringLiteral("Courier New"), 10);
        fuente.setStyleHint(QFont::Monospace);
        fuente.setFixedPitch(true);
        panel.setFont(fuente);
        panel.resize(300, 200);
        panel.show();
        QApplication::processEvents();
    }

    // Lines "linea 0" ... numbered from 0, plain.
    static std::vector<LineaMensaje> Numeradas(int n)
    {
        std::vector<LineaMensaje> lineas;
        for (int i = 0; i < n; ++i)
            lineas.push_back({"linea " + std::to_string(i), EstiloNormal});
        return lineas;
    }

    // A point of the viewport a quarter of a character right of the boundary before column
    // `columna` of line `linea`, in the font of the line's style: a bold glyph may be wider than a
    // plain one, and a glyph's width need not be a whole number of pixels.
    QPoint Punto(int linea, int columna) const
    {
        const QRect r = panel.RectLinea(linea);
        const QFontMetrics metricas(panel.FuenteLinea(linea));
        const QString texto = panel.Texto(linea);
        const int antes = metricas.horizontalAdvance(texto.left(columna));
        const int despues = metricas.horizontalAdvance(texto.left(columna + 1));
        return QPoint(r.left() + antes + (despues - antes) / 4, r.center().y());
    }

    void Arrastra(const QPoint& desde, const QPoint& hasta)
    {
        QTest::mousePress(panel.viewport(), Qt::LeftButton, {}, desde);
        QMouseEvent mueve(QEvent::MouseMove, hasta, panel.viewport()->mapToGlobal(hasta), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.viewport(), &mueve);
        QTest::mouseRelease(panel.viewport(), Qt::LeftButton, {}, hasta);
    }

    PanelInforme panel;
};

// Dragging the mouse from one line to another selects from the column pressed to the column
// released, and Ctrl+C copies exactly that text, lines parted by '\n'; so does the menu's "Copiar".
TEST_F(PanelPrueba, AMouseDragAcrossLinesSelectsAndCopiesItsExactText)
{
    panel.FijaLineas({{"   1.\"NODOS\" ", EstiloNormal}, {"   2.1 0 0 ", EstiloNormal}, {"   3.2 0 ? No se entiende", EstiloError},
        {"   4.3 0 4 ", EstiloNormal}});
    struct Caso {
        int linea1, columna1, linea2, columna2;
        const char* copiado;
    };
    const Caso casos[] = {
        {0, 5, 2, 8, "\"NODOS\" \n   2.1 0 0 \n   3.2 0"},
        {2, 8, 0, 5, "\"NODOS\" \n   2.1 0 0 \n   3.2 0"}, // dragged upwards
        {1, 3, 1, 8, "2.1 0"},
        {3, 0, 3, 11, "   4.3 0 4 "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.copiado);
        QApplication::clipboard()->clear();
        Arrastra(Punto(c.linea1, c.columna1), Punto(c.linea2, c.columna2));
        EXPECT_EQ(panel.Seleccion(), QString::fromLatin1(c.copiado));
        panel.setFocus();
        QTest::keyClick(&panel, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.copiado));

        QApplication::clipboard()->clear();
        const auto menu = panel.CreaMenu();
        ASSERT_EQ(menu->actions().size(), 3);
        EXPECT_EQ(menu->actions()[0]->text(), "&Copiar");
        EXPECT_TRUE(menu->actions()[0]->isEnabled());
        menu->actions()[0]->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.copiado));
    }

    // A click selects nothing, and the menu has nothing to copy; "Seleccionar todo" takes every line.
    QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, Punto(1, 3));
    EXPECT_EQ(panel.Seleccion(), "");
    const auto menu = panel.CreaMenu();
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    EXPECT_EQ(menu->actions()[2]->text(), "Seleccionar todo");
    menu->actions()[2]->trigger();
    EXPECT_EQ(panel.Seleccion(), "   1.\"NODOS\" \n   2.1 0 0 \n   3.2 0 ? No se entiende\n   4.3 0 4 ");
    QApplication::clipboard()->clear();
    QTest::keyClick(&panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), panel.TextoCompleto());
}

// A report of a hundred thousand lines is taken whole and painted only where the pane shows it,
// wherever it is scrolled to; the bar reaches its last line.
TEST_F(PanelPrueba, PaintsOnlyTheLinesInSight)
{
    panel.FijaLineas(Numeradas(100000));
    const int enVista = panel.viewport()->height() / panel.RectLinea(0).height() + 2;
    panel.viewport()->grab();
    EXPECT_GT(panel.LineasDibujadas(), 0);
    EXPECT_LE(panel.LineasDibujadas(), enVista);
    panel.verticalScrollBar()->setValue(50000);
    panel.viewport()->grab();
    EXPECT_LE(panel.LineasDibujadas(), 2 * enVista);
    panel.verticalScrollBar()->setValue(panel.verticalScrollBar()->maximum());
    panel.viewport()->grab();
    EXPECT_LE(panel.LineasDibujadas(), 3 * enVista);
    EXPECT_TRUE(panel.viewport()->rect().contains(panel.RectLinea(99999).bottomLeft()));
    EXPECT_EQ(panel.LineaEn(panel.RectLinea(99999).center()), 99999);
    EXPECT_EQ(panel.NumLineas(), 100000);
    EXPECT_EQ(panel.Texto(99999), "linea 99999");
}

// The pane shows its lines and the selection, and no caret: it is painted again when what it
// shows changes, not whenever the caret is put back where it was (each F11 puts it at the end of a
// report that is often the one already shown).
TEST_F(PanelPrueba, PaintsAgainOnlyWhenTheLinesOrTheSelectionChange)
{
    const auto pintadas = [this] {
        QApplication::processEvents();
        return panel.LineasDibujadas();
    };
    panel.FijaLineas(Numeradas(50));
    const int conLineas = pintadas();
    ASSERT_GT(conLineas, 0);
    struct Paso {
        const char* que;
        std::function<void()> hace;
        bool pinta;
    };
    const Paso pasos[] = {
        {"caret put back at the end", [this] { panel.CursorAlFinal(); }, false},
        {"caret put on a line, nothing selected", [this] { panel.CursorEnLinea(3); }, false},
        {"a line selected", [this] { panel.SeleccionaLinea(3); }, true},
        {"the selection dropped", [this] { panel.CursorAlFinal(); }, true},
        {"everything selected", [this] { panel.SeleccionaTodo(); }, true},
        {"the caret at the end, the selection dropped", [this] { panel.CursorAlFinal(); }, true},
        {"other lines, the caret at their end", [this] { panel.FijaLineas(Numeradas(40)); }, true},
    };
    for (const Paso& paso : pasos) {
        SCOPED_TRACE(paso.que);
        const int antes = pintadas();
        paso.hace();
        const int despues = pintadas();
        if (paso.pinta)
            EXPECT_NE(despues, antes);
        else
            EXPECT_EQ(despues, antes);
    }
}

// The pane scrolls sideways exactly as far as the widest line reaches, in the font of its style,
// with the pane's margin of 4 pixels on each side; lines that fit show no bar.
TEST_F(PanelPrueba, ScrollsSidewaysToTheEndOfTheLongestLine)
{
    const std::string largo(120, '0');
    panel.FijaLineas({{"corta", EstiloNormal}, {largo + " ERROR", EstiloError}, {std::string(60, '1'), EstiloNormal}});
    QApplication::processEvents();
    QFont negrita = panel.font();
    negrita.setBold(true);
    const int ancho = QFontMetrics(negrita).horizontalAdvance(QString::fromStdString(largo + " ERROR"));
    QScrollBar* horizontal = panel.horizontalScrollBar();
    EXPECT_EQ(horizontal->maximum(), ancho + 8 - panel.viewport()->width());
    horizontal->setValue(horizontal->maximum());
    EXPECT_EQ(panel.RectLinea(1).right() + 1 + 4, panel.viewport()->width());

    panel.FijaLineas({{"corta", EstiloNormal}});
    QApplication::processEvents();
    EXPECT_EQ(horizontal->maximum(), 0);
    EXPECT_FALSE(horizontal->isVisible());
}

// The keys take the pane through the report as the read-only text control did: Home and End (with
// Ctrl or without) to its first and last lines, the arrows a line, the page keys a page.
TEST_F(PanelPrueba, TheKeysScrollThroughTheReport)
{
    panel.FijaLineas(Numeradas(500));
    panel.setFocus();
    QScrollBar* vertical = panel.verticalScrollBar();
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mando;
        int desde;
        int hasta; // -1: the last line in sight
    } casos[] = {
        {Qt::Key_End, Qt::NoModifier, 0, -1},
        {Qt::Key_Home, Qt::NoModifier, 300, 0},
        {Qt::Key_End, Qt::ControlModifier, 10, -1},
        {Qt::Key_Home, Qt::ControlModifier, 450, 0},
        {Qt::Key_Down, Qt::NoModifier, 100, 101},
        {Qt::Key_Up, Qt::NoModifier, 100, 99},
        {Qt::Key_PageDown, Qt::NoModifier, 0, vertical->pageStep()},
    };
    for (const auto& c : casos) {
        vertical->setValue(c.desde);
        QTest::keyClick(&panel, c.tecla, c.mando);
        EXPECT_EQ(vertical->value(), c.hasta < 0 ? vertical->maximum() : c.hasta) << c.tecla << " " << c.desde;
    }
    vertical->setValue(0);
    QTest::keyClick(&panel, Qt::Key_End);
    EXPECT_TRUE(panel.viewport()->rect().contains(panel.RectLinea(499).bottomLeft()));
}

// Wherever the pane is scrolled, a point on a line is that line.
TEST_F(PanelPrueba, APointOnALineIsThatLineWhereverThePaneIsScrolled)
{
    panel.FijaLineas(Numeradas(500));
    for (const int desplazamiento : {0, 1, 37, 250, panel.verticalScrollBar()->maximum()}) {
        panel.verticalScrollBar()->setValue(desplazamiento);
        for (int k = desplazamiento; k < desplazamiento + 5; ++k) {
            const QRect r = panel.RectLinea(k);
            EXPECT_EQ(panel.LineaEn(QPoint(r.left() + 8, r.top())), k) << desplazamiento;
            EXPECT_EQ(panel.LineaEn(QPoint(r.left() + 8, r.bottom())), k) << desplazamiento;
            QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
            EXPECT_EQ(panel.LineaCursor(), k) << desplazamiento;
        }
    }
}

// Each style is painted in its colour, and a selection stays painted while the pane has not the
// focus; a line selected is shown from its start however narrow the pane.
TEST_F(PanelPrueba, PaintsEachStyleAndKeepsTheSelectionInSight)
{
    panel.FijaLineas({{"NEGRO NEGRO", EstiloNormal}, {"ROJO ROJO", EstiloError},
        {"VERDE", {ColorMensaje::Verde, false, false}}, {"AZUL", {ColorMensaje::AzulMarino, true, false}}});
    panel.clearFocus();
    const QImage imagen = panel.viewport()->grab().toImage();
    // Whether line `linea` is painted with a pixel of this colour.
    auto tiene = [&](const QImage& i, int linea, QColor color) {
        const QRect r = panel.RectLinea(linea).intersected(i.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (i.pixelColor(x, y) == color)
                    return true;
        return false;
    };
    EXPECT_TRUE(tiene(imagen, 0, Qt::black));
    EXPECT_FALSE(tiene(imagen, 0, Qt::red));
    EXPECT_TRUE(tiene(imagen, 1, Qt::red));
    EXPECT_FALSE(tiene(imagen, 1, Qt::black));
    EXPECT_TRUE(tiene(imagen, 2, QColor(0, 128, 0)));
    EXPECT_TRUE(tiene(imagen, 3, QColor(0, 0, 128)));
    EXPECT_TRUE(panel.FuenteLinea(1).bold() && panel.FuenteLinea(1).underline());
    EXPECT_TRUE(panel.FuenteLinea(3).bold() && !panel.FuenteLinea(3).underline());

    const QColor seleccion = panel.palette().color(QPalette::Inactive, QPalette::Highlight);
    EXPECT_FALSE(tiene(imagen, 2, seleccion));
    panel.SeleccionaLinea(2);
    EXPECT_EQ(panel.Seleccion(), "VERDE");
    EXPECT_FALSE(panel.hasFocus());
    EXPECT_TRUE(tiene(panel.viewport()->grab().toImage(), 2, seleccion));

    // Scrolled sideways, selecting a line brings its start back into sight.
    panel.FijaLineas({{std::string(300, 'x'), EstiloNormal}, {"   2.fin", EstiloError}});
    panel.horizontalScrollBar()->setValue(panel.horizontalScrollBar()->maximum());
    panel.SeleccionaLinea(1);
    panel.MuestraCursor();
    EXPECT_EQ(panel.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(panel.LineaCursor(), 1);
}

} // namespace
