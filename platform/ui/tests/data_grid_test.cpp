/*
 * Checks the data grid against an in-memory node table, above all how its layout is written to a
 * file, read back and applied. A test usually builds the table with tablaNodos, puts it in a
 * Ventana, calls CargaFormato, acts as the user would through the header or MenuClick, and then
 * reads the grid, the dataset or the file's bytes. GuardaFormato followed by a new window plays
 * the part of a restart. Dialogs are replaced by Respuestas and by the grid's PideFuente and
 * PideColor callbacks, so nothing waits for a user. Two tests look at how columns are fitted to
 * the edge of the view.
 */
#include "platform/ui/data_grid.h"

#include "platform/core/in_out_error.h"
#include "platform/core/message_box.h"
#include "platform/core/tests/mem_dataset.h"
#include "platform/core/ui_services.h"
#include "testdata/support/temp_dir.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using platform::TFieldType;
using platform::testing::Row;

// Stands in for both the input box and the message box: it records what was asked and answers at
// once with what the test has prepared.
class Respuestas : public platform::InputBoxService, public platform::MessageBoxService {
public:
    std::optional<std::string> ask(const std::string& caption, const std::string& prompt,
                                   const std::string& value) override
    {
        // Joined into one string so that a single comparison checks caption, prompt and proposed
        // value.
        preguntas.push_back(caption + "|" + prompt + "|" + value);
        return respuesta;
    }
    int show(const std::string& text, const std::string&, uint16_t) override
    {
        avisos.push_back(text);
        return boton;
    }
    // Without a value it answers as a cancelled input box.
    std::optional<std::string> respuesta;
    int boton = platform::IdOk;
    std::vector<std::string> preguntas, avisos;
};

// The node table as the node view shows it: the node index hidden, tags as the data module
// gives them.
std::unique_ptr<platform::testing::TMemDataSet> tablaNodos(bool conCalculado = false)
{
    // The columns are numbered in this order: NODO 1, DESC 2, CORX 3, CORY 4. The tags given below
    // differ from those numbers, so a test can tell which of the two the grid uses as a key.
    auto ds = std::make_unique<platform::testing::TMemDataSet>(std::vector<platform::testing::Column>{
        {"NODO", TFieldType::ftInteger}, {"DESC", TFieldType::ftInteger}, {"CORX", TFieldType::ftFloat},
        {"CORY", TFieldType::ftFloat}});
    if (conCalculado) {
        // Added before the others, so that it is the first field and the first visible column.
        auto& h = ds->AddField<platform::TStringField>("HIPS", platform::TFieldKind::fkCalculated);
        h.SetSize(8);
        h.SetDisplayLabel("Hip.");
        h.SetTag(5);
    }
    auto& nodo = ds->AddField<platform::TIntegerField>("NODO");
    // With NODO hidden, the visible columns are DESC 0, CORX 1 and CORY 2, while Fields(0) is
    // still NODO.
    nodo.SetVisible(false);
    nodo.SetTag(4);
    auto& desc = ds->AddField<platform::TIntegerField>("DESC");
    desc.SetDisplayLabel("Nro");
    desc.SetTag(1);
    for (const char* n : {"CORX", "CORY"}) {
        auto& f = ds->AddField<platform::TFloatField>(n);
        // The letter at index 3 is the last one of the name and tells the two coordinates apart.
        f.SetDisplayLabel(n[3] == 'X' ? "X [m]" : "Y [m]");
        f.SetDisplayFormat("0.00");
        f.SetTag(n[3] == 'X' ? 2 : 3);
    }
    // Set for both forms of the table; FindField finds no HIPS in the plain one and the handler
    // then does nothing.
    ds->OnCalcFields = [](platform::TDataSet& d) {
        if (platform::TField* h = d.FindField("HIPS"))
            h->SetAsString("H " + std::to_string(d.FieldByName("NODO").AsInteger()));
    };
    // Record 3, for example, holds NODO 3, DESC 30, CORX 6.0 and CORY -3.0.
    for (int i = 1; i <= 4; ++i)
        ds->AddRow(Row{std::int64_t{i}, std::int64_t{10 * i}, 2.0 * i, -1.0 * i});
    ds->Open();
    return ds;
}

