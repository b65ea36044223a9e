/*
 * A read-only pane of styled text lines that paints only the rows in view and lets the user select
 * and copy. Changes to the lines end in FijaLineas(), which sizes the scroll bars, stores the
 * lines and puts the cursor at the end. The selection is the stretch between ancla_ and cursor_,
 * both moved by MueveCursor(), from which copying and painting take their columns. The vertical
 * bar counts lines and the horizontal one pixels; painting and the mouse turn these values into
 * places and back.
 */
#include "desktop/panel_informe.h"

#include "desktop/aplicacion.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace shared {

namespace {

// The blank the pane leaves around its lines.
constexpr int kMargen = 4;

QColor ColorDe(ColorMensaje color)
{
    switch (color) {
    case ColorMensaje::Rojo:
        return QColor(Qt::red);
    case ColorMensaje::Verde:
        return QColor(0, 128, 0);
    case ColorMensaje::AzulMarino:
        return QColor(0, 0, 128);
    case ColorMensaje::Negro:
        break;
    }
    return QColor(Qt::black);
}

// The bits are those AjustaFuentes() builds fuentes_ by: bold 1, underline 2, so bold and
// underlined is 3.
int IndiceFuente(const EstiloMensaje& estilo)
{
    return (estilo.negrita ? 1 : 0) + (estilo.subrayado ? 2 : 0);
}

bool EsDePalabra(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

PanelInforme::PanelInforme(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
    verticalScrollBar()->setSingleStep(1);
    AjustaFuentes();
    PreparaFuentes(*this, [this] { return std::vector<QFont>{fuentes_[0], fuentes_[1]}; });
}

// Derives the metrics from the current font. The widest line is measured with the styles' fonts,
// and the bars need that width and the row height, so the order matters.
void PanelInforme::AjustaFuentes()
{
    for (int i = 0; i < 4; ++i) {
        fuentes_[i] = font();
        fuentes_[i].setBold(i & 1);
        fuentes_[i].setUnderline(i & 2);
    }
    // A line takes the font's height and leading, rounded up to whole pixels, as the program's
    // text controls lay out theirs.
    const QFontMetricsF metricas(font());
    // A negative leading counts as none. With an ascent of 11.2, a descent of 3.1 and no leading,
    // 14.3 becomes a row of 15 pixels.
    alto_ = std::max(1, static_cast<int>(std::ceil(metricas.ascent() + metricas.descent() + std::max(0.0, metricas.leading()))));
    ascenso_ = static_cast<int>(std::round(metricas.ascent()));
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(std::round(metricas.averageCharWidth()))));
    anchoMayor_ = AnchoMayor(lineas_);
    AjustaBarras();
    viewport()->update();
}

