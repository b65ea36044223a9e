#pragma once

// What a window shows a user, read from its widgets: the texts that do not fit the place they were
// given (labels, fields, buttons, group titles, tabs, column titles and the cells in sight), a data
// grid's column titled with its field's bare name, and the English words among all of its texts.
// One walk of the widget tree serves every window.

#include "platform/ui/dataset_table_model.h"
#include "platform/ui/qt_text.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

namespace textos_detalle {

inline std::string Nombre(const QWidget* w, const QString& texto)
{
    const QString nombre = w->objectName().isEmpty() ? texto : w->objectName() + " '" + texto + "'";
    return platform::fromQString(nombre);
}

inline std::string Medida(int necesita, int tiene)
{
    return " needs " + std::to_string(necesita) + " px, has " + std::to_string(tiene);
}

// The widest line of a text as the widget's font draws it, '&' marking a mnemonic.
inline int Ancho(const QWidget* w, const QString& texto, const QFont& fuente)
{
    const QFontMetrics fm(fuente);
    int ancho = 0;
    for (const QString& linea : texto.split(QLatin1Char('\n')))
        ancho = std::max(ancho, fm.size(Qt::TextShowMnemonic, linea).width());
    (void)w;
    return ancho;
}
inline int Ancho(const QWidget* w, const QString& texto) { return Ancho(w, texto, w->font()); }

inline bool Visible(const QWidget* w, const QWidget& ventana)
{
    return w->isVisibleTo(&ventana) && w->width() > 0 && w->height() > 0;
}

inline void Etiqueta(const QLabel* l, std::vector<std::string>& cortados)
{
    if (l->text().isEmpty() || (l->pixmap().isNull() == false))
        return;
    if (l->wordWrap()) {
        const int alto = l->heightForWidth(l->width());
        if (alto > l->height())
            cortados.push_back(Nombre(l, l->text()) + " needs " + std::to_string(alto) + " px high, has "
                               + std::to_string(l->height()));
        return;
    }
    const QSize necesita = l->sizeHint();
    if (necesita.width() > l->width() || necesita.height() > l->height())
        cortados.push_back(Nombre(l, l->text()) + Medida(necesita.width(), l->width()) + " x "
                           + std::to_string(necesita.height()) + " in " + std::to_string(l->height()));
}

// The width a line edit needs to show its whole text: the text, the edit's inner margins and the
// frame the style draws around it.
inline void Campo(const QLineEdit* e, std::vector<std::string>& cortados)
{
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
        return;
    QStyleOptionFrame opcion;
    opcion.initFrom(e);
    opcion.rect = e->rect();
    opcion.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, e) : 0;
    opcion.midLineWidth = 0;
    opcion.state |= QStyle::State_Sunken;
    opcion.features = QStyleOptionFrame::None;
    const QRect dentro = e->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, e)
                             .marginsRemoved(e->textMargins());
    // The edit keeps two pixels of its own on either side of the text.
    const int disponible = dentro.width() - 2 * 2;
    const int texto = QFontMetrics(e->font()).horizontalAdvance(e->text());
    if (texto > disponible)
        cortados.push_back(Nombre(e, e->text()) + Medida(texto, disponible));
}

inline void Boton(const QAbstractButton* b, std::vector<std::string>& cortados)
{
    if (b->text().isEmpty())
        return;
    if (auto* t = qobject_cast<const QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    QStyleOptionButton opcion;
    opcion.initFrom(b);
    opcion.rect = b->rect();
    opcion.text = b->text();
    opcion.icon = b->icon();
    opcion.iconSize = b->iconSize();
    QStyle::SubElement contenido = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        contenido = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        contenido = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(b))
        contenido = QStyle::SE_PushButtonContents;
    int disponible = b->style()->subElementRect(contenido, &opcion, b).width();
    int texto = Ancho(b, b->text());
    if (!b->icon().isNull() && contenido == QStyle::SE_PushButtonContents)
        texto += b->iconSize().width() + 4;
    if (texto > disponible)
        cortados.push_back(Nombre(b, b->text()) + Medida(texto, disponible));
}

