#include "structure/data/tablas_motor.h"

#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dataset/tz_field_defs.h"
#include "engine/dataset/tz_vfile_dataset.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/vfile/tz_vfile.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace shared {

namespace fs = std::filesystem;

namespace {

bool existeArchivo(const std::string& nombre)
{
    std::error_code ec;
    return fs::is_regular_file(platform::systemPath(nombre), ec);
}

// An emptied table that kept its old file would take its new records after the old ones. The
// old file, a large result table as often as not, is freed once the user no longer waits.
void borraArchivo(const std::string& nombre)
{
    std::error_code ec;
    fs::path p = platform::systemPath(nombre);
    if (!fs::is_regular_file(p, ec))
        return;
    platform::KeepUntilLetGo(p.string());
    if (int err = platform::RemoveFile(p.string()))
        throw std::runtime_error("No se pudo borrar la tabla " + platform::displayPath(nombre) + ": "
            + platform::FileErrorText(err));
}

constexpr size_t kCacheIndice = 256 * 512;

tz::TCreateIndexType creaIndice(CreaIndice c)
{
    switch (c) {
    case CreaIndice::NoEncontrado: return tz::ciNotFound;
    case CreaIndice::Siempre: return tz::ciAlways;
    case CreaIndice::VerificaCabecera: return tz::ciVerifyHeader;
    case CreaIndice::Nunca: return tz::ciNever;
    }
    return tz::ciNotFound;
}

// The open table's work area made the engine's current one, for a call on its record.
void seleccionaArea(const tz::TTzCDataSet& tabla)
{
    if (tz::CurrentArea() != tabla.WorkAreaNo())
        tz::Select(tabla.WorkAreaNo());
}

// The engine's number of a field of an open table; 0 when it has none of that name.
uint8_t numeroDeCampo(const tz::TTzCDataSet& tabla, const std::string& campo)
{
    seleccionaArea(tabla);
    return tz::FieldNo(campo);
}

// The text of a field of the table's current record, the field given by its number (0: by its
// name, which tells the engine's error).
std::string textoDeCampo(tz::TTzCDataSet& tabla, const std::string& campo, uint8_t numero)
{
    if (numero == 0)
        return tabla.GetField(campo);
    seleccionaArea(tabla);
    return tz::FieldAsText(numero);
}

std::unique_ptr<tz::TTzCDataSet> creaComponente(const EsquemaTabla& e)
{
    if (e.clase == ClaseTabla::Dbf) {
        auto dbf = std::make_unique<tz::TTzDbf>();
        // A project's table is the program's alone (the project's lock file keeps other programs
        // out, or gives them a private copy): held exclusively, the engine writes its records in
        // large blocks. The tables of the program folder are shared by every program running.
        dbf->SetExclusive(!e.comun());
        // Held exclusively, the index is read from memory: the whole tree of a large model's
        // table (bar loads come in by state, so keys go in all over the tree) fits in the cache.
        dbf->IndexCacheSize = kCacheIndice;
        dbf->CreateIndex = creaIndice(e.creaIndice);
        dbf->CreateIfNotFound = true;
        dbf->ReadOnly = false;
        return dbf;
    }
    auto vf = std::make_unique<tz::TTzVFile>();
    vf->PopulateFromDisk = true;
    vf->SaveToDisk = true;
    if (e.clase == ClaseTabla::VirtualOrdenada) {
        // The key of a record is its order field as stored, right-aligned: byte order is
        // numeric order. The field is found by its name once for each opening, not for every key.
        tz::TTzVFile* propio = vf.get();
        std::string campo = e.campoOrden;
        vf->KeyMakerAddress = [propio, campo] {
            const uint8_t numero = numeroDeCampo(*propio, campo);
            return tz::KeyMaker([propio, campo, numero] { return textoDeCampo(*propio, campo, numero); });
        };
        vf->SetAppendMode(tz::ASCENDING);
    }
    return vf;
}

std::string mayusculas(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return texto;
}

// What a row's value becomes in the engine's value, told once by its field's type: a number
// without decimals goes whole.
ConversionValor conversionDe(const Campo& c)
{
    if (c.tipo == 'L')
        return ConversionValor::Logico;
    if (c.tipo == 'C')
        return ConversionValor::Texto;
    return c.decimales == 0 ? ConversionValor::Entero : ConversionValor::Real;
}

std::vector<ConversionValor> conversionesDe(const EsquemaTabla& esquema)
{
    std::vector<ConversionValor> conversiones;
    conversiones.reserve(esquema.campos.size());
    for (const Campo& c : esquema.campos)
        conversiones.push_back(conversionDe(c));
    return conversiones;
}

// The value of a row's field as the field takes it, into `valor`: an empty one clears it. A value
// of the kind `valor` holds is written over it in place, as the values of one field are from one
// record to the next.
void ponValor(platform::TFieldValue& valor, const Valor& v, ConversionValor conversion)
{
    if (std::holds_alternative<Vacio>(v)) {
        valor = std::monostate{};
        return;
    }
    switch (conversion) {
    case ConversionValor::Logico:
        valor = std::get<bool>(v);
        return;
    case ConversionValor::Entero:
        valor = static_cast<int64_t>(std::llround(std::get<double>(v)));
        return;
    case ConversionValor::Real:
        valor = std::get<double>(v);
        return;
    case ConversionValor::Texto:
        if (std::string* texto = std::get_if<std::string>(&valor))
            *texto = std::get<std::string>(v);
        else
            valor = std::get<std::string>(v);
        return;
    }
}

// The places of a row's kinds of value among its alternatives.
constexpr std::size_t kNumero = 0;
constexpr std::size_t kLogico = 1;
constexpr std::size_t kTexto = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kNumero, Valor>, double>
              && std::is_same_v<std::variant_alternative_t<kLogico, Valor>, bool>
              && std::is_same_v<std::variant_alternative_t<kTexto, Valor>, std::string>);

