/*
 * Holds the project text in a plain text control, moves it from and to the project file, and shows
 * the result of checking it. A check saves the text, then gives the checker a live view of the
 * control's lines and the window itself as the report. The report calls come back between Inicia,
 * which hides the text, and Termina, which shows it again; meanwhile messages go to RHint and each
 * line's colour is stored in its text block, where the highlighter finds it. Listo mutes the caret
 * handler during loading and checking, and cargado_ decides whether closing saves.
 */
#include "frame/ui/kt_edt.h"

#include "frame/ui/aplicacion.h"
#include "frame/ui/kt_main.h"
#include "frame/util/project_context.h"
#include "platform/core/file_paths.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace ktx {

TFEdt* FEdt = nullptr;

namespace {

QFont FuenteTexto()
{
    // The Monospace hint makes Qt pick another fixed-pitch font where Courier New is not
    // installed, so columns still line up.
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

// The lines of the text control as the checker reads them.
class LineasControl : public frame::FuenteLineas {
public:
    // Keeps a reference to the control's document, not a copy: edits show through at once, and the
    // view must not outlive the control.
    explicit LineasControl(const QPlainTextEdit& texto) : documento_(*texto.document()) { }
    // A Qt document has at least one block, so an empty text counts as one empty line.
    std::size_t NumLineas() const override { return static_cast<std::size_t>(documento_.blockCount()); }
    std::string Linea(std::size_t i) const override
    {
        return platform::fromQString(documento_.findBlockByNumber(static_cast<int>(i)).text());
    }

private:
    const QTextDocument& documento_;
};

// The colour a check gave a line: its kind, and where its comment begins.
class ColorLinea : public QTextBlockUserData {
public:
    ColorLinea(frame::ClaseLinea c, std::size_t com) : clase(c), comentario(com) { }
    frame::ClaseLinea clase;
    std::size_t comentario;
};

} // namespace

// Paints each line in the colour its last check gave it; colouring never edits the text.
class ColoresTexto : public QSyntaxHighlighter {
public:
    ColoresTexto(TFEdt& editor, QTextDocument* documento) : QSyntaxHighlighter(documento), editor_(editor) { }

protected:
    void highlightBlock(const QString& text) override
    {
        // A line that no check has coloured has no data and keeps the control's default format.
        const auto* color = dynamic_cast<const ColorLinea*>(currentBlockUserData());
        if (!color)
            return;
        const QColor& base = color->clase == frame::ClaseLinea::Estado ? editor_.ClEstado
                             : color->clase == frame::ClaseLinea::Comentario ? editor_.ClCome
                                                                             : editor_.ClTexto;
        const int n = static_cast<int>(text.size());
        // The line may have been shortened since its check, so the start of the comment is held to
        // its length. With 30 characters and a comment at 12, characters 0 to 11 take the base
        // colour and 12 to 29 ClCome; cut to 8 characters, the whole line takes the base colour.
        const int comentario = color->comentario == frame::InformeCorreccion::SinComentario
                                   ? n
                                   : std::min(n, static_cast<int>(color->comentario));
        setFormat(0, comentario, base);
        if (comentario < n)
            setFormat(comentario, n - comentario, editor_.ClCome);
    }

private:
    TFEdt& editor_;
};

// The main window must already have its Calculo, because the checker is built on that object's
// model.
TFEdt::TFEdt(TFMain& principal)
    : principal_(principal)
    , corrector_(*principal.Calculo->Modelo, [&principal] { principal.Datos().CopiaModelo(); })
{
    // An accepted close also deletes the window, so nobody may keep using a pointer to it
    // afterwards.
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
    // Tab moves the focus, so the key types no tab character into the text.
    RTexto->setTabChangesFocus(true);
    RTexto->setContextMenuPolicy(Qt::CustomContextMenu);
    RHint = new QTextEdit(Sp);
    RHint->setObjectName(QStringLiteral("RHint"));
    RHint->setReadOnly(true);
    RHint->setFocusPolicy(Qt::ClickFocus);
    RHint->setLineWrapMode(QTextEdit::NoWrap);
    RHint->setMinimumWidth(100);
    Sp->addWidget(RTexto);
    Sp->addWidget(RHint);
    Sp->setStretchFactor(0, 1);
    Sp->setStretchFactor(1, 0);
    Sp->setChildrenCollapsible(false);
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

    // The document is the highlighter's parent and deletes it; colores_ is not an owner.
    colores_ = new ColoresTexto(*this, RTexto->document());
    CreaAcciones();

    connect(RTexto, &QPlainTextEdit::cursorPositionChanged, this, [this] { frame::Protege([this] { RTextoSelectionChange(); }); });
    connect(RTexto, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& p) { PopupMenu1->popup(RTexto->mapToGlobal(p)); });
}