inline void Grupo(const QGroupBox* g, std::vector<std::string>& cortados)
{
    const QSize necesita = g->minimumSizeHint();
    if (necesita.width() > g->width() || necesita.height() > g->height())
        cortados.push_back(Nombre(g, g->title()) + " (title or contents)" + Medida(necesita.width(), g->width())
                           + " x " + std::to_string(necesita.height()) + " in " + std::to_string(g->height()));
}

inline void Lista(const QComboBox* c, std::vector<std::string>& cortados)
{
    if (c->isEditable() || c->currentText().isEmpty())
        return;
    QStyleOptionComboBox opcion;
    opcion.initFrom(c);
    opcion.rect = c->rect();
    opcion.editable = false;
    opcion.currentText = c->currentText();
    const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, c);
    const int texto = Ancho(c, c->currentText());
    if (texto > campo.width())
        cortados.push_back(Nombre(c, c->currentText()) + Medida(texto, campo.width()));
}

inline void Pestanas(const QTabBar* t, std::vector<std::string>& cortados)
{
    for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i))
            continue;
        const int texto = Ancho(t, t->tabText(i));
        const QRect r = t->tabRect(i);
        if (texto > r.width())
            cortados.push_back(Nombre(t, t->tabText(i)) + " tab" + Medida(texto, r.width()));
        else if (!t->rect().contains(r))
            cortados.push_back(Nombre(t, t->tabText(i)) + " tab out of the bar's sight, the bar "
                               + std::to_string(t->width()) + " px wide");
    }
}

// The space a header section gives its title: the section less the style's margins and the sort
// indicator it may draw.
inline int DentroSeccion(const QHeaderView* h, int seccion)
{
    const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    int dentro = h->sectionSize(seccion) - 2 * margen;
    if (h->isSortIndicatorShown() && h->sortIndicatorSection() == seccion)
        dentro -= h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margen;
    return dentro;
}

// Where a text of that width lies in a cell that starts at `desde` and is `ancho` wide, keeping
// `margen` on either side, as the alignment places it: its first pixel and one past its last.
inline std::pair<int, int> LugarDelTexto(int desde, int ancho, int margen, int texto, Qt::Alignment alineacion)
{
    int izquierda = desde + margen;
    if (alineacion & Qt::AlignRight)
        izquierda = desde + ancho - margen - texto;
    else if (alineacion & Qt::AlignHCenter)
        izquierda = desde + (ancho - texto) / 2;
    return {izquierda, izquierda + texto};
}

// A text drawn across an edge of the viewport (at 0 and at `borde`) shows only a part of it.
inline bool CruzaUnBorde(const std::pair<int, int>& lugar, int borde)
{
    return (lugar.first < borde && lugar.second > borde) || (lugar.first < 0 && lugar.second > 0);
}

