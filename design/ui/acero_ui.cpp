/*
 * Builds the small widgets the steel windows share and ties controls to the fields of a dataset's
 * current record. A window registers its edits and check boxes once with EnlaceCampos; Muestra
 * then copies record to controls, and Guarda copies controls to record. Veredicto and
 * MuestraImagenTipo switch between ready-made labels by visibility, while DelegadoVeredictos gives
 * the grid delegate its test for a failing bar.
 */
#include "design/ui/acero_ui.h"

#include "platform/core/field.h"
#include "platform/core/file_paths.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/whole_text_edit.h"
#include "structure/util/project_context.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include <filesystem>

namespace shared {

QPushButton* BotonProtegido(QWidget* padre, const char* texto, const std::function<void()>& accion)
{
    auto* b = new QPushButton(platform::toQString(texto), padre);
    // `padre` is the context of the connection, so the copied handler is dropped when that widget
    // is destroyed.
    QObject::connect(b, &QPushButton::clicked, padre, [accion] { platform::Guarded(accion); });
    return b;
}

QLineEdit* EdicionNumero(QWidget* padre, bool soloLectura)
{
    auto* e = new platform::WholeTextEdit(padre);
    e->setReadOnly(soloLectura);
    e->setAlignment(Qt::AlignRight);
    return e;
}

void MuestraImagenTipo(QLabel* imagen, QLabel* sinImagen, int tipo)
{
    const std::filesystem::path archivo = platform::systemPath(DirPrograma + "TIPO" + std::to_string(tipo) + ".BMP");
    QPixmap dibujo;
    // The load is tried only for a file that exists; a file that exists but cannot be read as a
    // picture also ends in the "no image" label.
    const bool hay = std::filesystem::exists(archivo) && dibujo.load(QString::fromStdString(archivo.string()));
    imagen->setPixmap(hay ? dibujo : QPixmap());
    imagen->setVisible(hay);
    sinImagen->setVisible(!hay);
}

void Veredicto::Muestra(bool bien) const
{
    rotulo->setStyleSheet(bien ? "color: #008000;" : "color: #ff0000;");
    si->setVisible(bien);
    no->setVisible(!bien);
}

// Both icons are created here; Muestra must run before only one of them shows.
Veredicto CreaVeredicto(QWidget* padre, const char* campo, const char* rotulo)
{
    auto icono = [padre](QStyle::StandardPixmap cual) {
        auto* l = new QLabel(padre);
        l->setPixmap(padre->style()->standardIcon(cual).pixmap(16, 16));
        return l;
    };
    return {campo, new QLabel(platform::toQString(rotulo), padre), icono(QStyle::SP_DialogApplyButton),
            icono(QStyle::SP_DialogCancelButton)};
}

// Only the pointer to `campo` is kept, so the name must outlive this object, as a string literal
// does.
void EnlaceCampos::Edicion(QLineEdit* e, const char* campo, bool editable)
{
    e->setProperty(platform::kDataFieldProperty, QString::fromLatin1(campo));
    ediciones_.push_back({e, campo, editable});
}

void EnlaceCampos::Casilla(QCheckBox* c, const char* campo) { casillas_.emplace_back(c, campo); }

// With no current record the edits are emptied and the boxes unchecked, so no values of an earlier
// record stay on view.
void EnlaceCampos::Muestra(platform::TDataSet& d) const
{
    const bool hay = d.Active() && !d.IsEmpty();
    for (const Edit& e : ediciones_)
        e.e->setText(hay ? platform::toQString(d.FieldByName(e.campo).Text()) : QString());
    for (const auto& [c, campo] : casillas_)
        c->setChecked(hay && d.FieldByName(campo).AsBoolean());
}

bool EnlaceCampos::Guarda(platform::TDataSet& d) const
{
    if (!d.Active() || d.IsEmpty())
        return false;
    // Read before editing: putting the record into edit refreshes the controls from it.
    std::vector<std::pair<const char*, std::string>> textos;
    // Filled in registration order along with the texts, even after a difference is found, because
    // the post writes back every editable field.
    std::vector<std::pair<const char*, bool>> marcas;
    bool cambio = false;
    for (const Edit& e : ediciones_) {
        if (!e.editable)
            continue;
        textos.emplace_back(e.campo, platform::fromQString(e.e->text()));
        // Compared as text: an edit showing "2.50" over a field whose text is "2.5" counts as a
        // change.
        cambio = cambio || textos.back().second != d.FieldByName(e.campo).Text();
    }
    for (const auto& [c, campo] : casillas_) {
        marcas.emplace_back(campo, c->isChecked());
        cambio = cambio || marcas.back().second != d.FieldByName(campo).AsBoolean();
    }
    if (!cambio)
        return false;
    d.Edit();
    for (const auto& [campo, texto] : textos)
        d.FieldByName(campo).SetText(texto);
    for (const auto& [campo, marca] : marcas)
        d.FieldByName(campo).SetAsBoolean(marca);
    d.Post();
    return true;
}

DelegadoVeredictos::DelegadoVeredictos(platform::TDBGridQMX& grilla, QAbstractItemDelegate* base,
                                       std::vector<const char*> veredictos)
    : DelegadoFalla(grilla, base, {{"desc", Qt::AlignRight}, {"cperf", Qt::AlignLeft}},
                    [veredictos = std::move(veredictos)](platform::TDataSet& d) {
                        // The first verdict that is false makes the bar fail; a name the dataset
                        // lacks is skipped and does not count as a failure.
                        for (const char* nombre : veredictos)
                            if (const platform::TField* f = d.FindField(nombre); f && !f->AsBoolean())
                                return true;
                        return false;
                    })
{
}

} // namespace shared