// The kind of value each schema field's conversion takes, as its place among a row's alternatives.
std::vector<std::size_t> clasesDe(const std::vector<ConversionValor>& conversiones)
{
    std::vector<std::size_t> clases;
    clases.reserve(conversiones.size());
    for (ConversionValor c : conversiones)
        clases.push_back(c == ConversionValor::Logico ? kLogico : c == ConversionValor::Texto ? kTexto : kNumero);
    return clases;
}

} // namespace

TablaMotor::TablaMotor(const EsquemaTabla& esquema)
    : esquema_(esquema), ds_(creaComponente(esquema)), conversiones_(conversionesDe(esquema)), clases_(clasesDe(conversiones_)),
      pasos_(clases_.size())
{
    ds_->SetName(esquema.componente);
    ds_->DbfFields = LineasCampos(esquema);
    ds_->HideDeletedRecs = esquema.ocultaBorrados;
    ds_->ShowProgress = esquema.muestraProgreso;
    ds_->TableLanguage = tz::tlOem;
    creaCampos();
}

// The fields exist before the table opens and outlive its closing, with the labels, pictures
// and tags the grids show.
void TablaMotor::creaCampos()
{
    using platform::TFieldKind;
    auto presenta = [](platform::TField& f, const Campo& c) {
        if (!c.etiqueta.empty())
            f.SetDisplayLabel(c.etiqueta);
        f.SetTag(c.tag);
        f.SetVisible(c.visible);
    };
    for (const Campo& c : esquema_.campos) {
        const std::string nombre = mayusculas(c.nombre);
        if (c.tipo == 'L') {
            auto& f = ds_->AddField<platform::TBooleanField>(nombre);
            // A logical field shows its own texts, else those of the programs' other logical
            // columns: never the class library's English ones.
            f.SetDisplayValues(c.valoresLogicos.empty() ? "Si;No" : c.valoresLogicos);
            presenta(f, c);
            campos_.push_back(&f);
        } else if (c.tipo == 'C') {
            auto& f = ds_->AddField<platform::TStringField>(nombre);
            f.SetSize(c.largo);
            presenta(f, c);
            campos_.push_back(&f);
        } else {
            platform::TNumericField& f = c.decimales == 0
                                             ? static_cast<platform::TNumericField&>(ds_->AddField<platform::TIntegerField>(nombre))
                                             : ds_->AddField<platform::TFloatField>(nombre);
            if (!c.formato.empty())
                f.SetDisplayFormat(c.formato);
            presenta(f, c);
            campos_.push_back(&f);
        }
    }
    for (const Campo& c : esquema_.calculados) {
        auto& f = ds_->AddField<platform::TStringField>(mayusculas(c.nombre), TFieldKind::fkCalculated);
        f.SetSize(c.largo);
        presenta(f, c);
    }
    if (!esquema_.calculados.empty())
        ds_->OnCalcFields = [this](platform::TDataSet&) { calculaCampos(); };
    ordenaPorTag();
}

