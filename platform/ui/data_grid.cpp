#include "platform/ui/data_grid.h"

#include "platform/core/file_paths.h"
#include "platform/core/in_out_error.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The row header shows nothing but the mark of the current row: it is as wide as a row that shows
// the mark, measured once for its font and style. Left to itself, the header would measure up to
// two hundred of its rows each time the grid lays itself out, that is after every reading of the
// table, and be wider or narrower as the current row is near either end of the table or not.
class CabeceraFilas final : public QHeaderView {
public:
    explicit CabeceraFilas(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}
    QSize sizeHint() const override
    {
        if (!medida_.isValid())
            medida_ = medidaConMarca();
        return medida_;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            medida_ = QSize();
        QHeaderView::changeEvent(event);
    }

private:
    QSize medidaConMarca() const
    {
        ensurePolished();
        QStyleOptionHeader opcion;
        initStyleOption(&opcion);
        QFont fuente = font();
        fuente.setBold(true);
        opcion.fontMetrics = QFontMetrics(fuente);
        opcion.text = TDataSetTableModel::MarcaFilaActual();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &opcion, QSize(), this);
    }

    mutable QSize medida_;
};

// What a cell keeps on either side of its text when the grid draws it.
constexpr int kMargenTexto = 4;

const char* const kFuenteOriginal = "MS Sans Serif";
constexpr int kTamanoOriginal = 8;
constexpr std::uint32_t kBlanco = 0xFFFFFF;

// Entry k of the per-key arrays (bold, italic, colours): keys 1 to 60; a higher key has none.
bool tieneEntrada(int clave) { return clave >= 1 && clave < kDataGridColumns; }

std::uint8_t codigoAlineacion(TAlignment a)
{
    switch (a) {
    case TAlignment::taRightJustify: return 1;
    case TAlignment::taCenter: return 2;
    case TAlignment::taLeftJustify: break;
    }
    return 0;
}

TAlignment alineacionDeCodigo(std::uint8_t codigo)
{
    switch (codigo) {
    case 1: return TAlignment::taRightJustify;
    case 2: return TAlignment::taCenter;
    default: return TAlignment::taLeftJustify;
    }
}

TNumericField* comoNumerico(TField& field)
{
    return dynamic_cast<TNumericField*>(&field);
}

TFloatField* comoReal(TField& field) { return dynamic_cast<TFloatField*>(&field); }

// The fields in their order, taken before any of them moves.
std::vector<TField*> camposEnOrden(const TDataSet& ds)
{
    std::vector<TField*> campos;
    for (int i = 0; i < ds.FieldCount(); ++i)
        campos.push_back(&ds.Fields(i));
    return campos;
}

class DelegadoCelda : public QStyledItemDelegate {
public:
    explicit DelegadoCelda(TDBGridQMX& grilla) : QStyledItemDelegate(&grilla), grilla_(grilla) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TField* field = grilla_.Modelo().FieldOfColumn(index.column());
        if (!grilla_.Iniciado() || !field) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        grilla_.DibujaCelda(*painter, option.rect, (option.state & QStyle::State_Selected) != 0, *field,
                            index.data(Qt::DisplayRole).toString());
    }

private:
    TDBGridQMX& grilla_;
};

struct ItemMenu {
    int tag;
    const char* caption;
};

const ItemMenu kItemsMenu[] = {
    {MgFuente, "Font .."}, {MgSeparador, "-"},    {MgNombre, "Nombre .."}, {MgColor, "Color .."},
    {MgFondo, "Fondo .."}, {MgMascara, "M\xE1scara .."}, {MgSeparador, "-"}, {MgBold, "Bold"},
    {MgItalic, "Italic"},  {MgSeparador, "-"},    {MgIzquierda, "Izquierda"}, {MgCentro, "Centro"},
    {MgDerecha, "Derecha"}, {MgSeparador, "-"},   {MgDefault, "Default"},
};

} // namespace

QColor ColorWindows(std::uint32_t color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

std::uint32_t ValorColorWindows(const QColor& color)
{
    return static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8)
           | (static_cast<std::uint32_t>(color.blue()) << 16);
}

