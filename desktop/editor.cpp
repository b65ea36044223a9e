#include "desktop/editor.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/ini_file.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "structure/util/nombres_color.h"
#include "structure/util/project_context.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace shared {

TFEdt* FEdt = nullptr;

namespace {

// Whether the file holds exactly these bytes; a file that cannot be read holds none.
bool ArchivoContiene(const std::string& ruta, const std::string& bytes)
{
    std::ifstream archivo(ruta, std::ios::binary | std::ios::ate);
    if (!archivo || archivo.tellg() != static_cast<std::streamoff>(bytes.size()))
        return false;
    archivo.seekg(0);
    std::string leidos(bytes.size(), '\0');
    archivo.read(leidos.data(), static_cast<std::streamsize>(leidos.size()));
    return archivo.gcount() == static_cast<std::streamsize>(bytes.size()) && leidos == bytes;
}

QFont FuenteTexto()
{
    QFont f(QStringLiteral("Courier New"), 10);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

// The lines the control held when they were taken, as the checker reads them: the check reads
// what was saved, without reading the control a second time.
class LineasTomadas : public FuenteLineas {
public:
    explicit LineasTomadas(const std::vector<std::string>& lineas) : lineas_(lineas) { }
    std::size_t NumLineas() const override { return lineas_.size(); }
    std::string Linea(std::size_t i) const override { return lineas_.at(i); }
    std::string_view VistaLinea(std::size_t i, std::string&) const override { return lineas_.at(i); }

private:
    const std::vector<std::string>& lineas_;
};

// The colour a check gave a line: its kind, and where its comment begins; and the painting of the
// text that last painted the line in it (none yet: -1).
class ColorDeLinea : public QTextBlockUserData {
public:
    ColorDeLinea(ClaseLinea c, std::size_t com) : clase(c), comentario(com) { }
    ClaseLinea clase;
    std::size_t comentario;
    int pintada = -1;
};

} // namespace

// Paints each line in the colour its last check gave it; colouring never edits the text. A check
// of a long text gives thousands of lines a colour: a line is painted in it when it comes into
// sight, so that the text is laid out again only where the control shows it.
class ColoresTexto : public QSyntaxHighlighter {
public:
    ColoresTexto(TFEdt& editor, QTextDocument* documento) : QSyntaxHighlighter(documento), editor_(editor) { }

    // Every line is painted again, in the editor's colours of now, when it is next shown.
    void PintaDeNuevo() { ++pintura_; }

    // Paints the lines the control shows whose colour changed since they were painted.
    void PintaVisibles(const QPlainTextEdit& control)
    {
        const QTextBlock ultima = control.cursorForPosition(QPoint(0, control.viewport()->height())).block();
        for (QTextBlock b = control.cursorForPosition(QPoint(0, 0)).block(); b.isValid(); b = b.next()) {
            const auto* color = dynamic_cast<const ColorDeLinea*>(b.userData());
            if (color && color->pintada != pintura_)
                rehighlightBlock(b);
            if (b == ultima)
                break;
        }
    }

protected:
    void highlightBlock(const QString& text) override
    {
        auto* color = dynamic_cast<ColorDeLinea*>(currentBlockUserData());
        if (!color)
            return;
        color->pintada = pintura_;
        const QColor& base = color->clase == ClaseLinea::Estado ? editor_.ClEstado
                             : color->clase == ClaseLinea::Comentario ? editor_.ClCome
                                                                             : editor_.ClTexto;
        const int n = static_cast<int>(text.size());
        const int comentario = color->comentario == InformeCorreccion::SinComentario
                                   ? n
                                   : std::min(n, static_cast<int>(color->comentario));
        setFormat(0, comentario, base);
        if (comentario < n)
            setFormat(comentario, n - comentario, editor_.ClCome);
    }

private:
    TFEdt& editor_;
    // The painting of the text now: lines painted in an earlier one are painted again when shown.
    int pintura_ = 0;
};

TFEdt::TFEdt(PrincipalDelEditor& principal)
    : principal_(principal)
    , corrector_(principal.CreaCorrector())
    , descripcion_(principal.Plantillas())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Editor de Texto"));
    setMinimumSize(250, 100);