// Tagged fields stand in the order of their tags, which is the order the grids show them in
// (the calculated label of a result row first); untagged ones keep their order behind them.
void TablaMotor::ordenaPorTag()
{
    std::vector<platform::TField*> campos;
    for (int i = 0; i < ds_->FieldCount(); ++i)
        campos.push_back(&ds_->Fields(i));
    std::stable_sort(campos.begin(), campos.end(), [](const platform::TField* a, const platform::TField* b) {
        const int ta = a->Tag() > 0 ? a->Tag() : std::numeric_limits<int>::max();
        const int tb = b->Tag() > 0 ? b->Tag() : std::numeric_limits<int>::max();
        return ta < tb;
    });
    for (std::size_t i = 0; i < campos.size(); ++i)
        campos[i]->SetIndex(static_cast<int>(i));
}

void TablaMotor::DefineCalculado(const std::string& campo, Calculo calculo, std::function<bool()> mostrado)
{
    calculos_.push_back({&ds_->FieldByName(mayusculas(campo)), std::move(calculo), std::move(mostrado)});
}

// Runs for every record the dataset fetches and every field written: the record is read only
// when a view shows one of the fields.
void TablaMotor::calculaCampos()
{
    std::optional<Fila> fila;
    for (const Calculado& c : calculos_) {
        if (!c.mostrado || !c.mostrado())
            continue;
        if (!fila)
            fila = Actual();
        if (std::optional<std::string> texto = c.calculo(*fila))
            c.campo->SetAsString(*texto);
    }
}

TablaMotor::~TablaMotor() = default;

void TablaMotor::Nombra(const std::string& archivo, const std::string& indice)
{
    fueraDeRecorrido();
    ++cambios_;
    indice_ = indice;
    abierta_ = false;
    ds_->Close();
    if (!esVirtual() && !indice.empty())
        static_cast<tz::TTzDbf&>(*ds_).IndexList = {"1," + indice + "," + esquema_.claveIndice};
    ds_->SetDbfFileName(archivo);
}

void TablaMotor::Abre()
{
    fueraDeRecorrido();
    ++cambios_;
    abierta_ = true;
    const bool sinArchivo = esVirtual() && !existeArchivo(ds_->DbfFileName());
    ds_->Open();
    // A virtual table without a file writes one when it closes, empty if need be, as a table file
    // is created on open: the project's archive then always finds every table.
    if (sinArchivo)
        static_cast<tz::TTzLLDataSet&>(*ds_).MarkModified();
}

void TablaMotor::Cierra()
{
    fueraDeRecorrido();
    ++cambios_;
    abierta_ = false;
    sueltaFiltro();
    ds_->Close();
}

// A walk read in blocks reads the records ahead of its visits (recorreRegistros): a visit that
// changed the table, or moved it, would change what the walk already read, or another record than
// the one it was given.
void TablaMotor::fueraDeRecorrido() const
{
    if (recorriendo_)
        throw std::logic_error("a visit of a walk of " + esquema_.componente + " uses the table it walks");
}

// An emptying or a closing that the disk refused leaves the table closed, its file as it was: the
// table opens again when next used, the disk perhaps mended since.
void TablaMotor::reabre()
{
    fueraDeRecorrido();
    if (abierta_ && !ds_->Active())
        abreNombrando();
}

// A table that does not open tells the user of its file in the words of a fault of the disk, never
// in the engine's own text.
void TablaMotor::abreNombrando()
{
    const std::string archivo = ds_->DbfFileName();
    try {
        Abre();
    } catch (const std::exception& e) {
        const auto* motor = dynamic_cast<const tz::ETzError*>(&e);
        const bool esperada = motor && tz::IsExpectedFault(motor->code());
        if (esperada && !motor->file().empty())
            throw;
        throw tz::ETzError(e.what(), esperada ? motor->code() : platform::DosGeneralFailure, archivo);
    }
}