TFEdt::~TFEdt()
{
    // Qt deletes a closed window later, from the event loop. By then FEdt may point to a newer
    // editor, which must stay.
    if (FEdt == this)
        FEdt = nullptr;
}

void TFEdt::CreaAcciones()
{
    PopupMenu1 = new QMenu(this);
    AcCompilar = PopupMenu1->addAction(QStringLiteral("&Corregir"));
    AcCompilar->setStatusTip(QStringLiteral("Corrige"));
    AcCompilar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(AcCompilar, &QAction::triggered, this, [this] { frame::Protege([this] { Compila(false); }); });
    AcHint = PopupMenu1->addAction(QStringLiteral("Mensajes"));
    AcHint->setStatusTip(QStringLiteral("Muestra / Oculta Mensajes"));
    AcHint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(AcHint, &QAction::triggered, this, [this] { frame::Protege([this] { AcHintExecute(); }); });
}

void TFEdt::FormShow()
{
    {
        platform::HourglassCursor espera;
        CargaTexto(frame::ArchivoTextoProyecto());
    }
    RHint->hide();
    // Only now may caret moves update the position; those made while loading were ignored, hence
    // the explicit call that follows.
    Listo = true;
    MuestraPosicion();
}

void TFEdt::Descarta()
{
    // With the flag cleared, FormClose skips saving, so a file that could not be read is not
    // overwritten by the empty control.
    cargado_ = false;
    close();
}

// Reads the whole file before touching the control: a failed read leaves the text, Listo and
// cargado_ as they were. The new blocks have no colours until the next check.
void TFEdt::CargaTexto(const std::string& archivo)
{
    frame::TextoLineas texto;
    try {
        texto = frame::LeeTextoProyecto(platform::systemPath(archivo).string());
    } catch (const std::runtime_error&) {
        throw std::runtime_error("No se puede leer " + archivo);
    }
    QStringList lineas;
    for (const std::string& l : texto.Lineas())
        lineas << platform::toQString(l);
    // setPlainText and moveCursor emit caret signals. The earlier value is restored rather than
    // true, since FormShow loads while the window is not ready yet.
    const bool listo = Listo;
    Listo = false;
    RTexto->setPlainText(lineas.join(QLatin1Char('\n')));
    RTexto->moveCursor(QTextCursor::Start);
    Listo = listo;
    cargado_ = true;
}

std::vector<std::string> TFEdt::Lineas() const
{
    const LineasControl lineas(*RTexto);
    std::vector<std::string> todas;
    for (std::size_t i = 0; i < lineas.NumLineas(); ++i)
        todas.push_back(lineas.Linea(i));
    return todas;
}

