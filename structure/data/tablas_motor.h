#pragma once

#include "engine/dataset/tz_cdataset.h"
#include "structure/data/tabla.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The data module's tables as the engine's dataset components: a table file is a TTzDbf, a
// virtual table a TTzVFile loaded from its file on open and written back on close after a
// change. The grids of the views bind to DataSet().
namespace shared {

// What a row's value of a field becomes in the engine's value.
enum class ConversionValor : uint8_t { Logico, Entero, Real, Texto };

// How a row's value is written straight into the engine's record: where the field's way takes the
// value's kind (a number as an integer or a real, a logical as a logical), by that way; any other
// pairing (AsValue) asked of the record. The group a step stands in tells which.
struct PasoDirecto {
    tz::TTzDataSet::TDirectRecord::TStraight destino;
    // The field's place, in the row as in the record.
    std::size_t lugar = 0;
};

class TablaMotor : public TablaTrabajo {
public:
    explicit TablaMotor(const EsquemaTabla& esquema);
    ~TablaMotor() override;

    tz::TTzCDataSet& DataSet() override { return *ds_; }

    const EsquemaTabla& Esquema() const override { return esquema_; }
    void Nombra(const std::string& archivo, const std::string& indice) override;
    void Abre() override;
    void Cierra() override;
    void Vacia() override;
    void Agrega(const Fila& fila) override;
    std::unique_ptr<Lote> AbreLote() override;
    void Recorre(const std::function<void(const Fila&)>& visita) override;
    void RecorreALaVez(const std::function<VisitaALaVez()>& nuevaVisita) override;
    void Filtra(const std::string& expresion) override;
    void FiltraEntre(const std::string& expresion, VentanaRegistros ventana) override;
    std::optional<Fila> Busca(const std::string& clave) override;
    void ReemplazaActual(const Fila& fila) override;
    int NumRegistros() override;
    void DesactivaControles() override { ds_->DisableControls(); }
    void ActivaControles() override { ds_->EnableControls(); }
    RevisionArchivo RevisaArchivo(const std::string& archivo) const override;
    RevisionArchivo AdecuaArchivo(const std::string& archivo) override;
    void Asegura() override;
    void Asegura(platform::DurableReplacements& lote) override;
    void AntesDeCambiar(std::function<void()> aviso) override;
    std::optional<std::uint64_t> Cambios() const override;
    void DefineCalculado(const std::string& campo, Calculo calculo, std::function<bool()> mostrado) override;

protected:
    const platform::TField& CampoDataSet(std::size_t i) override { return *campos_[i]; }

private:
    bool esVirtual() const { return esquema_.clase != ClaseTabla::Dbf; }
    void reabre();
    void fueraDeRecorrido() const;
    void abreNombrando();
    void escribeCampos(const Fila& fila);
    void escribeValores(const Fila& fila);
    class LoteMotor;
    void agregaPorFila(const Fila& fila);
    void compruebaClases(const Fila& fila);
    void escribeDirecto(tz::TTzDataSet::TDirectRecord& registro, const Fila& fila);
    void eligePasos(const tz::TTzDataSet::TDirectRecord& registro, const Fila& fila);
    std::size_t agrupaPasos(const tz::TTzDataSet::TDirectRecord& registro, const Fila& fila,
        tz::TTzDataSet::TDirectWay via, std::size_t desde);
    void recorreSinFiltro(const std::function<void()>& recorrido);
    void recorreRegistros(const std::function<void(const Fila&)>& visita);
    // What a walk read of a record, as values or where it lies in the record, into the row.
    void leeEnFila(Fila& fila, std::span<const platform::TFieldValue> valores) const;
    void leeEnFila(Fila& fila, const tz::TTzDataSet::TRecordValues& registro) const;
    void postOCancela();
    void reponeFiltro();
    void sueltaFiltro();
    void reemplazaPorVacia(const std::string& archivo);
    void cierraSinGuardar();
    void sueltaRegistros();
    void blanqueaVacios(const Fila& fila);
    void creaCampos();
    void ordenaPorTag();
    void calculaCampos();

    const EsquemaTabla& esquema_;
    std::unique_ptr<tz::TTzCDataSet> ds_;
    // What each schema field's value becomes in the engine's value, in schema order.
    std::vector<ConversionValor> conversiones_;
    // The kind of value each schema field takes, as its place among a row's alternatives.
    std::vector<std::size_t> clases_;
    // The mark of the kinds of the last row found to hold what the fields take (0: none): rows are
    // mostly appended from one row refilled with values of the same kinds.
    std::uint64_t clasesComprobadas_ = 0;
    // How each field's value is written straight, chosen for the kinds' mark of a row and the plan of
    // the record it was written to (0: none yet); one for every field from the start, so that
    // choosing them allocates nothing while a record is written. They stand grouped by their way,
    // reals, integers, logicals and then the others in the order of their fields, so that each group
    // is written in a loop of its own without asking every field its way; each group ends where the
    // next begins.
    std::vector<PasoDirecto> pasos_;
    std::size_t finReales_ = 0;
    std::size_t finEnteros_ = 0;
    std::size_t finLogicos_ = 0;
    std::uint64_t marcaDePasos_ = 0;
    std::uint64_t planDePasos_ = 0;
    std::string indice_;
    std::string filtro_;
    VentanaRegistros ventana_;
    struct Calculado {
        platform::TField* campo;
        Calculo calculo;
        std::function<bool()> mostrado;
    };
    std::vector<Calculado> calculos_;
    // The dataset's field of every schema field, in schema order: the fields outlive the table's
    // openings, and a record is written and read without looking a name up.
    std::vector<platform::TField*> campos_;
    std::function<void()> antesDeCambiar_;
    std::uint64_t cambios_ = 0;
    // Opened and not closed or named since: found closed, the table was left so by a fault.
    bool abierta_ = false;
    // A walk in blocks is under way.
    bool recorriendo_ = false;
};

class FabricaTablasMotor : public FabricaTablas {
public:
    std::unique_ptr<TablaTrabajo> Crea(const EsquemaTabla& esquema) override;
};

// The fields of a table as its header declares them (the header's bytes from the start of the
// file); empty when the bytes are no table header.
std::vector<Campo> CamposDeCabecera(std::string_view cabecera);
std::vector<Campo> CamposDeArchivo(const std::string& archivo);

} // namespace shared