bool PanelInforme::event(QEvent* event)
{
    // The styles' fonts are the pane's font, bold and underlined as each style asks.
    if (event->type() == QEvent::FontChange)
        AjustaFuentes();
    // Ctrl+C and Ctrl+A are the pane's while it has the focus, not shortcuts of the windows around.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->matches(QKeySequence::Copy) || tecla->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void PanelInforme::FijaLineas(std::vector<LineaMensaje> lineas)
{
    // The bars are set for the new lines before the pane holds them: a bar that comes or goes
    // changes the viewport's size, and the pane is laid out again for it while it still holds the
    // lines it had.
    total_ = static_cast<int>(lineas.size());
    anchoMayor_ = AnchoMayor(lineas);
    AjustaBarras();
    lineas_ = std::move(lineas);
    dibujadas_ = 0;
    viewport()->update();
    // This drops the selection, whose positions belonged to the old lines, and does not scroll.
    CursorAlFinal();
}

void PanelInforme::AgregaLinea(LineaMensaje linea)
{
    // Moving the lines out and back spares copying their texts, but FijaLineas() still looks
    // through the whole list for the longest; to set many lines, one call of FijaLineas() does
    // this once.
    std::vector<LineaMensaje> lineas = std::move(lineas_);
    lineas.push_back(std::move(linea));
    FijaLineas(std::move(lineas));
}

void PanelInforme::ReemplazaUltimaLinea(LineaMensaje linea)
{
    if (lineas_.empty()) {
        AgregaLinea(std::move(linea));
        return;
    }
    std::vector<LineaMensaje> lineas = std::move(lineas_);
    lineas.back() = std::move(linea);
    FijaLineas(std::move(lineas));
}

void PanelInforme::Vacia()
{
    FijaLineas({});
}

QString PanelInforme::Texto(int linea) const
{
    if (linea < 0 || linea >= NumLineas())
        return QString();
    return platform::toQString(lineas_[static_cast<std::size_t>(linea)].texto);
}

QString PanelInforme::TextoCompleto() const
{
    std::string todo;
    for (const LineaMensaje& l : lineas_) {
        // Compared by address, so only the first line goes without a break before it, even when
        // others hold the same text; the last has none after it.
        if (&l != &lineas_.front())
            todo += '\n';
        todo += l.texto;
    }
    return platform::toQString(todo);
}

QFont PanelInforme::FuenteLinea(int linea) const
{
    if (linea < 0 || linea >= NumLineas())
        return fuentes_[0];
    return fuentes_[IndiceFuente(lineas_[static_cast<std::size_t>(linea)].estilo)];
}

QColor PanelInforme::ColorLinea(int linea) const
{
    if (linea < 0 || linea >= NumLineas())
        return ColorDe(ColorMensaje::Negro);
    return ColorDe(lineas_[static_cast<std::size_t>(linea)].estilo.color);
}

PanelInforme::Posicion PanelInforme::Fin() const
{
    if (lineas_.empty())
        return {};
    return {NumLineas() - 1, static_cast<int>(Texto(NumLineas() - 1).size())};
}

std::pair<PanelInforme::Posicion, PanelInforme::Posicion> PanelInforme::Extremos() const
{
    // minmax() gives references to both members; the return type copies them, so a pair kept by
    // MueveCursor() does not follow the cursor.
    return std::minmax(ancla_, cursor_);
}

std::optional<std::pair<PanelInforme::Posicion, PanelInforme::Posicion>> PanelInforme::Tramo() const
{
    if (ancla_ == cursor_)
        return std::nullopt;
    return Extremos();
}

std::pair<int, int> PanelInforme::ColumnasSeleccionadas(int linea, const QString& texto) const
{
    const auto [desde, hasta] = Extremos();
    return {linea == desde.linea ? desde.columna : 0, linea == hasta.linea ? hasta.columna : static_cast<int>(texto.size())};
}

QString PanelInforme::Seleccion() const
{
    const auto [desde, hasta] = Extremos();
    QString texto;
    for (int l = desde.linea; l <= hasta.linea && l < NumLineas(); ++l) {
        const QString linea = Texto(l);
        const auto [inicio, fin] = ColumnasSeleccionadas(l, linea);
        if (l != desde.linea)
            texto += QLatin1Char('\n');
        texto += linea.mid(inicio, fin - inicio);
    }
    return texto;
}

void PanelInforme::MueveCursor(const Posicion& p, bool extiende)
{
    const auto antes = Tramo();
    cursor_ = p;
    if (!extiende)
        ancla_ = p;
    // The pane paints its lines and the selection, and no caret: a caret moved with the same
    // selection, or none, before and after leaves what it shows as it was.
    if (Tramo() != antes)
        viewport()->update();
}

void PanelInforme::CursorAlFinal()
{
    MueveCursor(Fin(), false);
}

void PanelInforme::CursorEnLinea(int linea)
{
    // The inner max keeps the upper bound from being -1 in an empty pane, since clamp() needs its
    // bounds in order.
    MueveCursor({std::clamp(linea, 0, std::max(0, NumLineas() - 1)), 0}, false);
}

void PanelInforme::SeleccionaLinea(int linea)
{
    linea = std::clamp(linea, 0, std::max(0, NumLineas() - 1));
    // The anchor goes to the end and the cursor to the start, so that MuestraCursor() would show
    // the line's beginning.
    MueveCursor({linea, static_cast<int>(Texto(linea).size())}, false);
    MueveCursor({linea, 0}, true);
}

void PanelInforme::SeleccionaTodo()
{
    MueveCursor({}, false);
    MueveCursor(Fin(), true);
}

void PanelInforme::Copia() const
{
    if (ancla_ != cursor_)
        QApplication::clipboard()->setText(Seleccion());
}

int PanelInforme::LineasVisibles() const
{
    // Whole rows only: 100 pixels with rows of 15 give 96/15 = 6. At least 1, so a very low
    // viewport still pages and scrolls by a line.
    return std::max(1, (viewport()->height() - kMargen) / AltoLinea());
}

int PanelInforme::XDeColumna(int linea, int columna) const
{
    const QString texto = Texto(linea);
    return kMargen + QFontMetrics(FuenteLinea(linea)).horizontalAdvance(texto.left(columna));
}

void PanelInforme::MuestraCursor()
{
    QScrollBar* vertical = verticalScrollBar();
    if (cursor_.linea < vertical->value())
        vertical->setValue(cursor_.linea);
    else if (cursor_.linea >= vertical->value() + LineasVisibles())
        vertical->setValue(cursor_.linea - LineasVisibles() + 1);
    QScrollBar* horizontal = horizontalScrollBar();
    // On the right the margin stays free beyond the cursor: at x 500 in a viewport of 200 the bar
    // goes to 305, which puts the cursor at 195.
    const int x = XDeColumna(cursor_.linea, cursor_.columna);
    if (x < horizontal->value())
        horizontal->setValue(x - kMargen);
    else if (x >= horizontal->value() + viewport()->width())
        horizontal->setValue(x - viewport()->width() + 1 + kMargen);
}

int PanelInforme::AnchoMayor(const std::vector<LineaMensaje>& lineas) const
{
    // The line with the most characters stands for the widest, so only one text is measured, in
    // its own style's font.
    const auto mas = std::max_element(lineas.begin(), lineas.end(),
        [](const LineaMensaje& a, const LineaMensaje& b) { return a.texto.size() < b.texto.size(); });
    if (mas == lineas.end())
        return 0;
    return QFontMetrics(fuentes_[IndiceFuente(mas->estilo)]).horizontalAdvance(platform::toQString(mas->texto));
}

void PanelInforme::AjustaBarras()
{
    QScrollBar* vertical = verticalScrollBar();
    const int visibles = LineasVisibles();
    vertical->setPageStep(visibles);
    vertical->setRange(0, std::max(0, total_ - visibles));
    QScrollBar* horizontal = horizontalScrollBar();
    const int ancho = viewport()->width();
    horizontal->setPageStep(ancho);
    horizontal->setRange(0, std::max(0, anchoMayor_ + 2 * kMargen - ancho));
    // The bars come and go in a queued call: made now, so that what the pane shows next is placed
    // in the viewport it keeps.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QRect PanelInforme::RectLinea(int linea) const
{
    const int y = kMargen + (linea - verticalScrollBar()->value()) * AltoLinea();
    const int x = kMargen - horizontalScrollBar()->value();
    const int ancho = QFontMetrics(FuenteLinea(linea)).horizontalAdvance(Texto(linea));
    return QRect(x, y, std::max(1, ancho), AltoLinea());
}

int PanelInforme::LineaEn(const QPoint& punto) const
{
    if (lineas_.empty())
        return 0;
    const int y = punto.y() - kMargen;
    // Division would round a small negative y to row 0; -1 makes a drag above the top reach the
    // line before, which MuestraCursor() then scrolls to.
    const int fila = y < 0 ? -1 : y / AltoLinea();
    return std::clamp(verticalScrollBar()->value() + fila, 0, NumLineas() - 1);
}

PanelInforme::Posicion PanelInforme::PosicionEn(const QPoint& punto) const
{
    if (lineas_.empty())
        return {};
    const int linea = LineaEn(punto);
    const QString texto = Texto(linea);
    const QFontMetrics metricas(FuenteLinea(linea));
    const int x = punto.x() + horizontalScrollBar()->value() - kMargen;
    // The column whose left edge is nearest: the boundary between two characters the point is
    // closest to.
    int columna = 0;
    int izquierda = 0;
    // With characters 8 pixels wide, x 13 passes the midpoints 4 and 12 but not 20 and gives
    // column 2. Measuring the whole text up to the column takes in kerning; a point past the end
    // gives the text's length.
    while (columna < texto.size()) {
        const int derecha = metricas.horizontalAdvance(texto.left(columna + 1));
        if (x < (izquierda + derecha) / 2)
            break;
        izquierda = derecha;
        ++columna;
    }
    return {linea, columna};
}

void PanelInforme::paintEvent(QPaintEvent*)
{
    QPainter pintor(viewport());
    const int primera = verticalScrollBar()->value();
    // The extra row covers one cut off at the bottom; an empty pane gives -1 and the loop does not
    // run.
    const int ultima = std::min(NumLineas() - 1, primera + viewport()->height() / AltoLinea() + 1);
    const int x = kMargen - horizontalScrollBar()->value();
    const auto [desde, hasta] = Extremos();
    // The selection stays painted while another control has the focus.
    const QPalette::ColorGroup grupo = hasFocus() ? QPalette::Active : QPalette::Inactive;
    for (int l = primera; l <= ultima; ++l) {
        ++dibujadas_;
        const QString texto = Texto(l);
        const QFont fuente = FuenteLinea(l);
        const int arriba = kMargen + (l - primera) * AltoLinea();
        const QPoint base(x, arriba + ascenso_);
        pintor.setFont(fuente);
        pintor.setPen(ColorLinea(l));
        pintor.drawText(base, texto);
        if (desde == hasta || l < desde.linea || l > hasta.linea)
            continue;
        // Where the characters stand to the fraction of a pixel, as the text controls place them.
        const QFontMetricsF metricas(fuente);
        const auto [inicio, fin] = ColumnasSeleccionadas(l, texto);
        const qreal x0 = x + metricas.horizontalAdvance(texto.left(inicio));
        // A line whose end is selected shows half a blank beyond its last character.
        const qreal x1 = x + metricas.horizontalAdvance(texto.left(fin))
                         + (l < hasta.linea ? metricas.horizontalAdvance(QLatin1Char(' ')) / 2 : 0);
        const QRectF seleccion(x0, arriba, x1 - x0, AltoLinea());
        pintor.fillRect(seleccion, palette().brush(grupo, QPalette::Highlight));
        // The whole line is drawn again from the same base and clipped to the selection, so its
        // characters keep their places and one lying across the edge is split in two colours.
        // restore() lifts the clip for the next line.
        pintor.save();
        pintor.setClipRect(seleccion);
        pintor.setPen(palette().color(grupo, QPalette::HighlightedText));
        pintor.drawText(base, texto);
        pintor.restore();
    }
}

void PanelInforme::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    AjustaBarras();
}

void PanelInforme::scrollContentsBy(int, int)
{
    // The vertical offset would be in lines, not pixels, so the offsets are ignored and everything
    // is painted from the bars' values.
    viewport()->update();
}

void PanelInforme::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    MueveCursor(PosicionEn(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void PanelInforme::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    MueveCursor(PosicionEn(event->position().toPoint()), true);
    MuestraCursor();
}

void PanelInforme::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void PanelInforme::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lineas_.empty())
        return;
    // The word under the pointer.
    const Posicion p = PosicionEn(event->position().toPoint());
    const QString texto = Texto(p.linea);
    // Grows both ways from the column pressed: in viga 12,5 column 6 gives 12, since the comma is
    // no part of a word. With no word character on either side the selection is empty.
    int inicio = p.columna;
    int fin = p.columna;
    while (inicio > 0 && EsDePalabra(texto[inicio - 1]))
        --inicio;
    while (fin < texto.size() && EsDePalabra(texto[fin]))
        ++fin;
    MueveCursor({p.linea, inicio}, false);
    MueveCursor({p.linea, fin}, true);
}