void TablaMotor::AntesDeCambiar(std::function<void()> aviso)
{
    antesDeCambiar_ = std::move(aviso);
    auto avisa = [this](platform::TDataSet&) {
        ++cambios_;
        if (antesDeCambiar_)
            antesDeCambiar_();
    };
    ds_->BeforePost = avisa;
    ds_->BeforeDelete = avisa;
}

// Only the changes of a table whose changes are announced pass where they are counted.
std::optional<std::uint64_t> TablaMotor::Cambios() const
{
    if (!antesDeCambiar_)
        return std::nullopt;
    return cambios_;
}

void TablaMotor::Vacia()
{
    fueraDeRecorrido();
    ++cambios_;
    if (antesDeCambiar_)
        antesDeCambiar_();
    const std::string archivo = esVirtual() || !ds_->Active() ? ds_->DbfFileName() : ds_->DBF();
    sueltaFiltro();
    if (esVirtual()) {
        if (ds_->Active() && ds_->State() == platform::TDataSetState::dsBrowse) {
            borraArchivo(archivo);
            sueltaRegistros();
            return;
        }
        cierraSinGuardar();
        borraArchivo(archivo);
        Abre();
        return;
    }
    ds_->Close();
    try {
        reemplazaPorVacia(archivo);
    } catch (...) {
        abreNombrando();
        throw;
    }
    abreNombrando();
}

// An open virtual table drops its records where they lie, without a closing and an opening: a
// table emptied once for each hypothesis would otherwise be made anew that many times. With its
// file gone, it writes one when it closes, empty if need be, as a table opened without a file does.
void TablaMotor::sueltaRegistros()
{
    const uint8_t anterior = tz::CurrentArea();
    tz::Select(ds_->WorkAreaNo());
    tz::ZapVFile();
    const uint16_t error = tz::TzErrorCode;
    const std::string mensaje = error != 0 ? tz::ErrorText(error) + "\r\n" + tz::TakeErrorMsg() : std::string();
    tz::Select(anterior);
    static_cast<tz::TTzLLDataSet&>(*ds_).MarkModified();
    ds_->SetFilterTo("");
    if (error != 0)
        throw tz::ETzError(mensaje, error, ds_->DbfFileName());
}

// A virtual table about to be emptied drops its records: writing them to the file that is deleted
// next would only cost time.
void TablaMotor::cierraSinGuardar()
{
    auto& vf = static_cast<tz::TTzVFile&>(*ds_);
    const bool guarda = vf.SaveToDisk;
    vf.SaveToDisk = false;
    try {
        ds_->Close();
    } catch (...) {
        vf.SaveToDisk = guarda;
        throw;
    }
    vf.SaveToDisk = guarda;
}

// The empty table is made beside the full one and takes its place only once it is complete: on a
// full disk the table stays as it was. A table whose changes are announced first is one whose
// project state was lowered on disk and synced before the emptying, and whose folder is synced
// before a state vouches for it again: a power cut that undoes its renaming leaves a table no
// state vouches for, so the renaming does not wait for the folder.
void TablaMotor::reemplazaPorVacia(const std::string& archivo)
{
    const std::string temporal = archivo + ".$$$";
    const bool creada = tz::CreateTable(ds_->DbfFields, temporal, false, ds_->Name());
    const std::string desde = platform::resolvePath(temporal);
    const std::string hacia = platform::resolvePath(archivo);
    if (creada)
        platform::KeepUntilLetGo(hacia);
    const int err = !creada ? 0
                    : antesDeCambiar_ ? platform::RenameFileUnsynced(desde, hacia)
                                      : platform::RenameFile(desde, hacia);
    if (creada && err == 0)
        return;
    platform::RemoveFile(desde);
    const uint16_t codigo = creada ? platform::dosErrorFromErrno(err) : tz::TzErrorCode;
    throw tz::ETzError(tz::ErrorText(codigo) + "\r\nCould not empty " + archivo + " [Vacia]", codigo, archivo);
}