// The folder of the grids' layout files in a test: the program folder's stand-in.
std::string carpetaDeGrillas;

class GrillaTest : public ::testing::Test {
protected:
    // A fresh folder for each test, so no layout file is left over from another one.
    testsupport::TempDir programa;
    Respuestas respuestas;

    void SetUp() override
    {
        // Must be set before a test makes a Ventana, whose constructor reads it.
        carpetaDeGrillas = programa.str() + "/";
        platform::setInputBoxService(&respuestas);
        platform::setMessageBoxService(&respuestas);
    }
    void TearDown() override
    {
        // The answers die with the fixture, so the services must not keep pointing at them.
        platform::setInputBoxService(nullptr);
        platform::setMessageBoxService(nullptr);
    }

    fs::path archivo(const char* nombre = "NOD.PAR") const { return programa.path() / nombre; }
    std::string bytes(const char* nombre = "NOD.PAR") const
    {
        // Binary mode keeps every byte, so offsets in the string are offsets in the file. A file
        // that cannot be opened gives an empty string.
        std::ifstream in(archivo(nombre), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static int32_t entero(const std::string& b, size_t at)
    {
        // Copied and not cast, since the offset may not be aligned for an integer; four bytes must
        // remain after it.
        int32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    }
    // Reads a string stored as a length byte and its characters: 3, N, r, o gives "Nro". The
    // unsigned cast keeps lengths above 127 from turning negative.
    static std::string corto(const std::string& b, size_t at) { return b.substr(at + 1, static_cast<unsigned char>(b[at])); }

    // A window holding a grid over the dataset, as a view holds it.
    struct Ventana {
        QWidget ventana;
        // A child of the window above and deleted with it. The dataset is only borrowed, so tests
        // declare it before the Ventana to make it live longer.
        platform::TDBGridQMX* grilla;
        explicit Ventana(platform::TDataSet& ds, const char* archivo = "NOD.PAR")
        {
            grilla = new platform::TDBGridQMX(&ventana);
            // File name and folder are given before any test calls CargaFormato, which needs both
            // to find the layout.
            grilla->Archivo = archivo;
            grilla->Carpeta = carpetaDeGrillas;
            grilla->SetDataSet(&ds);
            ventana.resize(400, 300);
            grilla->resize(400, 300);
        }
    };
};

// With no file in the folder, loading must start the grid with its original look and write that
// layout out.
TEST_F(GrillaTest, FirstLoadWritesTheOriginalLayout)
{
    auto ds = tablaNodos();
    Ventana v(*ds);
    EXPECT_EQ(v.grilla->Menu()->actions().size(), 15);
    // The grid's own menu is enabled only by loading: the policy is the default here and custom
    // after CargaFormato.
    EXPECT_EQ(v.grilla->contextMenuPolicy(), Qt::DefaultContextMenu);
    v.grilla->CargaFormato();
    EXPECT_TRUE(v.grilla->Iniciado());
    EXPECT_EQ(v.grilla->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(v.grilla->font().family(), "MS Sans Serif");
    EXPECT_EQ(v.grilla->font().pointSize(), 8);

    const std::string b = bytes();
    // An assertion and not an expectation, because the reads below would run past the end of a
    // shorter string.
    ASSERT_EQ(b.size(), 4440u);
    EXPECT_EQ(b[0], 0);                                  // no font stored
    EXPECT_EQ(entero(b, 84), 0);
    // The window's bounds: -1 in all four means none has been stored yet.
    // WindowBoundsAreStoredOnlyFromANormalWindow reads real values at the same offsets.
    for (size_t at : {88u, 92u, 96u, 100u})
        EXPECT_EQ(entero(b, at), -1);
    // Keyed by field number: NODO 1 at position 0, DESC 2 at 1, CORX 3 at 2, CORY 4 at 3.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(entero(b, 228 + 4 * (k - 1)), k - 1);
    // Titles lie 31 bytes apart, the entry of key k at 31 * (k - 1): DESC, with key 2, is at 1296.
    // Key 11 belongs to no field and holds "x".
    EXPECT_EQ(corto(b, 1265 + 31 * 1), "Nro");
    EXPECT_EQ(corto(b, 1265 + 31 * 2), "X [m]");
    EXPECT_EQ(corto(b, 1265 + 31 * 10), "x");
    // Masks lie 21 bytes apart: key 4, CORY, is at 3156 + 63 = 3219.
    EXPECT_EQ(corto(b, 3156 + 21 * 3), "0.00");
    EXPECT_EQ(entero(b, 716 + 4 * 7), 0xFFFFFF);
    EXPECT_EQ(entero(b, 960 + 4 * 7), 0);
}

// Order, width and title changed by the user must come back from the file in a new window over a
// new dataset.
TEST_F(GrillaTest, ChangedOrderWidthsAndTitlesSurviveARestart)
{
    {
        auto ds = tablaNodos();
        Ventana v(*ds);
        v.grilla->CargaFormato();
        // The user drags "Y [m]" before "Nro", widens "X [m]" and renames it.
        v.grilla->horizontalHeader()->moveSection(2, 0);
        // The drag reorders the dataset's own fields: CORY now follows the hidden NODO, which
        // keeps index 0.
        EXPECT_EQ(ds->Fields(1).FieldName(), "CORY");
        // After the drag the columns are CORY, DESC, CORX, so section 2 is "X [m]".
        v.grilla->horizontalHeader()->resizeSection(2, 200);
        v.grilla->SeleccionaCampo(ds->FieldByName("CORX"));
        respuestas.respuesta = "Abscisa";
        v.grilla->MenuClick(platform::MgNombre);
        // The old title is offered as the starting value.
        EXPECT_EQ(respuestas.preguntas.back(), "Cambio de Nombre|Nombre de la Columna|X [m]");
        EXPECT_EQ(ds->FieldByName("CORX").DisplayLabel(), "Abscisa");
        v.grilla->GuardaFormato();
        // Saving ends the session of the grid: it has to be loaded again before it counts as
        // started.
        EXPECT_FALSE(v.grilla->Iniciado());
    }
    // This dataset starts with the original titles and order, so what is seen below can only come
    // from the file.
    auto ds = tablaNodos();
    Ventana v(*ds);
    v.grilla->CargaFormato();
    QCoreApplication::processEvents();
    const auto& m = v.grilla->Modelo();
    ASSERT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Y [m]");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Nro");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Abscisa");
    // Row 3 is the fourth record, whose CORY is -1.0 * 4, shown with the mask "0.00".
    EXPECT_EQ(m.CellText(3, 0), "-4.00");
    const int caracter = v.grilla->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Field widths count characters, not pixels, so 200 may come back off by up to the width of
    // one digit.
    EXPECT_NEAR(v.grilla->horizontalHeader()->sectionSize(2), 200, caracter);
}

TEST_F(GrillaTest, TheChosenFontIsStoredAndTakenBack)
{
    {
        auto ds = tablaNodos();
        Ventana v(*ds);
        v.grilla->CargaFormato();
        QFont preset;
        // Takes the place of the font dialog: it receives the grid's current font, kept in preset
        // for the check below, and returns the choice.
        v.grilla->PideFuente = [&](const QFont& actual) {
            preset = actual;
            QFont elegida("DejaVu Serif", 11);
            elegida.setBold(true);
            return std::optional<QFont>(elegida);
        };
        v.grilla->MenuClick(platform::MgFuente);
        EXPECT_EQ(preset.family(), "MS Sans Serif");
        v.grilla->GuardaFormato();
    }
    const std::string b = bytes();
    // The name is a counted string at offset 0 and the size an integer at 84, where a fresh layout
    // has zeros.
    EXPECT_EQ(corto(b, 0), "DejaVu Serif");
    EXPECT_EQ(entero(b, 84), 11);
    auto ds = tablaNodos();
    Ventana v(*ds);
    v.grilla->CargaFormato();
    EXPECT_EQ(v.grilla->font().family(), "DejaVu Serif");
    EXPECT_EQ(v.grilla->font().pointSize(), 11);
    // Bold was chosen with the font but is not restored: only the name and size come back.
    EXPECT_FALSE(v.grilla->font().bold());
}

// Whatever is wrong with the file, the grid must start with its original layout and leave a whole
// file behind.
TEST_F(GrillaTest, AShortOrDamagedFileGivesTheOriginalLayout)
{
    struct Caso {
        const char* nombre;
        std::string contenido;
    };
    // Has the size of a good file, so its length alone cannot give it away.
    std::string basura(4440, '\xFF');
    std::string ordenRepetido;
    {
        platform::TFormatoGrilla f;
        // Every column claims position 0. The rest is a properly encoded layout, so only the
        // repeated order can make the grid reject it.
        for (int i = 0; i < platform::kDataGridColumns; ++i)
            f.Order[static_cast<size_t>(i)] = 0;
        ordenRepetido = platform::EncodeDataGridLayout(f);
    }
    const Caso casos[] = {{"vac\xEDo", ""}, {"corto", std::string(100, '\0')}, {"basura", basura},
                          {"orden repetido", ordenRepetido}};
    for (const Caso& c : casos) {
        {
            // The inner block closes the stream, so the bytes are on disk before the grid reads
            // them.
            std::ofstream out(archivo(), std::ios::binary | std::ios::trunc);
            out << c.contenido;
        }
        auto ds = tablaNodos();
        Ventana v(*ds);
        v.grilla->CargaFormato();
        QCoreApplication::processEvents();
        // The case's name goes with each check, since all four cases run through the same lines.
        EXPECT_TRUE(v.grilla->Iniciado()) << c.nombre;
        EXPECT_EQ(v.grilla->Modelo().headerData(0, Qt::Horizontal).toString(), "Nro") << c.nombre;
        EXPECT_EQ(v.grilla->Formato().Background[2], 0xFFFFFFu) << c.nombre;
        // Even the empty file has been replaced by a complete one.
        EXPECT_EQ(bytes().size(), 4440u) << c.nombre;
        EXPECT_EQ(corto(bytes(), 1265 + 31 * 2), "X [m]") << c.nombre;
    }
}

// One calculated field is enough to make the grid key all its columns by tag instead of field
// number.
TEST_F(GrillaTest, CalculatedFieldKeysColumnsByTag)
{
    auto ds = tablaNodos(true);
    Ventana v(*ds);
    v.grilla->CargaFormato();
    EXPECT_TRUE(v.grilla->ClavePorTag());
    EXPECT_EQ(v.grilla->ClaveColumna(ds->FieldByName("HIPS")), 5);
    // By field number DESC would be 2; its tag is 1.
    EXPECT_EQ(v.grilla->ClaveColumna(ds->FieldByName("DESC")), 1);
    // HIPS stands first: order entry of key 5 is position 0.
    EXPECT_EQ(v.grilla->Formato().Order[4], 0);
    // Row 2 is the record with NODO 3, from which OnCalcFields makes "H 3".
    EXPECT_EQ(v.grilla->Modelo().CellText(2, 0), "H 3");
    v.grilla->SeleccionaCampo(ds->FieldByName("HIPS"));
    v.grilla->MenuClick(platform::MgBold);
    // Bold is indexed by the key itself, while Order above is indexed by the key minus one: key 5
    // is Bold[5] but Order[4].
    EXPECT_EQ(v.grilla->Formato().Bold[5], 1);
}

// The mask command must ignore an integer column without asking anything, and work on a real one.
TEST_F(GrillaTest, MaskOnlyOnRealColumns)
{
    auto ds = tablaNodos();
    Ventana v(*ds);
    v.grilla->CargaFormato();
    v.grilla->SeleccionaCampo(ds->FieldByName("DESC"));
    // An answer is ready, so if the grid did ask, the mask would change and the checks below would
    // fail.
    respuestas.respuesta = "0.0";
    v.grilla->MenuClick(platform::MgMascara);
    EXPECT_TRUE(respuestas.preguntas.empty());
    EXPECT_EQ(static_cast<platform::TIntegerField&>(ds->FieldByName("DESC")).DisplayFormat(), "");

    v.grilla->SeleccionaCampo(ds->FieldByName("CORY"));
    respuestas.respuesta = "0.000";
    v.grilla->MenuClick(platform::MgMascara);
    // Still one question in all: the attempt on DESC added none.
    ASSERT_EQ(respuestas.preguntas.size(), 1u);
    EXPECT_EQ(respuestas.preguntas[0], "Cambio de M\xE1scara|M\xE1scara de la Columna|0.00");
    QCoreApplication::processEvents();
    // Column 2 is CORY, whose first record holds -1.0; three decimals show that the new mask is in
    // use.
    EXPECT_EQ(v.grilla->Modelo().CellText(0, 2), "-1.000");
}

// Going back to the defaults undoes colours and styles, while titles, column order and widths stay
// as the user left them.
TEST_F(GrillaTest, DefaultResetsColoursAndStylesButKeepsTitlesOrderAndWidths)
{
    auto ds = tablaNodos();
    Ventana v(*ds);
    v.grilla->CargaFormato();
    // Brings CORY from the third visible place to the first; the order must outlast the reset.
    v.grilla->horizontalHeader()->moveSection(2, 0);
    v.grilla->SeleccionaCampo(ds->FieldByName("CORX"));
    v.grilla->PideColor = [](std::uint32_t) { return std::optional<std::uint32_t>(0x0000FF); };
    v.grilla->MenuClick(platform::MgFondo);
    v.grilla->MenuClick(platform::MgItalic);
    respuestas.respuesta = "Abscisa";
    v.grilla->MenuClick(platform::MgNombre);
    ds->FieldByName("CORX").SetDisplayWidth(17);
    EXPECT_EQ(v.grilla->Formato().Background[3], 0x0000FFu);

    // First the user declines: the question is asked but the colour must stay.
    respuestas.boton = platform::IdCancel;
    v.grilla->MenuClick(platform::MgDefault);
    EXPECT_EQ(respuestas.avisos.back(), " Pone la Tabla con sus colores y par\xE1metros Originales ?");
    EXPECT_EQ(v.grilla->Formato().Background[3], 0x0000FFu);

    respuestas.boton = platform::IdOk;
    v.grilla->MenuClick(platform::MgDefault);
    EXPECT_EQ(v.grilla->Formato().Background[3], 0xFFFFFFu);
    // Index 3 is the field number of CORX, the column that was made red and italic.
    EXPECT_EQ(v.grilla->Formato().Italic[3], 0);
    EXPECT_EQ(ds->Fields(1).FieldName(), "CORY");
    EXPECT_EQ(ds->FieldByName("CORX").DisplayLabel(), "Abscisa");
    EXPECT_EQ(ds->FieldByName("CORX").DisplayWidth(), 17);
}

// Draws the grid and looks at its pixels, so it covers the painting and not just the stored
// layout.
TEST_F(GrillaTest, CellsArePaintedInTheColumnsColours)
{
    auto ds = tablaNodos();
    Ventana v(*ds);
    v.grilla->CargaFormato();
    v.ventana.show();
    v.grilla->SeleccionaCampo(ds->FieldByName("CORX"));
    v.grilla->PideColor = [](std::uint32_t) { return std::optional<std::uint32_t>(0x0000FF); };  // red
    v.grilla->MenuClick(platform::MgFondo);
    // Moves the selection off CORX, whose cells must show the chosen background and not the
    // selection's colour.
    v.grilla->SeleccionaCampo(ds->FieldByName("DESC"));
    QCoreApplication::processEvents();
    const QImage imagen = v.grilla->viewport()->grab().toImage();
    const QRect xFila2 = v.grilla->visualRect(v.grilla->Modelo().index(2, 1));
    const QRect nroFila2 = v.grilla->visualRect(v.grilla->Modelo().index(2, 0));
    const QRect nroFila0 = v.grilla->visualRect(v.grilla->Modelo().index(0, 0));
    // The image may have more pixels than the widget has units: with a ratio of 2, x = 10 is read
    // at 20.
    const qreal escala = imagen.devicePixelRatio();
    // Samples one unit in from the lower left corner, inside the cell's borders and away from its
    // text.
    auto pixel = [&](const QRect& r) { return imagen.pixelColor(int((r.left() + 1) * escala), int((r.bottom() - 1) * escala)); };
    // The grid's colours hold red in the low byte, so 0x0000FF is pure red and not blue.
    EXPECT_EQ(pixel(xFila2), QColor(255, 0, 0));
    EXPECT_EQ(pixel(nroFila2), QColor(255, 255, 255));
    EXPECT_EQ(pixel(nroFila0), QColor(0, 0, 0));  // the selected cell
}

// Position and size are saved from a normal window, kept when it is maximized, and applied on
// loading unless RestauraVentana is off.
TEST_F(GrillaTest, WindowBoundsAreStoredOnlyFromANormalWindow)
{
    auto ds = tablaNodos();
    {
        Ventana v(*ds);
        // Set before loading: the new layout holds no bounds, so loading has none to apply and
        // these are the ones saved.
        v.ventana.setGeometry(40, 50, 420, 310);
        v.grilla->CargaFormato();
        v.grilla->GuardaFormato();
    }
    const std::string guardado = bytes();
    EXPECT_EQ(entero(guardado, 88), 40);
    EXPECT_EQ(entero(guardado, 92), 50);
    EXPECT_EQ(entero(guardado, 96), 420);
    EXPECT_EQ(entero(guardado, 100), 310);
    {
        Ventana v(*ds);
        v.grilla->CargaFormato();
        // The constructor made this window 400 by 300, so the bounds can only have come from the
        // file.
        EXPECT_EQ(v.ventana.geometry(), QRect(40, 50, 420, 310));
        v.ventana.setWindowState(Qt::WindowMaximized);
        v.grilla->GuardaFormato();
    }
    // The width is still 420: saving from the maximized window kept the earlier bounds.
    EXPECT_EQ(entero(bytes(), 96), 420);
    {
        Ventana v(*ds);
        v.grilla->RestauraVentana = false;
        v.ventana.setGeometry(1, 2, 300, 200);
        v.grilla->CargaFormato();
        EXPECT_EQ(v.ventana.geometry(), QRect(1, 2, 300, 200));
    }
}

// The link between grid and dataset works both ways, and a move of the record keeps the current
// column.
TEST_F(GrillaTest, SelectingARowMovesTheRecordAndTheRecordMovesTheSelection)
{
    auto ds = tablaNodos();
    Ventana v(*ds);
    v.grilla->CargaFormato();
    v.grilla->setCurrentIndex(v.grilla->Modelo().index(2, 1));
    // Row 2 is the third record, whose DESC is 10 * 3.
    EXPECT_EQ(ds->FieldByName("DESC").AsInteger(), 30);
    ds->Last();
    EXPECT_EQ(v.grilla->currentIndex().row(), 3);
    EXPECT_EQ(v.grilla->currentIndex().column(), 1);
}

// The row header is as wide as Qt measures a row that shows the current row's mark, wherever the
// current row stands, also where Qt would measure only rows without it (the current row far from
// either end of a long table).
TEST_F(GrillaTest, TheRowHeaderIsAsWideAsARowWithTheMarkWhereverTheCurrentRowIs)
{
    auto ds = tablaNodos();
    // Adds 396 records to the 4 already there, so row 200 is far from both ends.
    for (int i = 5; i <= 400; ++i)
        ds->AddRow(Row{std::int64_t{i}, std::int64_t{10 * i}, 2.0 * i, -1.0 * i});
    Ventana v(*ds);
    // The rows were added behind the model's back of a loaded layout, so it is told to read the
    // table again.
    v.grilla->Modelo().Recarga();
    QHeaderView& cabecera = *v.grilla->verticalHeader();
    ds->First();
    ASSERT_EQ(v.grilla->Modelo().CurrentRow(), 0);
    // The qualified name calls Qt's own measure instead of the grid's. At row 0 it includes the
    // mark, which makes it the reference width.
    const int conMarca = cabecera.QHeaderView::sizeHint().width();
    EXPECT_EQ(cabecera.sizeHint().width(), conMarca);
    ds->MoveBy(200);
    ASSERT_EQ(v.grilla->Modelo().CurrentRow(), 200);
    // Proves that the case is real: if Qt measured the mark here too, the check below would show
    // nothing.
    EXPECT_LT(cabecera.QHeaderView::sizeHint().width(), conMarca) << "Qt measures no row with the mark";
    EXPECT_EQ(cabecera.sizeHint().width(), conMarca);
    v.ventana.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(cabecera.width(), conMarca);
}

// Where the edge of a table's viewport falls among its columns, per column in sight: "c" for a
// column the edge cuts. Beyond the edge, a column is out of sight.
std::string CortadasPorElBorde(const QTableView& tabla)
{
    std::string cortadas;
    const int borde = tabla.viewport()->width();
    for (int c = 0; c < tabla.model()->columnCount(); ++c) {
        const int desde = tabla.columnViewportPosition(c);
        // With columns of 50 and an edge at 125, column 2 runs from 100 to 150 and is reported.
        // One that ends exactly at the edge is whole.
        if (desde < borde && desde + tabla.columnWidth(c) > borde)
            cortadas += std::to_string(c) + " ";
    }
    return cortadas;
}

// A column is as wide as its widest value, whatever width its field gives it; and at every width
// of its window the columns in sight are whole: the last whole one takes the part of the one the
// edge would cut, which lies beyond the edge. What it takes is given back as the window grows and
// is never stored as the user's width.
TEST_F(GrillaTest, TheColumnsInSightAreWholeAtAnyWidthAndAsWideAsTheirValues)
{
    auto ds = tablaNodos();
    // Wider than any other value in CORX, so it alone decides how wide that column must be.
    ds->AddRow(Row{std::int64_t{5}, std::int64_t{50}, 123456789.25, -5.0});
    Ventana v(*ds);
    v.grilla->CargaFormato();
    v.ventana.show();
    QCoreApplication::processEvents();
    platform::TDBGridQMX& g = *v.grilla;
    const int x = g.Modelo().ColumnOfField(&ds->FieldByName("CORX"));
    ASSERT_GE(x, 0);
    EXPECT_GE(g.columnWidth(x), QFontMetrics(g.font()).horizontalAdvance("123456789.25") + 8);
    ASSERT_EQ(g.Modelo().columnCount(), 3);
    std::vector<int> propios;
    std::vector<int> caracteres;
    int todas = 0;
    // Notes each column's own width, in pixels and in characters, before any resize can lend it
    // more.
    for (int c = 0; c < 3; ++c) {
        propios.push_back(g.columnWidth(c));
        caracteres.push_back(g.Modelo().FieldOfColumn(c)->DisplayWidth());
        todas += g.columnWidth(c);
    }
    // What the grid spends outside its viewport, such as the row header; a grid of fuera + n has a
    // viewport of n.
    const int fuera = g.width() - g.viewport()->width();
    // Guarantees that no column has been lent anything yet, so the widths noted above are really
    // their own.
    ASSERT_LT(todas + fuera, g.width()) << "at its first width the grid shows every column";
    // The edge in the middle of the second column, of the third, between two columns, then all.
    const int anchos[] = {fuera + propios[0] + propios[1] / 2, fuera + propios[0] + propios[1] + propios[2] / 2,
                          fuera + propios[0] + propios[1], fuera + propios[0] + 3,
                          fuera + propios[0] + propios[1] + 1, fuera + todas + 40};
    for (int ancho : anchos) {
        SCOPED_TRACE(ancho);
        g.resize(ancho, 300);
        QCoreApplication::processEvents();
        EXPECT_EQ(CortadasPorElBorde(g), "");
        // Lending changes pixels on screen only; the field's width in characters must not move.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g.Modelo().FieldOfColumn(c)->DisplayWidth(), caracteres[static_cast<std::size_t>(c)]);
    }
    // The last width tried has room for all the columns, so whatever was lent must have been
    // returned.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(g.columnWidth(c), propios[static_cast<std::size_t>(c)]) << c;
    // The user's own width of a column is stored as it was, not what it was lent.
    g.resize(fuera + propios[0] + propios[1] / 2, 300);
    QCoreApplication::processEvents();
    // Makes sure column 0 holds lent pixels at the moment of saving; otherwise the check after it
    // would prove nothing.
    ASSERT_GT(g.columnWidth(0), propios[0]);
    g.GuardaFormato();
    EXPECT_EQ(ds->FieldByName("DESC").DisplayWidth(), caracteres[0]);
}

// Any table kept whole: a width its owner gives a column while the column holds a lent width is
// the column's own, kept once the window is wide enough.
TEST_F(GrillaTest, AWidthGivenToALentColumnIsItsOwn)
{
    QTableWidget tabla(2, 4);
    tabla.verticalHeader()->hide();
    for (int c = 0; c < 4; ++c)
        tabla.setColumnWidth(c, 50);
    new platform::WholeColumns(tabla);
    tabla.show();
    const int fuera = tabla.width() - tabla.viewport()->width();
    // At 125 the first two columns fill 100 and the third would be cut, so column 1 takes the
    // remaining 25 and becomes 75.
    tabla.resize(fuera + 125, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(CortadasPorElBorde(tabla), "");
    EXPECT_EQ(tabla.columnWidth(1), 75);
    tabla.setColumnWidth(1, 60);
    EXPECT_EQ(CortadasPorElBorde(tabla), "");
    // Again 75 but by another sum: its own 60 plus the 15 left after 50 + 60.
    EXPECT_EQ(tabla.columnWidth(1), 75);
    // The four columns need 50 + 60 + 50 + 50 = 210, so at 300 nothing is lent and column 1 shows
    // its own 60.
    tabla.resize(fuera + 300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(CortadasPorElBorde(tabla), "");
    const std::vector<int> anchos{tabla.columnWidth(0), tabla.columnWidth(1), tabla.columnWidth(2), tabla.columnWidth(3)};
    EXPECT_EQ(anchos, (std::vector<int>{50, 60, 50, 50}));
}

TEST_F(GrillaTest, AnUnwritableFolderIsReported)
{
    // Names a folder that is never created, and does so before the Ventana reads it.
    carpetaDeGrillas = (programa.path() / "no existe").string() + "/";
    auto ds = tablaNodos();
    Ventana v(*ds);
    // A first load has to write the layout, so the failure comes out of CargaFormato and is not
    // swallowed by the grid.
    EXPECT_THROW(v.grilla->CargaFormato(), platform::EInOutError);
}

} // namespace
