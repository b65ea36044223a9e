#pragma once

// The read-only data grid of the data views and the dimensioning windows: a table over a dataset
// with a layout the user edits through the grid's popup menu (font, column titles, colours,
// number masks, bold, italic, alignment, reset) and that is kept between runs in a layout file of
// the program folder (NOD.PAR and the like). The grid also remembers where its window stood.
//
// The grid's columns are the dataset's visible fields in the fields' order: moving a column moves
// its field, resizing it sets the field's display width, and titles, alignments and masks are the
// fields' own display properties.

#include "platform/core/data_grid_layout.h"
#include "platform/core/dataset.h"
#include "platform/ui/dataset_table_model.h"

#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QMenu;

namespace platform {

// Keeps whole every column a table shows: whenever the table's viewport or its columns change,
// the last column wholly in sight is widened so that the next one, which the viewport's right
// edge would cut, starts at that edge and lies wholly beyond it (the scroll bar brings it in).
// No number or title in sight is then shown in part, at whatever size the window and its font
// have. The width added is the keeper's own: it is taken back before each new look, and a column
// given a width by anyone else keeps that width as its own.
class WholeColumns final : public QObject {
public:
    // Made once the table has its model; it serves the table as long as the table lives.
    explicit WholeColumns(QTableView& table);

    // The keeper is widening or narrowing a column: the resize is none of the layout's.
    bool Adjusting() const { return adjusting_; }
    // Looks again at where the viewport's edge falls among the columns.
    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SectionResized(int logical);
    // Forgets what was lent and looks again: the columns were all given their widths anew.
    void Restart();
    void Forget();

    QHeaderView& header_;
    QPointer<QWidget> viewport_;
    int column_ = -1;
    int padding_ = 0;
    int padded_ = 0;
    bool adjusting_ = false;
};

// The property of an edit that shows a field of the current record: the field's name, as a
// data-aware edit names its field.
inline constexpr const char* kDataFieldProperty = "DataField";

// Tags of the popup menu's items.
enum TagMenuGrilla : int {
    MgFuente = 0,
    MgNombre = 1,
    MgColor = 2,
    MgFondo = 3,
    MgMascara = 4,
    MgBold = 5,
    MgItalic = 6,
    MgIzquierda = 7,
    MgCentro = 8,
    MgDerecha = 9,
    MgDefault = 10,
    MgSeparador = 99,
};

class TDBGridQMX : public QTableView {
    Q_OBJECT
public:
    explicit TDBGridQMX(QWidget* parent = nullptr);
    ~TDBGridQMX() override;

    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return modelo_->DataSet(); }
    TDataSetTableModel& Modelo() const { return *modelo_; }

    // Name of the layout file, for example NOD.PAR, and the folder that holds it (the program folder).
    std::string Archivo;
    std::string Carpeta;
    // Loading the layout also puts the owner window where it was stored.
    bool RestauraVentana = true;

    bool Iniciado() const { return iniciado_; }
    bool ClavePorTag() const { return clavePorTag_; }
    const TFormatoGrilla& Formato() const { return formato_; }
    // The column key of a field: its tag (absolute value) when the grid keys by tags, else its
    // number in the table; never below 1.
    int ClaveColumna(const TField& field) const;
    // Carpeta + Archivo.
    std::string ArchivoFormato() const;

    // Loads the layout once (the file's, or the original one written into a new file) and
    // applies it; attaches the popup menu.
    void CargaFormato();
    // Captures the layout and writes it into the layout file anew.
    void GuardaFormato();
    // The layout record reset from the fields as they are now.
    void FormatoOriginal();
    void AplicaFormato();
    // The popup menu's action of a tag on the selected column.
    void MenuClick(int tag);

    // The popup menu; attached to the grid only by loading the layout.
    QMenu* Menu() const { return menu_; }
    // The window the grid belongs to: its MDI child window, else its top-level window.
    QWidget* Ventana() const;
    // The field of the selected column, nullptr when no column is selected.
    TField* CampoSeleccionado() const;
    // Sets the selected column (the column of a visible field).
    void SeleccionaCampo(const TField& field);

    // The font and colour dialogs (colours as 0x00BBGGRR); nothing when cancelled. Tests answer
    // them.
    std::function<std::optional<QFont>(const QFont&)> PideFuente;
    std::function<std::optional<std::uint32_t>(std::uint32_t)> PideColor;

    // Draws one cell as the layout says (used while the layout is loaded).
    void DibujaCelda(QPainter& painter, const QRect& celda, bool seleccionada, const TField& field,
                     const QString& texto) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ArmaMenu();
    void aplicaAnchos();
    // The font the grid draws the field's column in: the grid's own, bold or italic as its layout says.
    QFont fuenteColumna(const TField& field) const;
    int anchoValores(int column, const TField& field) const;
    int anchoCaracter() const;
    void anchoCambiado(int column, int oldSize, int newSize);
    void columnaMovida(int logical, int oldVisual, int newVisual);
    void sigueFilaActual(int row);
    void filaElegida(const QModelIndex& current, const QModelIndex& previous);
    bool formatoUtil() const;
    void escribeFormato(const std::string& ruta) const;

    TDataSetTableModel* modelo_;
    QMenu* menu_;
    WholeColumns* enteras_ = nullptr;
    TFormatoGrilla formato_;
    std::string rutaFormato_;
    bool iniciado_ = false;
    bool clavePorTag_ = false;
    bool ajustando_ = false;
    bool siguiendo_ = false;
};

// The Windows colour value 0x00BBGGRR as a Qt colour.
QColor ColorWindows(std::uint32_t color);
std::uint32_t ValorColorWindows(const QColor& color);

} // namespace platform