// The column titles and the cells in sight of a table whose text does not fit its cell, or that
// an edge of the table's viewport cuts: a column may lie wholly or partly beyond the edge (the
// scroll bar brings it in), but a text in sight is whole.
inline void Tabla(const QTableView* t, std::vector<std::string>& cortados)
{
    const QAbstractItemModel* m = t->model();
    if (!m)
        return;
    const QHeaderView* cabecera = t->horizontalHeader();
    const QString tabla = t->objectName().isEmpty() ? QString::fromLatin1(t->metaObject()->className())
                                                    : t->objectName();
    const int borde = t->viewport()->width();
    // A cell's text keeps the focus frame's margin plus one pixel on either side.
    const int margenCelda = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    const int margenTitulo = cabecera->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecera);
    const int primeraFila = std::max(0, t->rowAt(0));
    int ultimaFila = t->rowAt(t->viewport()->height() - 1);
    if (ultimaFila < 0)
        ultimaFila = m->rowCount() - 1;
    // An alignment as the model gives it: a value of flags or a plain number.
    const auto alineacion = [](const QVariant& v, Qt::Alignment otra) {
        if (!v.isValid())
            return otra;
        if (v.metaType() == QMetaType::fromType<Qt::Alignment>())
            return v.value<Qt::Alignment>();
        return Qt::Alignment(v.toInt());
    };
    for (int c = 0; c < m->columnCount(); ++c) {
        if (t->isColumnHidden(c) || t->columnWidth(c) <= 0)
            continue;
        const int desde = t->columnViewportPosition(c);
        const int ancho = t->columnWidth(c);
        if (desde >= borde || desde + ancho <= 0)
            continue;
        const QString tituloColumna = m->headerData(c, Qt::Horizontal).toString();
        if (!cabecera->isHidden()) {
            const QString titulo = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            QFont fuente = cabecera->font();
            const QVariant f = m->headerData(c, Qt::Horizontal, Qt::FontRole);
            if (f.canConvert<QFont>())
                fuente = f.value<QFont>();
            const int texto = Ancho(cabecera, titulo, fuente);
            const int dentro = DentroSeccion(cabecera, c);
            const auto lugar = LugarDelTexto(desde, ancho, margenTitulo, texto,
                                             alineacion(m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole),
                                                        cabecera->defaultAlignment()));
            if (!titulo.isEmpty() && texto > dentro)
                cortados.push_back(platform::fromQString(tabla) + " column '" + platform::fromQString(titulo) + "'"
                                   + Medida(texto, dentro));
            else if (!titulo.isEmpty() && CruzaUnBorde(lugar, borde))
                cortados.push_back(platform::fromQString(tabla) + " column '" + platform::fromQString(titulo)
                                   + "' cut by the table's edge at " + std::to_string(borde) + " px");
        }
        for (int r = primeraFila; r <= ultimaFila && r < m->rowCount(); ++r) {
            if (t->isRowHidden(r))
                continue;
            const QModelIndex i = m->index(r, c);
            const QString valor = m->data(i, Qt::DisplayRole).toString();
            if (valor.isEmpty())
                continue;
            QFont fuente = t->font();
            const QVariant f = m->data(i, Qt::FontRole);
            if (f.canConvert<QFont>())
                fuente = f.value<QFont>();
            const int texto = Ancho(t, valor, fuente);
            const int dentro = ancho - 2 * margenCelda;
            const auto lugar =
                LugarDelTexto(desde, ancho, margenCelda, texto, alineacion(m->data(i, Qt::TextAlignmentRole), Qt::AlignLeft));
            const std::string celda = platform::fromQString(tabla) + " cell '" + platform::fromQString(valor) + "' of '"
                                      + platform::fromQString(tituloColumna) + "'";
            if (texto > dentro) {
                cortados.push_back(celda + Medida(texto, dentro));
                break; // one cell says the column is too narrow
            }
            if (CruzaUnBorde(lugar, borde)) {
                cortados.push_back(celda + " cut by the table's edge at " + std::to_string(borde) + " px");
                break;
            }
        }
    }
}

} // namespace textos_detalle

// Lets the posted layout events of a window run (a change of font or text lays the window out again
// through posted events, which may post more).
inline void AsientaVentana()
{
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
}

// The texts of a window, shown and laid out, that do not fit the place they were given: one line
// per text cut, naming the widget (or its text) and what it needs.
inline std::vector<std::string> TextosCortados(QWidget& ventana)
{
    using namespace textos_detalle;
    AsientaVentana();
    std::vector<std::string> cortados;
    for (const QWidget* w : ventana.findChildren<QWidget*>()) {
        if (!Visible(w, ventana))
            continue;
        if (auto* l = qobject_cast<const QLabel*>(w))
            Etiqueta(l, cortados);
        else if (auto* e = qobject_cast<const QLineEdit*>(w))
            Campo(e, cortados);
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            Boton(b, cortados);
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            Grupo(g, cortados);
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            Lista(c, cortados);
        else if (auto* t = qobject_cast<const QTabBar*>(w))
            Pestanas(t, cortados);
        else if (auto* v = qobject_cast<const QTableView*>(w))
            Tabla(v, cortados);
    }
    return cortados;
}