    auto* cuerpo = new QWidget;
    auto* capas = new QVBoxLayout(cuerpo);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);

    Sp = new QSplitter(Qt::Horizontal, cuerpo);
    RTexto = new QPlainTextEdit(Sp);
    RTexto->setObjectName(QStringLiteral("RTexto"));
    RTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    RTexto->setFont(FuenteTexto());
    RTexto->setTabChangesFocus(true);
    RTexto->setContextMenuPolicy(Qt::CustomContextMenu);
    RHint = new PanelInforme(Sp);
    RHint->setObjectName(QStringLiteral("RHint"));
    RHint->setFont(FuenteTexto());
    RHint->setMinimumWidth(100);
    RHint->setToolTip(platform::toQString("Doble clic en un error: va a su l\xEDnea del texto (F8: el error siguiente)"));
    RHint->viewport()->installEventFilter(this);
    Sp->addWidget(RTexto);
    Sp->addWidget(RHint);
    Sp->setStretchFactor(0, 1);
    Sp->setStretchFactor(1, 0);
    Sp->setChildrenCollapsible(false);
    // Only the user moves the splitter's handle: what it leaves the pane is the user's width.
    connect(Sp, &QSplitter::splitterMoved, this, [this] { anchoHint_ = RHint->width(); });
    capas->addWidget(Sp, 1);

    SBEdt = new QStatusBar(cuerpo);
    SBEdt->setSizeGripEnabled(false);
    Posicion = new QLabel(SBEdt);
    Posicion->setMinimumWidth(150);
    SBEdt->addWidget(Posicion);
    SBEdt->addWidget(new QLabel(platform::toQString("Oprima el Bot\xF3n derecho del mouse para el men\xFA"), SBEdt), 1);
    capas->addWidget(SBEdt);
    setWidget(cuerpo);
    resize(620, 400);

    colores_ = new ColoresTexto(*this, RTexto->document());
    CreaAcciones();

    connect(RTexto, &QPlainTextEdit::textChanged, this, [this] { platform::Guarded([this] { RTextoChange(); }); });
    connect(RTexto, &QPlainTextEdit::cursorPositionChanged, this, [this] { platform::Guarded([this] { RTextoSelectionChange(); }); });
    connect(RTexto, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& p) { PopupMenu1->popup(RTexto->mapToGlobal(p)); });
}

TFEdt::~TFEdt()
{
    if (FEdt == this)
        FEdt = nullptr;
}

std::vector<EntradaEditor> EntradasOtros()
{
    const std::string otros = "O&tros";
    return {
        {"AgUnidades", otros, "&Unidades", "Agrega Unidades", 0, {}, [](TFEdt& e) { e.AgUnidadesExecute(); }},
        {"AgNodosM", otros, "Sacar &Nodos", "Saca Nodos", 0, {"Nodos(-)", "*  Nodo_a_sacar"}},
        {"AgBarrasM", otros, "Sacar &Barras", "Saca Barras", 0, {"Barras(-)", "*  Barra_a_sacar"}},
        {"AgLoop", otros, "Agrega &Loop", "Agrega Loop", Qt::Key_L, {"Loop I 1 x"}},
        {"AgVar", otros, "&Variables", "Agrega Variables", Qt::Key_V, {"Variables", "*  Nombre  Valor_Inicial"}},
        {"AcHint", otros, "Mensajes", "Muestra / Oculta Mensajes", Qt::Key_K, {}, [](TFEdt& e) { e.AcHintExecute(); },
            true},
        {"AcOpciones", otros, "&Opciones del Texto", "Modifica las opciones del Texto", 0, {},
            [](TFEdt& e) { e.AcOpcionesExecute(); }},
    };
}

EntradaEditor EntradaComun(const std::string& nombre)
{
    static const std::vector<EntradaEditor> comunes{
        {"AgAsignaM", "", "Asig&na Materiales", "Asignar Materiales", Qt::Key_N,
            {"Asigna.M", "*  Barra  (Barra_Hasta) Nro_de_Material"}},
        {"AgAsignaS", "", "As&igna Secciones", "Asignar Secciones", Qt::Key_I,
            {"Asigna.S", "*  Barra  (Barra_Hasta) Nro_de_Secci\xF3n"}},
        {"AgEstado", "", "&Estado", "Agrega Estado", Qt::Key_E, {"Estado", "*  Nro"}},
        {"AgHipotesis", "", "&Hip\xF3tesis", "Agrega Hip\xF3tesis", Qt::Key_H,
            {"Hipotesis", "* Nro (FE1) (FE2) (FE3) (FE4) (FE5) (FE6) (FE7) (FE8) (FE9)"}},
    };
    for (const EntradaEditor& e : comunes)
        if (e.nombre == nombre)
            return e;
    throw std::logic_error("no common editor template " + nombre);
}

