/*
 * Repaints chosen grid cells of failing records over their normal drawing. The constructor
 * installs the test as the model's row tag, and paint reads that tag back for each cell.
 */
#include "design/ui/delegado_falla.h"

#include "platform/core/field.h"
#include "platform/core/file_paths.h"

#include <QPainter>

namespace shared {

DelegadoFalla::DelegadoFalla(platform::TDBGridQMX& grilla, QAbstractItemDelegate* base, std::vector<std::pair<std::string, Qt::Alignment>> campos,
                             std::function<bool(platform::TDataSet&)> falla)
    : QStyledItemDelegate(&grilla), grilla_(grilla), base_(base), campos_(std::move(campos))
{
    grilla_.Modelo().SetRowTag([falla = std::move(falla)](platform::TDataSet& d) { return falla(d) ? 1 : 0; });
}

void DelegadoFalla::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base delegate draws every cell first; the returns below leave that drawing as it is.
    base_->paint(painter, option, index);
    const platform::TField* field = grilla_.Modelo().FieldOfColumn(index.column());
    if (!field || index.data(platform::TDataSetTableModel::RowTagRole).toInt() == 0)
        return;
    const Qt::Alignment* lado = nullptr;
    // Names match without regard to case; if a field is listed twice, the last entry decides the
    // side.
    for (const auto& [nombre, alineacion] : campos_)
        if (platform::sameNameIgnoringCase(field->FieldName(), nombre))
            lado = &alineacion;
    if (!lado)
        return;
    const QRect& celda = option.rect;
    painter->save();
    painter->fillRect(celda, QColor(255, 255, 0));
    QFont fuente = grilla_.font();
    fuente.setBold(true);
    painter->setFont(fuente);
    painter->setPen(QColor(255, 0, 0));
    // A cell with left 100 and width 60 gives text from 104, 52 wide.
    const QRect caja(celda.left() + 4, celda.top() + 2, celda.width() - 8, celda.height() - 2);
    painter->drawText(caja, *lado | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace shared