TDBGridQMX::TDBGridQMX(QWidget* parent)
    : QTableView(parent), modelo_(new TDataSetTableModel(this)), menu_(new QMenu(this))
{
    setVerticalHeader(new CabeceraFilas(this));
    setModel(modelo_);
    // Made before the grid sets its own widths on a reading of the table, so that it hears of a
    // reading (which gives every column its first width again) before those widths are set.
    enteras_ = new WholeColumns(*this);
    setItemDelegate(new DelegadoCelda(*this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    ArmaMenu();
    PideFuente = [this](const QFont& actual) -> std::optional<QFont> {
        bool ok = false;
        QFont elegida = QFontDialog::getFont(&ok, actual, this);
        return ok ? std::optional<QFont>(elegida) : std::nullopt;
    };
    PideColor = [this](std::uint32_t actual) -> std::optional<std::uint32_t> {
        QColor elegido = QColorDialog::getColor(ColorWindows(actual), this);
        return elegido.isValid() ? std::optional<std::uint32_t>(ValorColorWindows(elegido)) : std::nullopt;
    };
    connect(modelo_, &TDataSetTableModel::currentRowChanged, this, &TDBGridQMX::sigueFilaActual);
    connect(modelo_, &QAbstractItemModel::modelReset, this, &TDBGridQMX::aplicaAnchos);
    connect(modelo_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
        if (o == Qt::Horizontal)
            aplicaAnchos();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDBGridQMX::filaElegida);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TDBGridQMX::anchoCambiado);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TDBGridQMX::columnaMovida);
}

TDBGridQMX::~TDBGridQMX() = default;

void TDBGridQMX::SetDataSet(TDataSet* dataSet)
{
    modelo_->SetDataSet(dataSet);
    modelo_->Recarga();
}

void TDBGridQMX::ArmaMenu()
{
    for (const ItemMenu& item : kItemsMenu) {
        QAction* accion = item.tag == MgSeparador ? menu_->addSeparator()
                                                  : menu_->addAction(toQString(item.caption));
        accion->setData(item.tag);
        const int tag = item.tag;
        connect(accion, &QAction::triggered, this, [this, tag] { Guarded([&] { MenuClick(tag); }); });
    }
}

int TDBGridQMX::ClaveColumna(const TField& field) const
{
    const int clave = clavePorTag_ ? std::abs(field.Tag()) : field.FieldNo();
    return clave < 1 ? 1 : clave;
}

std::string TDBGridQMX::ArchivoFormato() const
{
    std::string ruta = Carpeta;
    if (!ruta.empty() && ruta.back() != '\\' && ruta.back() != '/')
        ruta += '\\';
    return ruta + Archivo;
}

QWidget* TDBGridQMX::Ventana() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return window();
}

TField* TDBGridQMX::CampoSeleccionado() const
{
    return modelo_->FieldOfColumn(currentIndex().column());
}

void TDBGridQMX::SeleccionaCampo(const TField& field)
{
    const int columna = modelo_->ColumnOfField(&field);
    if (columna < 0)
        return;
    const int fila = std::max(0, currentIndex().row());
    if (fila < modelo_->rowCount())
        selectionModel()->setCurrentIndex(modelo_->index(fila, columna), QItemSelectionModel::ClearAndSelect);
}

// ---- Layout --------------------------------------------------------------------------------

void TDBGridQMX::FormatoOriginal()
{
    TFormatoGrilla& f = formato_;
    f.FontName.clear();
    f.FontSize = 0;
    f.Left = f.Top = f.Width = f.Height = -1;
    for (int i = 0; i < kDataGridColumns; ++i) {
        f.Bold[i] = 0;
        f.Italic[i] = 0;
        f.Order[i] = i;
        f.Widths[i] = 0;
        f.Background[i] = kBlanco;
        f.FontColor[i] = 0;
        f.Titles[i] = "x";
        f.Alignment[i] = 0;
        f.Masks[i].clear();
    }
    TDataSet* ds = DataSet();
    if (!ds)
        return;
    for (int p = 0; p < ds->FieldCount() && p < kDataGridColumns; ++p) {
        TField& campo = ds->Fields(p);
        const int clave = ClaveColumna(campo);
        if (clave <= kDataGridColumns)
            f.Order[clave - 1] = p;
        if (TNumericField* n = comoNumerico(campo))
            f.Masks[p] = n->DisplayFormat();
        f.Titles[p] = campo.DisplayLabel();
        f.Alignment[p] = codigoAlineacion(campo.Alignment());
    }
}