// The calculated labels of a view depend on the whole row and are worked out when the posted row
// is fetched again: working them out after each field written, as the dataset does on its own
// while a view shows them, would read the whole row once per field.
void TablaMotor::escribeCampos(const Fila& fila)
{
    const bool automaticos = ds_->AutoCalcFields();
    ds_->SetAutoCalcFields(false);
    try {
        escribeValores(fila);
    } catch (...) {
        ds_->SetAutoCalcFields(automaticos);
        throw;
    }
    ds_->SetAutoCalcFields(automaticos);
}

void TablaMotor::escribeValores(const Fila& fila)
{
    platform::TFieldValue valor;
    for (std::size_t i = 0; i < esquema_.campos.size(); ++i) {
        ponValor(valor, fila.En(i), conversiones_[i]);
        campos_[i]->SetValue(valor);
    }
}

// The engine's record holds a number, never its text: an empty number goes with the record as 0
// and is then blanked in the stored record, under the record's lock. A virtual table has no
// stored text until it is written out, and keeps the 0.
void TablaMotor::blanqueaVacios(const Fila& fila)
{
    std::vector<std::size_t> vacios;
    for (std::size_t i = 0; i < esquema_.campos.size(); ++i)
        if (std::holds_alternative<Vacio>(fila.En(i)))
            vacios.push_back(i);
    if (vacios.empty() || esVirtual())
        return;
    const int32_t registro = ds_->RecNo();
    tz::Select(ds_->WorkAreaNo());
    if (tz::RecNo() != registro)
        tz::Go(registro);
    if (!tz::RLock())
        throw tz::ETzError("No se pudo bloquear el registro " + std::to_string(registro) + " de "
            + platform::displayPath(ds_->DBF()));
    for (std::size_t i : vacios) {
        tz::Poke(std::string(esquema_.campos[i].largo, ' '), static_cast<uint8_t>(i + 1), registro);
        if (tz::TzErrorCode != 0)
            break;
    }
    const uint16_t error = tz::TzErrorCode;
    const std::string mensaje = error != 0 ? tz::ErrorText(error) + "\r\n" + tz::TakeErrorMsg() : std::string();
    tz::Unlock();
    if (error != 0)
        throw tz::ETzError(mensaje, error);
}

// A table the program fills while no view follows it takes each record straight into the engine:
// the row of the dataset, written field by field and read back after posting, would cost more than
// the record itself. A value of another kind than its field takes is refused before either way
// begins.
void TablaMotor::Agrega(const Fila& fila)
{
    reabre();
    compruebaClases(fila);
    if (ds_->AppendDirectIfAble(campos_, [&](tz::TTzDataSet::TDirectRecord& r) { escribeDirecto(r, fila); }, true))
        return;
    agregaPorFila(fila);
}

void TablaMotor::agregaPorFila(const Fila& fila)
{
    ds_->Append();
    escribeCampos(fila);
    postOCancela();
    blanqueaVacios(fila);
}

// The rows of a lot go into the table as one run of the engine's records.
class TablaMotor::LoteMotor : public TablaTrabajo::Lote {
public:
    explicit LoteMotor(TablaMotor& tabla)
        : tabla_(tabla), corrida_(*tabla.ds_),
          escribe_([this](tz::TTzDataSet::TDirectRecord& r) { tabla_.escribeDirecto(r, *fila_); })
    {
    }

    // The run announces its first record only: each later one is counted here, as its announcement
    // would have counted it.
    void Agrega(const Fila& fila) override
    {
        tabla_.compruebaClases(fila);
        if (corrida_.Stored() && tabla_.ds_->BeforePost)
            ++tabla_.cambios_;
        fila_ = &fila;
        if (!corrida_.AppendIfAble(tabla_.campos_, escribe_, true))
            tabla_.agregaPorFila(fila);
    }

    void Termina() override { corrida_.Finish(); }

private:
    TablaMotor& tabla_;
    tz::TTzDataSet::TAppendRun corrida_;
    // What writes the row being appended, made once for the lot.
    const Fila* fila_ = nullptr;
    const std::function<void(tz::TTzDataSet::TDirectRecord&)> escribe_;
};