QAction* TFEdt::AgregaAccion(QMenu* menu, const EntradaEditor& entrada)
{
    if (entrada.separador)
        menu->addSeparator();
    QAction* a = menu->addAction(platform::toQString(entrada.caption));
    a->setStatusTip(platform::toQString(entrada.hint));
    a->setToolTip(platform::toQString(entrada.hint));
    if (entrada.tecla) {
        a->setShortcut(QKeySequence(Qt::CTRL | entrada.tecla));
        a->setShortcutContext(Qt::WidgetShortcut);
        teclas_.emplace(entrada.tecla, a);
    }
    std::function<void()> efecto;
    if (!entrada.lineas.empty())
        efecto = [this, lineas = entrada.lineas] {
            for (const std::string& l : lineas)
                InsertaLinea(l);
        };
    else if (entrada.efecto)
        efecto = [this, f = entrada.efecto] { f(*this); };
    if (efecto)
        connect(a, &QAction::triggered, this, [this, efecto] {
            if (!platform::Guarded(efecto))
                principal_.MuestraEstadoTrasFalla();
        });
    else
        a->setEnabled(false);
    acciones_.emplace(entrada.nombre, a);
    return a;
}

void TFEdt::CreaAcciones()
{
    PopupMenu1 = new QMenu(this);
    std::map<std::string, QMenu*> submenus;
    auto menu = [&](const std::string& submenu) {
        if (submenu.empty())
            return PopupMenu1;
        QMenu*& m = submenus[submenu];
        if (!m)
            m = PopupMenu1->addMenu(platform::toQString(submenu));
        return m;
    };
    AcCompilar = AgregaAccion(PopupMenu1,
        {"AcCompilar", "", "&Corregir", "Corrige", Qt::Key_A, {}, [](TFEdt& e) { e.Compila(false); }});
    for (const EntradaEditor& e : descripcion_.entradas)
        AgregaAccion(menu(e.submenu), e);
    using Miembro = QAction* TFEdt::*;
    static const std::pair<Miembro, const char*> nombradas[] = {{&TFEdt::AgNodos, "AgNodos"},
        {&TFEdt::AgBarras, "AgBarras"}, {&TFEdt::AgRestricciones, "AgRestricciones"},
        {&TFEdt::AgMateriales, "AgMateriales"}, {&TFEdt::AgSecciones, "AgSecciones"},
        {&TFEdt::AgSeccionesA, "AgSeccionesA"}, {&TFEdt::AgAsignaM, "AgAsignaM"}, {&TFEdt::AgAsignaS, "AgAsignaS"},
        {&TFEdt::AgCargas, "AgCargas"}, {&TFEdt::AgEstado, "AgEstado"}, {&TFEdt::AgPesoP, "AgPesoP"},
        {&TFEdt::AgCargasB, "AgCargasB"}, {&TFEdt::AgCargasN, "AgCargasN"}, {&TFEdt::AgHipotesis, "AgHipotesis"},
        {&TFEdt::AgCalculo, "AgCalculo"}, {&TFEdt::AgPDelta, "AgPDelta"}, {&TFEdt::AgSismo, "AgSismo"},
        {&TFEdt::Dimensionamiento1, "Dimensionamiento1"}, {&TFEdt::AgDim, "AgDim"}, {&TFEdt::AgUniones, "AgUniones"},
        {&TFEdt::AgHipotesisD, "AgHipotesisD"}, {&TFEdt::AgGNodos, "AgGNodos"}, {&TFEdt::AgGBarras, "AgGBarras"},
        {&TFEdt::AgUnidades, "AgUnidades"}, {&TFEdt::AgNodosM, "AgNodosM"}, {&TFEdt::AgBarrasM, "AgBarrasM"},
        {&TFEdt::AgLoop, "AgLoop"}, {&TFEdt::AgVar, "AgVar"}, {&TFEdt::AcHint, "AcHint"},
        {&TFEdt::AcOpciones, "AcOpciones"}};
    for (const auto& [miembro, nombre] : nombradas)
        this->*miembro = Accion(nombre);
    RTexto->installEventFilter(this);
    RTexto->viewport()->installEventFilter(this);
    RHint->installEventFilter(this);
}

QAction* TFEdt::Accion(const std::string& nombre) const
{
    const auto it = acciones_.find(nombre);
    return it == acciones_.end() ? nullptr : it->second;
}

InsertaTexto TFEdt::Inserta()
{
    return [this](const std::string& l) { InsertaLinea(l); };
}