void TDBGridQMX::AplicaFormato()
{
    TDataSet* ds = DataSet();
    QFont fuente = formato_.FontSize > 0 ? QFont(toQString(formato_.FontName), formato_.FontSize)
                                         : QFont(kFuenteOriginal, kTamanoOriginal);
    fuente.setBold(false);
    fuente.setItalic(false);
    setFont(fuente);
    if (ds) {
        for (int v = 0; v < kDataGridColumns; ++v)
            for (TField* campo : camposEnOrden(*ds)) {
                const int clave = ClaveColumna(*campo);
                if (clave <= kDataGridColumns && formato_.Order[clave - 1] == v && v < ds->FieldCount())
                    campo->SetIndex(v);
            }
        for (int p = 0; p < ds->FieldCount() && p < kDataGridColumns; ++p) {
            TField& campo = ds->Fields(p);
            if (formato_.Widths[p] > 0)
                campo.SetDisplayWidth(formato_.Widths[p]);
            campo.SetDisplayLabel(formato_.Titles[p]);
            campo.SetAlignment(alineacionDeCodigo(formato_.Alignment[p]));
            if (TFloatField* real = comoReal(campo))
                real->SetDisplayFormat(formato_.Masks[p]);
        }
    }
    QWidget* ventana = Ventana();
    const bool normal = !(ventana->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (RestauraVentana && normal
        && static_cast<long long>(formato_.Left) + formato_.Top + formato_.Width + formato_.Height > 0)
        PlaceWindow(*ventana, QRect(formato_.Left, formato_.Top, formato_.Width, formato_.Height));
    modelo_->Recarga();
    aplicaAnchos();
    viewport()->update();
}

// A record read from a file is taken only when every value the grid applies makes sense: a file
// damaged or written by something else gives the original layout instead.
bool TDBGridQMX::formatoUtil() const
{
    const TFormatoGrilla& f = formato_;
    if (f.FontSize < 0 || f.FontSize > 200)
        return false;
    for (int i = 0; i < kDataGridColumns; ++i)
        if (f.Bold[i] > 1 || f.Italic[i] > 1 || f.Alignment[i] > 2 || f.Widths[i] > 1000
            || (f.Background[i] >> 24) != 0 || (f.FontColor[i] >> 24) != 0)
            return false;
    TDataSet* ds = DataSet();
    std::set<int> posiciones;
    for (int p = 0; ds && p < ds->FieldCount(); ++p) {
        const int clave = ClaveColumna(ds->Fields(p));
        if (clave > kDataGridColumns)
            continue;
        const int posicion = f.Order[clave - 1];
        if (posicion < 0 || posicion >= kDataGridColumns || !posiciones.insert(posicion).second)
            return false;
    }
    return true;
}

void TDBGridQMX::escribeFormato(const std::string& ruta) const
{
    const std::string bytes = EncodeDataGridLayout(formato_);
    const std::filesystem::path destino = systemPath(ruta);
    const std::filesystem::path temporal = destino.string() + ".tmp";
    std::FILE* archivo = std::fopen(temporal.c_str(), "wb");
    if (!archivo)
        RaiseInOutError(ruta);
    const bool escrito = std::fwrite(bytes.data(), 1, bytes.size(), archivo) == bytes.size();
    const int errorEscritura = errno;
    const bool cerrado = std::fclose(archivo) == 0;
    if (!escrito || !cerrado) {
        const int causa = escrito ? errno : errorEscritura;
        std::remove(temporal.c_str());
        errno = causa;
        RaiseInOutError(ruta);
    }
    if (std::rename(temporal.c_str(), destino.c_str()) != 0) {
        const int errorRenombre = errno;
        std::remove(temporal.c_str());
        errno = errorRenombre;
        RaiseInOutError(ruta);
    }
}

void TDBGridQMX::CargaFormato()
{
    TDataSet* ds = DataSet();
    if (iniciado_ || !ds || ds->FieldCount() == 0)
        return;
    clavePorTag_ = false;
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Fields(i).FieldNo() < 1)
            clavePorTag_ = true;
    rutaFormato_ = ArchivoFormato();
    std::ifstream entrada(systemPath(rutaFormato_), std::ios::binary);
    std::string bytes;
    if (entrada)
        bytes.assign(std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>());
    if (!entrada || !DecodeDataGridLayout(bytes, formato_) || !formatoUtil()) {
        FormatoOriginal();
        escribeFormato(rutaFormato_);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    disconnect(this, &QWidget::customContextMenuRequested, nullptr, nullptr);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_->popup(viewport()->mapToGlobal(p)); });
    AplicaFormato();
    iniciado_ = true;
}