void PanelInforme::keyPressEvent(QKeyEvent* event)
{
    // These two keys get here as presses because event() accepted their ShortcutOverride.
    if (event->matches(QKeySequence::Copy)) {
        Copia();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SeleccionaTodo();
        return;
    }
    // Home and End take the pane to the report's first and last lines, with Ctrl or without; the
    // arrows and the page keys scroll it.
    const Qt::KeyboardModifiers mando = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad flag was masked out, so Home and End there count too; with Shift or Alt the key
    // goes to the base class.
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && (mando == Qt::NoModifier || mando == Qt::ControlModifier)) {
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                                         : QAbstractSlider::SliderToMaximum);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

std::unique_ptr<QMenu> PanelInforme::CreaMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    QAction* copiar = menu->addAction(QStringLiteral("&Copiar"), this, &PanelInforme::Copia);
    copiar->setShortcut(QKeySequence::Copy);
    copiar->setEnabled(ancla_ != cursor_);
    menu->addSeparator();
    QAction* todo = menu->addAction(QStringLiteral("Seleccionar todo"), this, &PanelInforme::SeleccionaTodo);
    todo->setShortcut(QKeySequence::SelectAll);
    todo->setEnabled(!lineas_.empty());
    return menu;
}

void PanelInforme::contextMenuEvent(QContextMenuEvent* event)
{
    // exec() returns when the menu closes, and the temporary that owns it lasts until then.
    CreaMenu()->exec(event->globalPos());
}

void PanelInforme::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The selection's colours depend on hasFocus(), so gaining or losing the focus needs a
    // repaint.
    viewport()->update();
}

void PanelInforme::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace shared