QAction* TFEdt::AccionDeTecla(int tecla) const
{
    const auto it = teclas_.find(tecla);
    return it == teclas_.end() ? nullptr : it->second;
}

bool TFEdt::eventFilter(QObject* watched, QEvent* event)
{
    const auto tipo = event->type();
    if (watched == RHint->viewport() && tipo == QEvent::MouseButtonDblClick) {
        const auto* raton = static_cast<QMouseEvent*>(event);
        const int mensaje = RHint->LineaEn(raton->position().toPoint());
        bool ido = false;
        platform::Guarded([&] { ido = IrAError(mensaje); });
        return ido;
    }
    // F8 goes through the errors of the last check; without any it stays the main window's key.
    if ((watched == RTexto || watched == RHint) && (tipo == QEvent::ShortcutOverride || tipo == QEvent::KeyPress)) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        const bool hayErrores = std::any_of(lineasError_.begin(), lineasError_.end(), [](const auto& l) { return l.has_value(); });
        if (tecla->key() == Qt::Key_F8 && tecla->modifiers() == Qt::NoModifier && hayErrores) {
            if (tipo == QEvent::KeyPress)
                platform::Guarded([this] { SiguienteError(); });
            event->accept();
            return true;
        }
    }
    if (watched == RTexto->viewport() && tipo == QEvent::Paint)
        PintaVisibles();
    if (watched != RTexto)
        return QMdiSubWindow::eventFilter(watched, event);
    if (tipo != QEvent::ShortcutOverride && tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease)
        return QMdiSubWindow::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);
    const auto mods = tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (tecla->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        if (tipo == QEvent::KeyRelease && Listo)
            platform::Guarded([this] { RTextoKeyUp(); });
        return true;
    }
    if (mods == Qt::ControlModifier) {
        if (QAction* a = AccionDeTecla(tecla->key())) {
            if (tipo == QEvent::KeyPress && a->isEnabled())
                a->trigger();
            event->accept();
            return true;
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void TFEdt::RTextoKeyUp()
{
    if (Linea <= 1)
        return;
    const QString arriba = RTexto->document()->findBlockByNumber(Linea - 2).text();
    const int n = static_cast<int>(arriba.size());
    const int c = Columna;
    int t = c;
    if (t < n) {
        while (t < n && arriba[t - 1] != QLatin1Char(' '))
            ++t;
        if (t < n)
            while (t < n && arriba[t - 1] == QLatin1Char(' '))
                ++t;
    }
    const QTextBlock linea = RTexto->document()->findBlockByNumber(Linea - 1);
    QTextCursor cursor(linea);
    if (t > c) {
        cursor.setPosition(linea.position() + c - 1);
        cursor.insertText(QString(t - c + 1, QLatin1Char(' ')));
    }
    cursor.setPosition(linea.position() + std::min(t - 1, static_cast<int>(linea.length()) - 1));
    RTexto->setTextCursor(cursor);
}

void TFEdt::RTextoChange()
{
    if (!Listo || pintando_)
        return;
    if (EstadoProyecto >= 20) {
        const int respuesta = platform::messageBoxService().show(
            "Si Modifica el texto, perder\xE1 la informaci\xF3n del Dimensionamiento !\r"
            "(oprima Aceptar para seguir modificando el texto)",
            "", platform::MbOkCancel | platform::MbIconWarning);
        if (respuesta != platform::IdOk) {
            Listo = false;
            RTexto->undo();
            Listo = true;
            return;
        }
    }
    if (EstadoProyecto > 0)
        EstadoProyecto = 1;
    principal_.MuestraEstado();
}

void TFEdt::AgUnidadesExecute()
{
    std::unique_ptr<TFAgU> d;
    {
        platform::HourglassCursor espera;
        d = std::make_unique<TFAgU>(this);
    }
    if (d->exec() == QDialog::Accepted)
        for (const std::string& l : d->Lineas())
            InsertaLinea(l);
}

void TFEdt::AcOpcionesExecute()
{
    std::unique_ptr<TFEdtO> d;
    {
        platform::HourglassCursor espera;
        d = std::make_unique<TFEdtO>(this);
    }
    d->CBUsar->setChecked(UsaColores);
    d->FijaColor(d->ShTexto, ClTexto);
    d->FijaColor(d->SHEstado, ClEstado);
    d->FijaColor(d->SHCome, ClCome);
    d->CBHErr->setChecked(SoloERR);
    if (d->exec() != QDialog::Accepted)
        return;
    UsaColores = d->CBUsar->isChecked();
    const std::array<QColor, 3> antes{ClTexto, ClEstado, ClCome};
    ClTexto = d->Color(d->ShTexto);
    ClEstado = d->Color(d->SHEstado);
    ClCome = d->Color(d->SHCome);
    coloresCambiados_ = coloresCambiados_ || antes != std::array<QColor, 3>{ClTexto, ClEstado, ClCome};
    SoloERR = d->CBHErr->isChecked();
}

namespace {

const char* const kSeccionEdt = "EDT";

uint32_t ColorWindows(const QColor& c)
{
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.blue()) << 16;
}

QColor ColorQt(uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF));
}