void TDBGridQMX::GuardaFormato()
{
    TDataSet* ds = DataSet();
    if (!ds)
        return;
    const QFont fuente = font();
    formato_.FontName = fromQString(fuente.family()).substr(0, 80);
    formato_.FontSize = fuente.pointSize();
    for (int p = 0; p < ds->FieldCount() && p < kDataGridColumns; ++p) {
        const int clave = ClaveColumna(ds->Fields(p));
        if (clave <= kDataGridColumns)
            formato_.Order[clave - 1] = p;
    }
    for (int p = 0; p < ds->FieldCount() && p < kDataGridColumns; ++p) {
        TField& campo = ds->Fields(p);
        formato_.Widths[p] = campo.DisplayWidth();
        formato_.Titles[p] = campo.DisplayLabel().substr(0, 30);
        formato_.Alignment[p] = codigoAlineacion(campo.Alignment());
        if (TFloatField* real = comoReal(campo))
            formato_.Masks[p] = real->DisplayFormat().substr(0, 20);
    }
    QWidget* ventana = Ventana();
    if (!(ventana->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        const QRect g = ventana->geometry();
        formato_.Top = g.top();
        formato_.Left = g.left();
        formato_.Height = g.height();
        formato_.Width = g.width();
    }
    escribeFormato(rutaFormato_.empty() ? ArchivoFormato() : rutaFormato_);
    iniciado_ = false;
}

// ---- Popup menu ----------------------------------------------------------------------------

void TDBGridQMX::MenuClick(int tag)
{
    if (!iniciado_)
        return;
    TField* campo = CampoSeleccionado();
    const int clave = campo ? ClaveColumna(*campo) : 0;
    switch (tag) {
    case MgFuente:
        if (std::optional<QFont> elegida = PideFuente(font()))
            setFont(*elegida);
        break;
    case MgNombre:
        if (campo)
            if (auto nombre = inputBoxService().ask("Cambio de Nombre", "Nombre de la Columna",
                                                              campo->DisplayLabel()))
                campo->SetDisplayLabel(*nombre);
        break;
    case MgColor:
    case MgFondo:
        if (campo && tieneEntrada(clave)) {
            std::uint32_t& color = tag == MgColor ? formato_.FontColor[clave] : formato_.Background[clave];
            if (std::optional<std::uint32_t> elegido = PideColor(color))
                color = *elegido;
        }
        break;
    case MgMascara:
        if (TFloatField* real = campo ? comoReal(*campo) : nullptr) {
            if (auto mascara = inputBoxService().ask("Cambio de M\xE1scara", "M\xE1scara de la Columna",
                                                               real->DisplayFormat()))
                real->SetDisplayFormat(*mascara);
        } else {
            QApplication::beep();
        }
        break;
    case MgBold:
        if (campo && tieneEntrada(clave))
            formato_.Bold[clave] ^= 1;
        break;
    case MgItalic:
        if (campo && tieneEntrada(clave))
            formato_.Italic[clave] ^= 1;
        break;
    case MgIzquierda:
    case MgCentro:
    case MgDerecha:
        if (campo)
            campo->SetAlignment(tag == MgIzquierda ? TAlignment::taLeftJustify
                                : tag == MgCentro  ? TAlignment::taCenter
                                                   : TAlignment::taRightJustify);
        break;
    case MgDefault:
        if (messageBoxService().show(" Pone la Tabla con sus colores y par\xE1metros Originales ?", "",
                                               MbOkCancel | MbIconInformation)
            == IdOk) {
            FormatoOriginal();
            AplicaFormato();
        }
        break;
    default:
        break;
    }
    viewport()->update();
}

// ---- Whole columns ------------------------------------------------------------------------

// The keeper lives with the column header (made before the table's model, undone before it) and
// reads only the header and the viewport: the table may be half undone when they still speak.
WholeColumns::WholeColumns(QTableView& table)
    : QObject(table.horizontalHeader()), header_(*table.horizontalHeader()), viewport_(table.viewport())
{
    viewport_->installEventFilter(this);
    connect(&header_, &QHeaderView::sectionResized, this, [this](int logical, int, int) { SectionResized(logical); });
    connect(&header_, &QHeaderView::sectionMoved, this, &WholeColumns::Update);
    connect(&header_, &QHeaderView::sectionCountChanged, this, &WholeColumns::Restart);
    connect(table.horizontalScrollBar(), &QScrollBar::valueChanged, this, &WholeColumns::Update);
    // A new reading of the table gives every column its first width again: nothing lent is left.
    if (const QAbstractItemModel* model = table.model())
        connect(model, &QAbstractItemModel::modelReset, this, &WholeColumns::Restart);
}

void WholeColumns::Restart()
{
    Forget();
    Update();
}

bool WholeColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_ && event->type() == QEvent::Resize)
        Update();
    return QObject::eventFilter(watched, event);
}

