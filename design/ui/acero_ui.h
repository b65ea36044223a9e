#pragma once

// Pieces the steel windows and dialogs of the programs share: buttons whose handler runs under
// the application's guard, the picture of a profile type, the edits bound to fields of a table,
// and the grid painting of the bars that fail.

#include "design/ui/delegado_falla.h"
#include "platform/ui/data_grid.h"
#include "platform/core/dataset.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace shared {

QPushButton* BotonProtegido(QWidget* padre, const char* texto, const std::function<void()>& accion);
// A right-aligned edit for a number, as wide as the widest value it has shown.
QLineEdit* EdicionNumero(QWidget* padre, bool soloLectura);

// DirPrograma + "TIPO" + tipo + ".BMP" into `imagen` when the file exists and loads; otherwise the
// picture is hidden and the label behind it (`sinImagen`) shows.
void MuestraImagenTipo(QLabel* imagen, QLabel* sinImagen, int tipo);

// A verdict of the current record: its caption green (0x8000) or red (255) and one of its pass
// and fail icons.
struct Veredicto {
    const char* campo;
    QLabel *rotulo, *si, *no;
    void Muestra(bool bien) const;
};
Veredicto CreaVeredicto(QWidget* padre, const char* campo, const char* rotulo);

// Edits and check boxes of a window bound to fields of the current record: shown from it, and
// stored into it (one post) only when one of them changed.
class EnlaceCampos {
public:
    void Edicion(QLineEdit* e, const char* campo, bool editable);
    void Casilla(QCheckBox* c, const char* campo);
    void Muestra(platform::TDataSet& d) const;
    // True when the record was changed.
    bool Guarda(platform::TDataSet& d) const;

private:
    struct Edit {
        QLineEdit* e;
        const char* campo;
        bool editable;
    };
    std::vector<Edit> ediciones_;
    std::vector<std::pair<QCheckBox*, const char*>> casillas_;
};

// A bar that fails any of its verdicts (logical fields, shown or not) shows its number
// (right-aligned) and profile (left-aligned) in bold red on yellow.
class DelegadoVeredictos : public DelegadoFalla {
public:
    DelegadoVeredictos(platform::TDBGridQMX& grilla, QAbstractItemDelegate* base, std::vector<const char*> veredictos);
};

} // namespace shared