QColor LeeColor(const platform::IniFile& ini, const char* clave, const char* inicial)
{
    const auto c = TextoAColor(ini.ReadString(kSeccionEdt, clave, inicial));
    return ColorQt(c.value_or(*TextoAColor(inicial)));
}

} // namespace

void TFEdt::LeeOpciones()
{
    if (descripcion_.LeeOpciones)
        descripcion_.LeeOpciones();
    const platform::IniFile ini(ArchivoIni());
    platform::PlaceWindow(*this, QRect(ini.ReadInteger(kSeccionEdt, "left", 0), ini.ReadInteger(kSeccionEdt, "top", 0),
                                       ini.ReadInteger(kSeccionEdt, "width", 620),
                                       ini.ReadInteger(kSeccionEdt, "height", 400)));
    anchoHint_ = std::max(100, ini.ReadInteger(kSeccionEdt, "Hintwidth", 200));
    ClEstado = LeeColor(ini, "ClEstado", "clBlue");
    ClTexto = LeeColor(ini, "ClTexto", "clBlack");
    ClCome = LeeColor(ini, "ClCome", "clGray");
    UsaColores = ini.ReadBool(kSeccionEdt, "UsaColores", true);
    SoloERR = ini.ReadBool(kSeccionEdt, "SoloERR", true);
    // A window too narrow for the pane opens with the pane at half its width, which the options
    // then keep.
    anchoHint_ = AnchoMensajes();
    Sp->setSizes({std::max(0, Sp->width() - anchoHint_), anchoHint_});
}

int TFEdt::AnchoMensajes() const
{
    return width() - 100 < anchoHint_ ? width() / 2 : anchoHint_;
}

void TFEdt::GuardaOpciones()
{
    if (isMinimized() || isMaximized())
        return;
    if (descripcion_.GuardaOpciones)
        descripcion_.GuardaOpciones();
    platform::IniFile ini(ArchivoIni());
    ini.WriteInteger(kSeccionEdt, "top", y());
    ini.WriteInteger(kSeccionEdt, "left", x());
    ini.WriteInteger(kSeccionEdt, "height", height());
    ini.WriteInteger(kSeccionEdt, "width", width());
    ini.WriteInteger(kSeccionEdt, "Hintwidth", anchoHint_);
    ini.WriteString(kSeccionEdt, "ClEstado", ColorATexto(ColorWindows(ClEstado)));
    ini.WriteString(kSeccionEdt, "ClTexto", ColorATexto(ColorWindows(ClTexto)));
    ini.WriteString(kSeccionEdt, "ClCome", ColorATexto(ColorWindows(ClCome)));
    ini.WriteBool(kSeccionEdt, "UsaColores", UsaColores);
    ini.WriteBool(kSeccionEdt, "SoloERR", SoloERR);
}

void TFEdt::FormShow()
{
    {
        platform::HourglassCursor espera;
        CargaTexto(ArchivoTextoProyecto());
    }
    LeeOpciones();
    // A project open elsewhere, or in a folder that cannot be written to, is only shown.
    if (principal_.ProyectoSoloLectura())
        RTexto->setReadOnly(true);
    // The message pane opens only to tell how the text was converted.
    RHint->setVisible(RHint->NumLineas() > 0);
    Listo = true;
    MuestraPosicion();
}

void TFEdt::Descarta()
{
    cargado_ = false;
    close();
}