void WholeColumns::SectionResized(int logical)
{
    if (adjusting_)
        return;
    // Whoever gave the column a width gave it its own.
    if (logical == column_)
        Forget();
    Update();
}

void WholeColumns::Forget()
{
    column_ = -1;
    padding_ = 0;
    padded_ = 0;
}

void WholeColumns::Update()
{
    if (adjusting_ || !viewport_)
        return;
    adjusting_ = true;
    // Taken back only from the width it was lent to: a column that has another one now was given
    // it by someone else.
    if (column_ >= 0 && column_ < header_.count() && header_.sectionSize(column_) == padded_)
        header_.resizeSection(column_, padded_ - padding_);
    Forget();
    const int edge = viewport_->width();
    int whole = -1;
    for (int visual = 0; visual < header_.count(); ++visual) {
        const int logical = header_.logicalIndex(visual);
        if (header_.isSectionHidden(logical) || header_.sectionSize(logical) <= 0)
            continue;
        const int left = header_.sectionViewportPosition(logical);
        const int right = left + header_.sectionSize(logical);
        if (right <= edge) {
            if (left >= 0)
                whole = logical;
            continue;
        }
        // The first column that reaches past the edge: if the edge cuts it, the last whole one
        // before it takes the part in sight.
        if (left < edge && whole >= 0) {
            column_ = whole;
            padding_ = edge - left;
            padded_ = header_.sectionSize(whole) + padding_;
            header_.resizeSection(whole, padded_);
        }
        break;
    }
    adjusting_ = false;
}

// ---- Drawing -------------------------------------------------------------------------------

void TDBGridQMX::DibujaCelda(QPainter& painter, const QRect& celda, bool seleccionada,
                             const TField& field, const QString& texto) const
{
    const int clave = ClaveColumna(field);
    const bool conEntrada = tieneEntrada(clave);
    QColor tinta = seleccionada ? Qt::white : ColorWindows(conEntrada ? formato_.FontColor[clave] : 0);
    QColor fondo = seleccionada ? Qt::black : ColorWindows(conEntrada ? formato_.Background[clave] : kBlanco);
    const QFont fuente = fuenteColumna(field);

    painter.save();
    painter.fillRect(celda, fondo);
    painter.setClipRect(celda);
    painter.setFont(fuente);
    painter.setPen(tinta);
    // The cell's right edge as the window system counts it: one past the last pixel.
    const int derecha = celda.left() + celda.width();
    const int arriba = celda.top() + 2;
    const int alto = celda.height() - 2;
    switch (field.Alignment()) {
    case TAlignment::taRightJustify:
        painter.drawText(QRect(celda.left(), arriba, derecha - kMargenTexto - celda.left(), alto), Qt::AlignRight | Qt::AlignTop,
                         texto);
        break;
    case TAlignment::taCenter: {
        const int medio = static_cast<int>(std::floor((celda.left() + derecha) / 2.0));
        const int mitad = std::max(medio - celda.left(), derecha - medio);
        painter.drawText(QRect(medio - mitad, arriba, 2 * mitad, alto), Qt::AlignHCenter | Qt::AlignTop, texto);
        break;
    }
    case TAlignment::taLeftJustify:
        painter.drawText(QRect(celda.left() + kMargenTexto, arriba, celda.width(), alto), Qt::AlignLeft | Qt::AlignTop, texto);
        break;
    }
    painter.restore();
}

// ---- Columns and the current record --------------------------------------------------------

int TDBGridQMX::anchoCaracter() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))); }