std::unique_ptr<TablaTrabajo::Lote> TablaMotor::AbreLote()
{
    reabre();
    return std::make_unique<LoteMotor>(*this);
}

// What the making of the engine's values refuses: a row of fewer fields than the schema's, and a
// value of another kind than its field takes. A row of the kinds last found right is not looked
// into again.
void TablaMotor::compruebaClases(const Fila& fila)
{
    const std::uint64_t marca = fila.MarcaDeClases();
    if (marca == clasesComprobadas_)
        return;
    const std::span<const Valor> valores = fila.Valores();
    if (valores.size() < clases_.size())
        throw std::out_of_range("a row of " + std::to_string(valores.size()) + " fields for " + esquema_.componente);
    for (std::size_t i = 0; i < clases_.size(); ++i)
        if (valores[i].index() != clases_[i] && !std::holds_alternative<Vacio>(valores[i]))
            throw std::bad_variant_access();
    clasesComprobadas_ = marca;
}

namespace {

// A value whose pairing with its field the record decides.
void escribeOtra(tz::TTzDataSet::TDirectRecord& registro, std::size_t i, const Valor& v)
{
    switch (v.index()) {
    case kNumero: registro.Number(i, *std::get_if<double>(&v)); break;
    case kLogico: registro.Boolean(i, *std::get_if<bool>(&v)); break;
    case kTexto: registro.Text(i, *std::get_if<std::string>(&v)); break;
    default: registro.Cleared(i); break;
    }
}

// The field's way when it takes the value's kind straight, else AsValue.
tz::TTzDataSet::TDirectWay escrituraDe(const Valor& v, tz::TTzDataSet::TDirectWay via)
{
    using Via = tz::TTzDataSet::TDirectWay;
    const bool directa = v.index() == kNumero ? via == Via::Integer || via == Via::Real
                                              : v.index() == kLogico && via == Via::Logical;
    return directa ? via : Via::AsValue;
}

} // namespace

// Each value goes into the record as it is, the engine's value never made. A text longer than its
// field is cut to it by the engine, as the field would cut it. The empty numbers go blank with the
// record itself; the index keys take their 0, as those of a record whose numbers are blanked after
// it is written. Rows of the same kinds written with the same plan take the same writes, chosen
// once; a row comes here with its kinds checked (compruebaClases). Every field has bytes of its own
// in the record, so the groups may be written in any order; the others keep the order of their
// fields, in which the empty numbers are noted.
void TablaMotor::escribeDirecto(tz::TTzDataSet::TDirectRecord& registro, const Fila& fila)
{
    if (fila.MarcaDeClases() != marcaDePasos_ || registro.PlanNumber() != planDePasos_)
        eligePasos(registro, fila);
    const Valor* valores = fila.Valores().data();
    const PasoDirecto* paso = pasos_.data();
    for (const PasoDirecto* fin = pasos_.data() + finReales_; paso != fin; ++paso)
        paso->destino.Real(std::get<double>(valores[paso->lugar]));
    for (const PasoDirecto* fin = pasos_.data() + finEnteros_; paso != fin; ++paso)
        paso->destino.Integer(std::get<double>(valores[paso->lugar]));
    for (const PasoDirecto* fin = pasos_.data() + finLogicos_; paso != fin; ++paso)
        paso->destino.Logical(std::get<bool>(valores[paso->lugar]));
    for (const PasoDirecto* fin = pasos_.data() + pasos_.size(); paso != fin; ++paso)
        escribeOtra(registro, paso->lugar, valores[paso->lugar]);
}

void TablaMotor::eligePasos(const tz::TTzDataSet::TDirectRecord& registro, const Fila& fila)
{
    using Via = tz::TTzDataSet::TDirectWay;
    finReales_ = agrupaPasos(registro, fila, Via::Real, 0);
    finEnteros_ = agrupaPasos(registro, fila, Via::Integer, finReales_);
    finLogicos_ = agrupaPasos(registro, fila, Via::Logical, finEnteros_);
    agrupaPasos(registro, fila, Via::AsValue, finLogicos_);
    marcaDePasos_ = fila.MarcaDeClases();
    planDePasos_ = registro.PlanNumber();
}

