#pragma once

#include "structure/lang/informe.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMenu;

namespace shared {

// A line of a check's report as the pane holds it: its text in the program's code page and its
// style.
struct LineaMensaje {
    std::string texto;
    EstiloMensaje estilo;
    friend bool operator==(const LineaMensaje&, const LineaMensaje&) = default;
};

// The editor's message pane: a read-only list of report lines, each in its style, in the text's
// fixed-pitch font, never wrapped. It keeps the lines as they came and lays out and paints only
// the ones in sight, so that a report of thousands of lines is taken in as one assignment. The
// user selects with the mouse across lines and copies the selection (Ctrl+C, or the context
// menu); the selection stays painted while the pane has not the focus. The vertical scroll bar
// counts lines, the horizontal one pixels, as far as the longest line reaches.
class PanelInforme : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PanelInforme(QWidget* parent = nullptr);

    // The report: the lines given, the selection and the caret at the end of the last line.
    void FijaLineas(std::vector<LineaMensaje> lineas);
    void AgregaLinea(LineaMensaje linea);
    // The last line becomes `linea`; without lines, the first.
    void ReemplazaUltimaLinea(LineaMensaje linea);
    void Vacia();

    const std::vector<LineaMensaje>& Lineas() const { return lineas_; }
    int NumLineas() const { return static_cast<int>(lineas_.size()); }
    // The text of line `linea` as the pane shows it.
    QString Texto(int linea) const;
    // Every line, one after the other, each but the last ended by '\n'.
    QString TextoCompleto() const;
    // The font and the colour line `linea` is painted in.
    QFont FuenteLinea(int linea) const;
    QColor ColorLinea(int linea) const;

    // The line the caret is on, and what is selected ('\n' between lines).
    int LineaCursor() const { return cursor_.linea; }
    QString Seleccion() const;
    // The caret after the last line's last character, nothing selected.
    void CursorAlFinal();
    // The caret at the start of line `linea`, nothing selected.
    void CursorEnLinea(int linea);
    // Line `linea` selected from its end back to its start: the caret at its start.
    void SeleccionaLinea(int linea);
    void SeleccionaTodo();
    // Scrolls as little as needed for the caret to be in sight.
    void MuestraCursor();
    void Copia() const;
    // The context menu: "&Copiar" the selection, "Seleccionar todo".
    std::unique_ptr<QMenu> CreaMenu();

    // Where line `linea`'s text lies in the viewport, from its first character to its last.
    QRect RectLinea(int linea) const;
    // The line at a point of the viewport: the last one below the last, the first above the first.
    int LineaEn(const QPoint& punto) const;
    // How many lines the painting of the pane has laid out since its lines were last set.
    int LineasDibujadas() const { return dibujadas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void AjustaFuentes();
    // A place between two characters: line and column (in the line's characters).
    struct Posicion {
        int linea = 0;
        int columna = 0;
        friend auto operator<=>(const Posicion&, const Posicion&) = default;
    };
    Posicion PosicionEn(const QPoint& punto) const;
    Posicion Fin() const;
    // The selection's ends, the first first: the same place twice where nothing is selected.
    std::pair<Posicion, Posicion> Extremos() const;
    // The stretch the selection takes; none where nothing is selected, wherever the caret stands.
    std::optional<std::pair<Posicion, Posicion>> Tramo() const;
    // The columns [first, last) of line `linea`, whose text is `texto`, that the selection takes.
    std::pair<int, int> ColumnasSeleccionadas(int linea, const QString& texto) const;
    // The x of column `columna` of line `linea`, in the report's coordinates.
    int XDeColumna(int linea, int columna) const;
    int AltoLinea() const { return alto_; }
    // How many whole lines the viewport shows.
    int LineasVisibles() const;
    // The scroll bars' ranges for the lines held and the viewport's size.
    void AjustaBarras();
    // The widest line's width: the line with most characters, in a fixed-pitch font.
    int AnchoMayor(const std::vector<LineaMensaje>& lineas) const;
    // One selection end moved to `p`, the other stays (or comes along).
    void MueveCursor(const Posicion& p, bool extiende);

    std::vector<LineaMensaje> lineas_;
    Posicion ancla_, cursor_;
    QFont fuentes_[4]; // plain, bold, underlined, bold and underlined
    int alto_ = 0;
    int ascenso_ = 0;
    // The bars' reach: the lines and the widest line's width of the report being taken in.
    int total_ = 0;
    int anchoMayor_ = 0;
    int dibujadas_ = 0;
};

} // namespace shared