void TDBGridQMX::aplicaAnchos()
{
    if (ajustando_)
        return;
    ajustando_ = true;
    // As wide as the field's display width, and never narrower than its title or the widest of
    // the texts its cells show.
    const QFontMetrics medidas = horizontalHeader()->fontMetrics();
    const int margenTitulo = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (const TField* campo = modelo_->FieldOfColumn(c)) {
            const int titulo = medidas.horizontalAdvance(toQString(campo->DisplayLabel())) + std::max(8, margenTitulo);
            const int ancho = std::max({campo->DisplayWidth() * anchoCaracter() + 4, titulo, anchoValores(c, *campo)});
            horizontalHeader()->resizeSection(c, ancho);
        }
    ajustando_ = false;
}

QFont TDBGridQMX::fuenteColumna(const TField& field) const
{
    const int clave = ClaveColumna(field);
    QFont fuente = font();
    fuente.setBold(tieneEntrada(clave) && formato_.Bold[clave]);
    fuente.setItalic(tieneEntrada(clave) && formato_.Italic[clave]);
    return fuente;
}

// The widest text of a column's cells in the font the grid draws the column with, and the margin
// the drawing keeps on either side of it; 0 for a column of empty cells.
int TDBGridQMX::anchoValores(int column, const TField& field) const
{
    const QFontMetrics medidas(fuenteColumna(field));
    // Shaping every cell's text would cost the window thousands of measures at each reading of a
    // result table; the advances of a text's characters add up to its width (numbers know no
    // kerning), so each text is summed from a table of the code page's characters, and only the
    // widest is measured whole.
    std::array<int, 256> avance;
    avance.fill(-1);
    int ancho = 0;
    std::string masAncho;
    for (int r = 0; r < modelo_->rowCount(); ++r) {
        const std::string texto = modelo_->CellText(r, column);
        int suma = 0;
        for (const char caracter : texto) {
            int& a = avance[static_cast<unsigned char>(caracter)];
            if (a < 0)
                a = medidas.horizontalAdvance(toQString(std::string_view(&caracter, 1)));
            suma += a;
        }
        if (suma > ancho) {
            ancho = suma;
            masAncho = texto;
        }
    }
    ancho = std::max(ancho, medidas.horizontalAdvance(toQString(masAncho)));
    return ancho > 0 ? ancho + 2 * kMargenTexto : 0;
}

void TDBGridQMX::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // A font of other measures (the user's choice, a larger one of the desktop) needs other widths.
    if (event->type() == QEvent::FontChange)
        aplicaAnchos();
}

void TDBGridQMX::anchoCambiado(int column, int, int newSize)
{
    // The width the keeper of whole columns lends a column is not the user's.
    if (ajustando_ || enteras_->Adjusting())
        return;
    if (TField* campo = modelo_->FieldOfColumn(column)) {
        const int caracteres = std::max(1, (newSize - 4 + anchoCaracter() / 2) / anchoCaracter());
        ajustando_ = true;
        campo->SetDisplayWidth(caracteres);
        ajustando_ = false;
    }
}

// Moving a column moves its field to where the field of the column it was dropped on stood; the
// header then shows the columns in the fields' order again.
void TDBGridQMX::columnaMovida(int logical, int oldVisual, int newVisual)
{
    TField* movido = modelo_->FieldOfColumn(logical);
    TField* destino = modelo_->FieldOfColumn(newVisual == oldVisual ? logical : newVisual);
    QHeaderView* cabecera = horizontalHeader();
    const bool bloqueado = cabecera->blockSignals(true);
    cabecera->moveSection(newVisual, oldVisual);
    cabecera->blockSignals(bloqueado);
    if (!movido || !destino || movido == destino)
        return;
    Guarded([&] {
        movido->SetIndex(destino->Index());
        modelo_->Recarga();
    });
}

void TDBGridQMX::sigueFilaActual(int row)
{
    if (row < 0)
        return;
    const int columna = std::max(0, currentIndex().column());
    if (columna >= modelo_->columnCount())
        return;
    const QModelIndex destino = modelo_->index(row, columna);
    if (currentIndex() == destino)
        return;
    siguiendo_ = true;
    selectionModel()->setCurrentIndex(destino, QItemSelectionModel::ClearAndSelect);
    siguiendo_ = false;
    scrollTo(destino);
}

void TDBGridQMX::filaElegida(const QModelIndex& current, const QModelIndex& previous)
{
    if (siguiendo_ || !current.isValid() || current.row() == previous.row())
        return;
    Guarded([&] { modelo_->MoveToRow(current.row()); });
}

} // namespace platform
