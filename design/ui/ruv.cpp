/*
 * Lets the user walk through folders, name the output and generate the detailing files from the
 * current concrete design. Every folder change goes through CambiaCarpeta, which keeps carpeta_,
 * the label and the list in step, so the files go where the label says. Showing the dialog starts
 * again from the project's folder and name. The design is asked for only when generating, through
 * diseno_.
 */
#include "design/ui/ruv.h"

#include "design/concrete/detallado.h"
#include "design/ui/acero_ui.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "structure/util/project_context.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace shared {

// Null until the program assigns it, so users of the pointer have to test it first.
TFRuv* FRuv = nullptr;

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

// Doubles as the list entry and the value entra compares with, so both must use this constant.
const char* const kArriba = "[..]";

// Strips trailing separators so that entra can join with exactly one: "/obra//" becomes "/obra".
// The size test keeps a lone "/" from turning into an empty path.
std::string SinSeparador(std::string carpeta)
{
    while (carpeta.size() > 1 && (carpeta.back() == '\\' || carpeta.back() == '/'))
        carpeta.pop_back();
    return carpeta;
}

// The subfolders of a folder by name, CP1252.
std::vector<std::string> Subcarpetas(const std::string& carpeta)
{
    std::vector<std::string> nombres;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(platform::systemPath(carpeta), ec))
        if (e.is_directory(ec))
            nombres.push_back(platform::fromNativePath(e.path().filename().string()));
    // Directory order is unspecified, so the names are sorted, by byte value: "Zona" comes before
    // "casa".
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

} // namespace

TFRuv::TFRuv(TablaTrabajo& dimh, std::function<const TDimensionadoHormigon*()> diseno, QWidget* parent)
    : QDialog(parent), dimh_(dimh), diseno_(std::move(diseno))
{
    setWindowTitle(q("Generaci\xF3n de Archivos RUV"));
    Label1 = new QLabel(q("Carpeta (Directorio)"), this);
    LDir = new QLabel(this);
    LDir->setStyleSheet("font-weight: bold;");
    DL1 = new QListWidget(this);
    Label2 = new QLabel(q("Nombre de los Archivos"), this);
    Edit1 = new QLineEdit(this);
    LBarra = new QLabel(this);
    Button1 = BotonProtegido(this, "&Generar", [this] { Button1Click(); });
    Button2 = BotonProtegido(this, "&Fin", [this] { close(); });
    // item->text() returns its own string, which lives until entra returns. That matters because
    // CambiaCarpeta clears the list and deletes the item that was activated.
    connect(DL1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { platform::Guarded([this, item] { entra(item->text()); }); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(LDir);
    v->addWidget(DL1, 1);
    v->addWidget(Label2);
    v->addWidget(Edit1);
    v->addWidget(LBarra);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(Button1);
    botones->addWidget(Button2);
    v->addLayout(botones);
    resize(360, 400);
}

// FormShow runs at each show event, so a folder or name picked earlier is replaced by the
// project's.
void TFRuv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

void TFRuv::FormShow()
{
    LBarra->clear();
    CambiaCarpeta(DirProyecto);
    Edit1->setText(q(NombreProyecto));
}

void TFRuv::CambiaCarpeta(const std::string& carpeta)
{
    carpeta_ = SinSeparador(carpeta);
    LDir->setText(platform::toQPath(carpeta_));
    DL1->clear();
    DL1->addItem(q(kArriba));
    for (const std::string& nombre : Subcarpetas(carpeta_))
        DL1->addItem(q(nombre));
}

void TFRuv::entra(const QString& subcarpeta)
{
    const std::string nombre = platform::fromQString(subcarpeta);
    if (nombre != kArriba) {
        // The folder's own separator: "\\" in a name written on Windows, "/" in a system path.
        const char separador = carpeta_.find('/') != std::string::npos ? '/' : '\\';
        CambiaCarpeta(carpeta_ + separador + nombre);
        return;
    }
    // Going up cuts at the last separator: "/obra/casa" becomes "/obra". In "/obra" it is at
    // position 0, so that one character is kept as the root; a path without separators stays where
    // it is.
    const std::size_t barra = carpeta_.find_last_of("\\/");
    if (barra != std::string::npos)
        CambiaCarpeta(barra == 0 ? carpeta_.substr(0, 1) : carpeta_.substr(0, barra));
}

// A missing design is reported before an empty name, and both stop before anything is written. The
// name is trimmed first, so one made only of blanks counts as empty.
bool TFRuv::GeneraArchivos()
{
    const TDimensionadoHormigon* diseno = diseno_ ? diseno_() : nullptr;
    const std::string nombre = platform::fromQString(Edit1->text().trimmed());
    const char* falta = !diseno ? "Los archivos se generan con el Dimensionamiento en Hormig\xF3n abierto"
                        : nombre.empty() ? "Falta el Nombre de los Archivos"
                                         : nullptr;
    if (falta) {
        platform::messageBoxService().show(falta, "", platform::MbOk);
        return false;
    }
    LBarra->clear();
    platform::HourglassCursor espera;
    // The shared:: qualifier is needed because the member of the same name hides the free
    // function. The callback handles pending events after setting each bar number, so the label
    // can repaint while the loop is still running.
    shared::GeneraArchivos(dimh_, *diseno, carpeta_, nombre, [this](int barra) {
        LBarra->setText(q("Procesando Barra : " + std::to_string(barra)));
        platform::processMessages();
    });
    LBarra->setText(q("Conversi\xF3n Finalizada"));
    return true;
}

// Closes only on success, so after a message the user can correct the name and try again.
void TFRuv::Button1Click()
{
    if (GeneraArchivos())
        accept();
}

} // namespace shared