// The steps of the fields written by `via` put from `desde` on, in the order of their fields; where
// they end.
std::size_t TablaMotor::agrupaPasos(const tz::TTzDataSet::TDirectRecord& registro, const Fila& fila,
    tz::TTzDataSet::TDirectWay via, std::size_t desde)
{
    const std::span<const Valor> valores = fila.Valores();
    for (std::size_t i = 0; i < clases_.size(); ++i) {
        const tz::TTzDataSet::TDirectRecord::TStraight destino = registro.Straight(i);
        if (escrituraDe(valores[i], destino.Way()) == via)
            pasos_[desde++] = {destino, i};
    }
    return desde;
}

void TablaMotor::Filtra(const std::string& expresion)
{
    FiltraEntre(expresion, {});
}

void TablaMotor::FiltraEntre(const std::string& expresion, VentanaRegistros ventana)
{
    reabre();
    ds_->SetFilterTo(expresion, ventana.desde, ventana.hasta);
    filtro_ = expresion;
    ventana_ = ventana;
}

void TablaMotor::reponeFiltro()
{
    ds_->SetFilterTo(filtro_, ventana_.desde, ventana_.hasta);
}

void TablaMotor::sueltaFiltro()
{
    filtro_.clear();
    ventana_ = {};
}

void TablaMotor::Recorre(const std::function<void(const Fila&)>& visita)
{
    recorreSinFiltro([&] { recorreRegistros(visita); });
}

// An in-memory table hands its records to several threads at once, each row read straight from its
// record where the engine can read every field so; any other table is walked. Each job reads into a
// row of its own.
void TablaMotor::RecorreALaVez(const std::function<VisitaALaVez()>& nuevaVisita)
{
    const auto conFila = [&] {
        return [this, fila = std::make_shared<Fila>(esquema_), visita = nuevaVisita()](const auto& leido,
                                                                                     std::int32_t registro) {
            leeEnFila(*fila, leido);
            visita(*fila, registro);
        };
    };
    recorreSinFiltro([&] {
        if (!ds_->VisitRecordsAtOnce(campos_, conFila) && !ds_->VisitValuesAtOnce(campos_, conFila))
            recorreRegistros(UnaVisitaEnOrden(nuevaVisita));
    });
}

// The values a walk read of a record, into the row over the ones it holds.
void TablaMotor::leeEnFila(Fila& fila, std::span<const platform::TFieldValue> valores) const
{
    for (std::size_t i = 0; i < valores.size(); ++i)
        LeeValor(fila.En(i), esquema_.campos[i], valores[i]);
}

// A record a walk read, into the row over the values it holds, each field as LeeValor reads its
// value.
void TablaMotor::leeEnFila(Fila& fila, const tz::TTzDataSet::TRecordValues& registro) const
{
    for (std::size_t i = 0; i < clases_.size(); ++i) {
        Valor& leido = fila.En(i);
        switch (clases_[i]) {
        case kLogico:
            platform::AssignInPlace<bool>(leido, registro.Logical(i));
            break;
        case kTexto:
            platform::AssignInPlace<std::string>(leido, registro.Text(i));
            break;
        default:
            platform::AssignInPlace<double>(leido, registro.Number(i));
            break;
        }
    }
}

// The data module's walks are not for the views: they are not redrawn meanwhile, and a view's
// filter is lifted for the walk `recorrido` and comes back however it ends.
void TablaMotor::recorreSinFiltro(const std::function<void()>& recorrido)
{
    reabre();
    ds_->SetFilterTo("");
    ds_->DisableControls();
    try {
        recorrido();
    } catch (...) {
        if (!filtro_.empty())
            reponeFiltro();
        ds_->EnableControls();
        throw;
    }
    if (!filtro_.empty()) {
        reponeFiltro();
        ds_->First();
    }
    ds_->EnableControls();
}