// The columns of a window's data grids titled with their field's bare name (BARR, SFL) instead of a
// caption for the user: "<grid> <name>" for each.
inline std::vector<std::string> TitulosDeCampo(QWidget& ventana)
{
    std::vector<std::string> crudos;
    for (const QTableView* t : ventana.findChildren<QTableView*>()) {
        const auto* grilla = dynamic_cast<const platform::TDataSetTableModel*>(t->model());
        if (!grilla || !textos_detalle::Visible(t, ventana) || t->horizontalHeader()->isHidden())
            continue;
        for (int c = 0; c < grilla->columnCount(); ++c)
            if (const platform::TField* campo = grilla->FieldOfColumn(c);
                campo && !t->isColumnHidden(c) && campo->DisplayLabel() == campo->FieldName())
                crudos.push_back(platform::fromQString(t->objectName().isEmpty()
                                                           ? QString::fromLatin1(t->metaObject()->className())
                                                           : t->objectName())
                                 + " " + campo->FieldName());
    }
    return crudos;
}

// The labels of a window whose text does not fit: the general check above.
inline std::vector<std::string> EtiquetasCortadas(QWidget& ventana) { return TextosCortados(ventana); }

// Every text a window can show its user: labels, fields, buttons, group titles, tabs, column
// titles, list entries, tooltips, its title and the entries of its menus.
inline std::vector<QString> TextosDeVentana(QWidget& ventana)
{
    std::vector<QString> textos{ventana.windowTitle()};
    auto acciones = [&](const QWidget* w) {
        for (const QAction* a : w->actions()) {
            textos.push_back(a->text());
            textos.push_back(a->toolTip());
            textos.push_back(a->statusTip());
        }
    };
    acciones(&ventana);
    for (const QWidget* w : ventana.findChildren<QWidget*>()) {
        textos.push_back(w->toolTip());
        if (auto* l = qobject_cast<const QLabel*>(w))
            textos.push_back(l->text());
        else if (auto* e = qobject_cast<const QLineEdit*>(w))
            textos.push_back(e->text()), textos.push_back(e->placeholderText());
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            textos.push_back(b->text());
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            textos.push_back(g->title());
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                textos.push_back(c->itemText(i));
        else if (auto* t = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                textos.push_back(t->tabText(i)), textos.push_back(t->tabToolTip(i));
        else if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model()) {
            const QAbstractItemModel* m = v->model();
            for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
                textos.push_back(m->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < std::min(m->rowCount(v->rootIndex()), 50); ++r)
                for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
                    textos.push_back(m->data(m->index(r, c, v->rootIndex())).toString());
        }
        if (qobject_cast<const QMenu*>(w) || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolButton*>(w))
            acciones(w);
        if (auto* mb = qobject_cast<const QMenuBar*>(w))
            for (const QAction* a : mb->actions())
                if (a->menu())
                    acciones(a->menu());
    }
    return textos;
}

// Words of the English interface that have no place in a Spanish one (none of them is also Spanish).
inline const std::set<QString>& PalabrasDeInterfazInglesa()
{
    static const std::set<QString> palabras{
        "about", "abort", "apply", "back", "browse", "cancel", "choose", "close", "computer", "copy", "create",
        "date", "delete", "detail", "directory", "document", "done", "drive", "edit", "exit", "file", "files",
        "find", "finish", "folder", "forward", "help", "hide", "home", "ignore", "information", "insert", "khronos",
        "last", "look", "modified", "name", "new", "next", "open", "options", "page", "parent", "paste", "places",
        "preview", "previous", "print", "question", "quit", "recent", "record", "redo", "refresh", "reset", "restore",
        "retry", "save", "search", "select", "settings", "show", "size", "texture", "type", "undo", "unknown",
        "view", "warning", "yes", "true", "false"};
    return palabras;
}

// The English words among a window's texts: "<word> in '<text>'" for each.
inline std::vector<std::string> PalabrasInglesas(const std::vector<QString>& textos)
{
    static const QRegularExpression palabra(QStringLiteral("[A-Za-z]+"));
    std::vector<std::string> halladas;
    for (const QString& texto : textos) {
        const QString limpio = QString(texto).remove(QLatin1Char('&'));
        for (auto m = palabra.globalMatch(limpio); m.hasNext();) {
            const QString w = m.next().captured().toLower();
            if (PalabrasDeInterfazInglesa().count(w))
                halladas.push_back(platform::fromQString(w) + " in '" + platform::fromQString(texto) + "'");
        }
    }
    return halladas;
}
inline std::vector<std::string> PalabrasInglesas(QWidget& ventana) { return PalabrasInglesas(TextosDeVentana(ventana)); }

} // namespace testsupport
