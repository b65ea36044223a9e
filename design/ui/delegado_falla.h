#pragma once

// The cells that name a failing bar in a design window's bar list: for a record that fails, the
// cells of the chosen fields are drawn in bold red on yellow, their text 4 pixels inside the cell's
// sides and 2 below its top; every other cell as the grid's layout says.

#include "platform/ui/data_grid.h"

#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shared {

class DelegadoFalla : public QStyledItemDelegate {
public:
    // `campos`: the fields marked, each with the side its text keeps to; `falla`: whether a record
    // fails, asked of the dataset standing on it (its fields need not be shown).
    DelegadoFalla(platform::TDBGridQMX& grilla, QAbstractItemDelegate* base, std::vector<std::pair<std::string, Qt::Alignment>> campos,
                  std::function<bool(platform::TDataSet&)> falla);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    platform::TDBGridQMX& grilla_;
    QAbstractItemDelegate* base_;
    std::vector<std::pair<std::string, Qt::Alignment>> campos_;
};

} // namespace shared