void TFEdt::CargaTexto(const std::string& archivo)
{
    TextoLineas texto;
    ConversionTexto conversion;
    try {
        texto = LeeTextoProyecto(platform::systemPath(archivo).string(), &conversion);
    } catch (const std::runtime_error&) {
        throw std::runtime_error("No se puede leer " + platform::displayPath(archivo));
    }
    LimpiaMensajes();
    for (const std::string& aviso : AvisosConversion(conversion))
        AgregaMensaje(aviso, RHint->Lineas().empty() ? EstiloMensaje { ColorMensaje::Negro, true, false } : EstiloError);
    QStringList lineas;
    for (const std::string& l : texto.Lineas())
        lineas << platform::toQString(l);
    const bool listo = Listo;
    Listo = false;
    RTexto->setPlainText(lineas.join(QLatin1Char('\n')));
    RTexto->moveCursor(QTextCursor::Start);
    Listo = listo;
    cargado_ = true;
}

std::vector<std::string> TFEdt::Lineas() const
{
    // The document's characters copied out at once and parted where it parts its lines: each F11
    // takes the whole text, and going line by line finds every line in the document anew.
    const QTextDocument& documento = *RTexto->document();
    const QString texto = documento.toRawText();
    std::vector<std::string> todas;
    todas.reserve(static_cast<std::size_t>(documento.blockCount()));
    for (const QStringView linea : QStringView(texto).tokenize(QChar(QChar::ParagraphSeparator)))
        todas.push_back(platform::fromQString(linea));
    return todas;
}

void TFEdt::GuardaTexto(const std::string& archivo)
{
    GuardaLineas(archivo, Lineas());
}

void TFEdt::GuardaLineas(const std::string& archivo, const std::vector<std::string>& lineas)
{
    std::string bytes;
    for (const std::string& l : lineas)
        bytes.append(l).append("\r\n");
    const std::string ruta = platform::resolvePath(archivo);
    // Every F11 saves the text before checking it, and most find it saved already: a text the
    // file holds is only made sure of on the disk, not written and waited for again.
    if (ArchivoContiene(ruta, bytes) && platform::SyncPath(ruta) == 0)
        return;
    // The old text stays whole until the new one is on the disk: a full disk loses nothing.
    if (const int err = platform::ReplaceFile(ruta, bytes))
        throw std::runtime_error(platform::FileFailureText("No se pudo grabar el texto del proyecto en "
            + platform::displayPath(archivo), err));
}

void TFEdt::LimpiaMensajes()
{
    RHint->Vacia();
    lineasError_.clear();
}

void TFEdt::MuestraPosicion()
{
    const QTextCursor c = RTexto->textCursor();
    Linea = c.blockNumber() + 1;
    Columna = c.positionInBlock() + 1;
    char texto[32];
    std::snprintf(texto, sizeof texto, "%4d : %3d", Linea, Columna);
    Posicion->setText(QString::fromLatin1(texto));
}

void TFEdt::RTextoSelectionChange()
{
    if (Listo)
        MuestraPosicion();
}

void TFEdt::InsertaLinea(const std::string& texto)
{
    // The text is held while a calculation runs on it.
    if (RTexto->isReadOnly())
        return;
    QTextCursor c(RTexto->document()->findBlockByNumber(Linea - 1));
    c.movePosition(QTextCursor::StartOfBlock);
    c.insertText(platform::toQString(texto) + QLatin1Char('\n'));
    RTexto->setTextCursor(c);
    MuestraPosicion();
}

void TFEdt::Compila(bool enCalculo)
{
    const std::vector<std::string> tomadas = Lineas();
    if (!principal_.ProyectoSoloLectura())
        GuardaLineas(ArchivoTextoProyecto(), tomadas);
    // The check writes the project's tables.
    principal_.AseguraProyecto();
    Corregir(enCalculo, LineasTomadas(tomadas));
}

void TFEdt::Corregir(bool enCalculo, const FuenteLineas& lineas)
{
    corrector_->UsaColores = UsaColores;
    corrector_->SoloERR = SoloERR;
    try {
        if (enCalculo) {
            corrector_->CorregirEnCalculo(principal_.Ocupacion(), lineas, *this);
        } else if (!corrector_->Corregir(principal_.Ocupacion(), lineas, *this)) {
            CierraLoteMensajes();
            return;
        }
    } catch (...) {
        CierraLoteMensajes();
        // A check that failed half-way has left the project with errors: the status bar shows, and
        // the project stores, that state before the user is told why.
        try {
            principal_.MuestraEstado();
        } catch (...) {
            // The failure of the check is the one the user must see.
        }
        throw;
    }
    CierraLoteMensajes();
    principal_.MuestraEstado();
}