// With no view following the table, each record is read straight from the engine, and of it only
// the schema's fields; the rows' window, fetched and put back around every step, would cost more
// than the record. A table file walked in its own order is read a block of records at a time, its
// numbers made on several threads, ahead of the visits: no visit may use the table meanwhile. Each
// row is then read straight from its record where the engine can read every field so.
void TablaMotor::recorreRegistros(const std::function<void(const Fila&)>& visita)
{
    Fila fila(esquema_);
    if (ds_->CanWalkDirect()) {
        const auto lee = [&](const auto& leido) {
            leeEnFila(fila, leido);
            visita(fila);
        };
        recorriendo_ = true;
        bool enBloques = false;
        try {
            enBloques = ds_->WalkRecordsInBlocks(campos_, lee) || ds_->WalkValuesInBlocks(campos_, lee);
        } catch (...) {
            recorriendo_ = false;
            throw;
        }
        recorriendo_ = false;
        if (!enBloques)
            ds_->WalkDirectValues(campos_, lee);
        return;
    }
    for (ds_->First(); !ds_->Eof(); ds_->Next()) {
        LeeActual(fila);
        visita(fila);
    }
}

std::optional<Fila> TablaMotor::Busca(const std::string& clave)
{
    if (esVirtual() || indice_.empty())
        throw std::logic_error("table without an index: " + esquema_.componente);
    reabre();
    if (!static_cast<tz::TTzDbf&>(*ds_).Find(clave))
        return std::nullopt;
    return Actual();
}

void TablaMotor::ReemplazaActual(const Fila& fila)
{
    reabre();
    ds_->Edit();
    escribeCampos(fila);
    postOCancela();
    blanqueaVacios(fila);
}

// A row that could not be written (a full disk) is dropped, not left pending: the next write would
// post it after all, out of its place.
void TablaMotor::postOCancela()
{
    try {
        ds_->Post();
    } catch (...) {
        ds_->Cancel();
        throw;
    }
}

int TablaMotor::NumRegistros()
{
    reabre();
    return ds_->RecCount();
}

void TablaMotor::Asegura()
{
    reabre();
    ds_->Commit();
}

void TablaMotor::Asegura(platform::DurableReplacements& lote)
{
    reabre();
    ds_->Commit(lote);
}

RevisionArchivo TablaMotor::RevisaArchivo(const std::string& archivo) const
{
    return RevisaArchivoTabla(esquema_, archivo);
}

RevisionArchivo TablaMotor::AdecuaArchivo(const std::string& archivo)
{
    return AdecuaArchivoTabla(esquema_, archivo);
}

std::vector<Campo> CamposDeCabecera(std::string_view cabecera)
{
    constexpr std::size_t kPrologo = 32;
    constexpr std::size_t kDescriptor = 32;
    if (cabecera.size() < kPrologo)
        return {};
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(cabecera[i]); };
    const std::size_t largo = std::min<std::size_t>(cabecera.size(), byte(8) | (byte(9) << 8));
    std::vector<Campo> campos;
    for (std::size_t pos = kPrologo; pos < largo && byte(pos) != 0x0D; pos += kDescriptor) {
        if (pos + kDescriptor > largo)
            return {};
        std::string nombre(cabecera.substr(pos, 11));
        nombre.resize(std::min(nombre.find('\0'), nombre.size()));
        std::transform(nombre.begin(), nombre.end(), nombre.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        campos.push_back(CampoDe(nombre, static_cast<char>(byte(pos + 11)), byte(pos + 16), byte(pos + 17)));
    }
    return campos;
}

std::vector<Campo> CamposDeArchivo(const std::string& archivo)
{
    std::ifstream in(platform::systemPath(archivo), std::ios::binary);
    std::string cabecera(32, '\0');
    if (!in.read(cabecera.data(), 32))
        return {};
    const std::size_t largo = static_cast<unsigned char>(cabecera[8]) | (static_cast<unsigned char>(cabecera[9]) << 8);
    if (largo > cabecera.size()) {
        cabecera.resize(largo);
        in.read(cabecera.data() + 32, static_cast<std::streamsize>(largo - 32));
        cabecera.resize(32 + static_cast<std::size_t>(in.gcount()));
    }
    return CamposDeCabecera(cabecera);
}

std::unique_ptr<TablaTrabajo> FabricaTablasMotor::Crea(const EsquemaTabla& esquema)
{
    return std::make_unique<TablaMotor>(esquema);
}

} // namespace shared