void TFEdt::GuardaTexto(const std::string& archivo)
{
    std::string bytes;
    // Each line gets a line end, the last one included: lines A and B are written as A, CR LF, B,
    // CR LF. Binary mode writes these bytes unchanged.
    for (const std::string& l : Lineas())
        bytes += l + "\r\n";
    std::ofstream out(platform::systemPath(archivo), std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so the single test below catches a failed opening, writing or
    // flushing.
    out.close();
    if (!out)
        throw std::runtime_error("No se pudo grabar el texto del proyecto en " + archivo);
}

void TFEdt::LimpiaMensajes()
{
    RHint->clear();
    RHint->setCurrentFont(FuenteTexto());
    RHint->setTextColor(Qt::black);
    mensajes_ = 0;
}

void TFEdt::MuestraPosicion()
{
    const QTextCursor c = RTexto->textCursor();
    // Qt counts blocks and positions from 0, the user from 1.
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
    QTextCursor c(RTexto->document()->findBlockByNumber(Linea - 1));
    c.movePosition(QTextCursor::StartOfBlock);
    c.insertText(platform::toQString(texto) + QLatin1Char('\n'));
    RTexto->setTextCursor(c);
    MuestraPosicion();
}

void TFEdt::Compila(bool enCalculo)
{
    // A failed save throws here, and then no check runs.
    GuardaTexto(frame::ArchivoTextoProyecto());
    Corregir(enCalculo);
}

void TFEdt::Corregir(bool enCalculo)
{
    // The options are copied before each check, so a change made in between takes effect at the
    // next one.
    corrector_.UsaColores = UsaColores;
    corrector_.SoloERR = SoloERR;
    const LineasControl lineas(*RTexto);
    if (enCalculo) {
        corrector_.CorregirEnCalculo(principal_.Ocupado, lineas, *this);
    } else if (!corrector_.Corregir(principal_.Ocupado, lineas, *this)) {
        return;
    }
    principal_.MuestraEstado();
}

void TFEdt::Inicia(const std::string& titulo)
{
    // Pending events run first, so the caret position saved below takes them into account.
    platform::processMessages();
    RHint->hide();
    Listo = false;
    posicionAntes_ = RTexto->textCursor().position();
    RTexto->hide();
    LimpiaMensajes();
    platform::progressBox().Muestra(titulo);
}

void TFEdt::MuestraPaso(const std::string& texto)
{
    platform::progressBox().MuestraPaso(texto);
}

void TFEdt::Termina()
{
    platform::progressBox().Cierra();
    RTexto->show();
    RHint->show();
    Listo = true;
    QTextCursor c = RTexto->textCursor();
    // The count includes the closing paragraph mark, so the last valid position is one less: a
    // saved 40 in a document counting 11 becomes 10.
    c.setPosition(std::min(posicionAntes_, RTexto->document()->characterCount() - 1));
    RTexto->setTextCursor(c);
    RTexto->setFocus();
    // Qt emits no signal when the caret has not moved, so the position is refreshed explicitly.
    MuestraPosicion();
}

namespace {

QTextCharFormat FormatoMensaje(const frame::EstiloMensaje& estilo)
{
    QTextCharFormat f;
    f.setFont(FuenteTexto());
    f.setForeground(estilo.color == frame::ColorMensaje::Rojo    ? QColor(Qt::red)
                    : estilo.color == frame::ColorMensaje::Verde ? QColor(0, 128, 0)
                                                                 : QColor(Qt::black));
    f.setFontWeight(estilo.negrita ? QFont::Bold : QFont::Normal);
    f.setFontUnderline(estilo.subrayado);
    return f;
}

} // namespace

void TFEdt::AgregaMensaje(const std::string& texto, const frame::EstiloMensaje& estilo)
{
    QTextCursor c(RHint->document());
    c.movePosition(QTextCursor::End);
    // An empty pane already has one block, which the first message fills; later ones start their
    // own.
    if (mensajes_ > 0)
        c.insertBlock();
    c.insertText(platform::toQString(texto), FormatoMensaje(estilo));
    ++mensajes_;
}

void TFEdt::ReemplazaUltimoMensaje(const std::string& texto, const frame::EstiloMensaje& estilo)
{
    if (mensajes_ == 0) {
        AgregaMensaje(texto, estilo);
        return;
    }
    // Replaces the last block only, so a message must be a single line to be replaced whole. The
    // count stays the same.
    QTextCursor c(RHint->document()->lastBlock());
    c.movePosition(QTextCursor::StartOfBlock);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(platform::toQString(texto), FormatoMensaje(estilo));
}

void TFEdt::ColoreaLinea(std::size_t linea, frame::ClaseLinea clase, std::size_t comentario)
{
    // Lines count from 0 here, unlike Linea; a number past the end is ignored.
    QTextBlock b = RTexto->document()->findBlockByNumber(static_cast<int>(linea));
    if (!b.isValid())
        return;
    // The block owns this data and deletes what it had before. It must be set before repainting,
    // because highlightBlock reads it.
    b.setUserData(new ColorLinea(clase, comentario));
    colores_->rehighlightBlock(b);
}

void TFEdt::AcHintExecute()
{
    RHint->setVisible(!RHint->isVisible());
}

void TFEdt::closeEvent(QCloseEvent* event)
{
    frame::Protege([&] { FormClose(event); });
    // When saving failed the event is ignored, and skipping the base handler keeps the window
    // open.
    if (event->isAccepted())
        QMdiSubWindow::closeEvent(event);
}

void TFEdt::FormClose(QCloseEvent* event)
{
    if (cargado_) {
        try {
            GuardaTexto(frame::ArchivoTextoProyecto());
        } catch (...) {
            // The text stays on screen, where the user can still save it elsewhere.
            event->ignore();
            throw;
        }
    }
    principal_.EEdt->setChecked(false);
    // Cleared now, without waiting for the deferred destructor, so the editor counts as closed at
    // once.
    if (FEdt == this)
        FEdt = nullptr;
    event->accept();
}

} // namespace ktx