void TFEdt::Inicia(const std::string& titulo)
{
    corrigiendo_ = true;
    bloqueColoreado_ = {};
    // A check the user asks for hides the text it reads, which the message loop between its steps
    // would otherwise let the user edit. A calculation holds the text read-only and nobody sees the
    // windows behind its progress box: hiding and showing them again would only lay them out twice.
    if (!principal_.Calculando()) {
        RHint->hide();
        RTexto->hide();
    }
    Listo = false;
    posicionAntes_ = RTexto->textCursor().position();
    informe_.emplace();
    lineasError_.clear();
    platform::progressBox().Muestra(titulo);
}

void TFEdt::MuestraPaso(const std::string& texto)
{
    platform::progressBox().MuestraPaso(texto);
}

void TFEdt::MuestraPanelMensajes()
{
    if (!RHint->isHidden())
        return;
    RHint->show();
    // Laid out now, at the width the pane keeps, before the report fills it.
    QCoreApplication::sendPostedEvents(Sp, QEvent::LayoutRequest);
    AjustaAnchoMensajes();
}

void TFEdt::CierraLoteMensajes()
{
    if (!informe_)
        return;
    std::vector<LineaMensaje> nuevo = std::move(*informe_);
    informe_.reset();
    // A report the pane already shows stays as the user left it.
    if (nuevo != RHint->Lineas())
        RHint->FijaLineas(std::move(nuevo));
}

void TFEdt::Termina()
{
    corrigiendo_ = false;
    // The check of a calculation leaves its box up for the calculation, which shows it at once:
    // hidden in between, the box would only have the window under it painted again, to be
    // covered again a moment later. The main window closes it however the run ends.
    if (!principal_.Calculando())
        platform::progressBox().Cierra();
    RTexto->show();
    MuestraPanelMensajes();
    CierraLoteMensajes();
    Listo = true;
    QTextCursor c = RTexto->textCursor();
    c.setPosition(std::min(posicionAntes_, RTexto->document()->characterCount() - 1));
    RTexto->setTextCursor(c);
    // Painted where the caret has taken the text.
    Recolorea();
    RTexto->setFocus();
    MuestraPosicion();
    // Once the splitter has laid out the controls it shows again, which would undo a width set now;
    // a pane that changed width then shows its report from where it opens at that width.
    QTimer::singleShot(0, this, [this] { platform::Guarded([this] {
        if (AjustaAnchoMensajes())
            AbreInforme();
    }); });
    AbreInforme();
}

void TFEdt::AbreInforme()
{
    // The report opens at its first error, however long the listing before it; without errors, at
    // its top with the caret after its last line, where writing it leaves the caret. The pane may
    // have kept its lines, and with them where the user had taken it.
    RHint->verticalScrollBar()->setValue(0);
    RHint->horizontalScrollBar()->setValue(0);
    const auto primero = std::find_if(lineasError_.begin(), lineasError_.end(), [](const auto& l) { return l.has_value(); });
    if (primero != lineasError_.end()) {
        RHint->CursorEnLinea(static_cast<int>(primero - lineasError_.begin()));
        RHint->MuestraCursor();
    } else {
        RHint->CursorAlFinal();
    }
}

bool TFEdt::AjustaAnchoMensajes()
{
    if (!RHint->isVisibleTo(this))
        return false;
    const int total = Sp->width() - Sp->handleWidth();
    const int ancho = AnchoMensajes();
    if (ancho == RHint->width())
        return false;
    Sp->setSizes({total - ancho, ancho});
    return true;
}

bool TFEdt::SiguienteError()
{
    std::optional<std::pair<std::size_t, int>> primero, siguiente;
    const std::size_t actual = static_cast<std::size_t>(Linea);
    for (int m = 0; m < static_cast<int>(lineasError_.size()); ++m) {
        const auto& l = lineasError_[static_cast<std::size_t>(m)];
        if (!l)
            continue;
        if (!primero || *l < primero->first)
            primero = std::pair{*l, m};
        if (*l > actual && (!siguiente || *l < siguiente->first))
            siguiente = std::pair{*l, m};
    }
    const auto destino = siguiente ? siguiente : primero;
    if (!destino)
        return false;
    MuestraError(destino->first, destino->second);
    return true;
}

bool TFEdt::IrAError(int mensaje)
{
    if (mensaje < 0 || mensaje >= static_cast<int>(lineasError_.size()) || !lineasError_[static_cast<std::size_t>(mensaje)])
        return false;
    MuestraError(*lineasError_[static_cast<std::size_t>(mensaje)], mensaje);
    return true;
}

void TFEdt::MuestraError(std::size_t linea, int mensaje)
{
    const QTextBlock b = RTexto->document()->findBlockByNumber(static_cast<int>(linea) - 1);
    if (b.isValid()) {
        RTexto->setTextCursor(QTextCursor(b));
        RTexto->centerCursor();
    }
    // Selected from its end back to its start, so that a narrow pane shows where it begins.
    RHint->SeleccionaLinea(mensaje);
    RHint->MuestraCursor();
    RTexto->setFocus();
    MuestraPosicion();
}

void TFEdt::AgregaMensaje(const std::string& texto, const EstiloMensaje& estilo)
{
    lineasError_.push_back(LineaConError(texto, estilo));
    if (informe_) {
        informe_->push_back({texto, estilo});
        return;
    }
    RHint->AgregaLinea({texto, estilo});
}

void TFEdt::ReemplazaUltimoMensaje(const std::string& texto, const EstiloMensaje& estilo)
{
    if (informe_ ? informe_->empty() : RHint->Lineas().empty()) {
        AgregaMensaje(texto, estilo);
        return;
    }
    lineasError_.back() = LineaConError(texto, estilo);
    if (informe_) {
        informe_->back() = {texto, estilo};
        return;
    }
    RHint->ReemplazaUltimaLinea({texto, estilo});
}

QTextBlock TFEdt::BloqueAColorear(std::size_t linea)
{
    if (!corrigiendo_)
        return RTexto->document()->findBlockByNumber(static_cast<int>(linea));
    if (!bloqueColoreado_.isValid() || linea < lineaColoreada_ || linea > lineaColoreada_ + 1)
        bloqueColoreado_ = RTexto->document()->findBlockByNumber(static_cast<int>(linea));
    else if (linea == lineaColoreada_ + 1)
        bloqueColoreado_ = bloqueColoreado_.next();
    lineaColoreada_ = linea;
    return bloqueColoreado_;
}

void TFEdt::ColoreaLinea(std::size_t linea, ClaseLinea clase, std::size_t comentario)
{
    QTextBlock b = BloqueAColorear(linea);
    if (!b.isValid())
        return;
    coloreada_ = coloreada_ || corrigiendo_;
    const auto* antes = dynamic_cast<const ColorDeLinea*>(b.userData());
    if (antes && antes->clase == clase && antes->comentario == comentario)
        return;
    b.setUserData(new ColorDeLinea(clase, comentario));
    if (!corrigiendo_)
        colores_->rehighlightBlock(b);
}

void TFEdt::Recolorea()
{
    if (coloreada_ && coloresCambiados_) {
        colores_->PintaDeNuevo();
        coloresCambiados_ = false;
    }
    coloreada_ = false;
    PintaVisibles();
}

void TFEdt::PintaVisibles()
{
    const QScopedValueRollback<bool> pintando(pintando_, true);
    colores_->PintaVisibles(*RTexto);
}

void TFEdt::AcHintExecute()
{
    RHint->setVisible(!RHint->isVisible());
}

void TFEdt::closeEvent(QCloseEvent* event)
{
    platform::Guarded([&] { FormClose(event); });
    if (event->isAccepted())
        QMdiSubWindow::closeEvent(event);
}

bool TFEdt::GuardaAlCerrar()
{
    try {
        GuardaTexto(ArchivoTextoProyecto());
        return true;
    } catch (const std::exception& e) {
        if (!principal_.Saliendo())
            throw;
        // Without the question a text the disk refuses would keep the program from ending.
        const std::string palabras = platform::UserTextOf(e);
        const std::string porque = palabras.empty() ? e.what() : palabras;
        return platform::messageBoxService().show(porque + "\n\n\xBFSale del programa sin grabar el texto? Se pierden "
                   "los cambios que no se grabaron; en el disco queda el texto tal como se grab\xF3 la \xFAltima vez.",
                   "", platform::MbYesNo | platform::MbIconWarning | platform::MbDefButton2)
               == platform::IdYes;
    }
}

void TFEdt::FormClose(QCloseEvent* event)
{
    // A check or a calculation is reading this text.
    if (corrigiendo_ || principal_.Calculando()) {
        event->ignore();
        return;
    }
    if (cargado_ && !principal_.ProyectoSoloLectura()) {
        // The text stays on screen, where the user can still save it elsewhere.
        event->ignore();
        if (!GuardaAlCerrar())
            return;
    }
    GuardaOpciones();
    principal_.EditorCerrado();
    if (FEdt == this)
        FEdt = nullptr;
    event->accept();
}

} // namespace shared
