#pragma once

// The crash and fault harness of the three programs' data modules. One session on a project
// (open, save a text, check it, calculate, close, storing the state wherever the main window
// stores it) is recorded once, with the project folder as it lies before each of its steps on the
// project's data: what a program killed at that step leaves on disk. It is also run again with
// the n-th step failing once, as a full disk does, for every n. After each kill or failure, a
// restarted program opens the project and must show either the results of exactly the text on
// disk, every table as a clean calculation of that text leaves it, or an uncalculated project
// with a whole text.

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "structure/calc/corrida.h"
#include "structure/data/modulo_datos.h"
#include "structure/util/project_context.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/files.h"
#include "testdata/support/motor_programa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <random>
#include <string>
#include <vector>

namespace caidas {

namespace fs = std::filesystem;

inline std::string TextoFila(const shared::Fila& f)
{
    std::string texto;
    for (std::size_t i = 0; i < f.Tamano(); ++i) {
        std::visit([&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                texto += v;
            else if constexpr (std::is_same_v<T, shared::Vacio>)
                texto += "(vacío)";
            else
                texto += std::to_string(v);
        }, f.En(i));
        texto += '|';
    }
    return texto;
}

// The project folder of the harness, in memory where the system offers a file system there: a
// run syncs files thousands of times, and only the order of the steps matters to it.
class CarpetaRapida {
public:
    CarpetaRapida()
    {
        std::error_code ec;
        const fs::path memoria = "/dev/shm";
        const fs::path base = fs::is_directory(memoria, ec) ? memoria : fs::temp_directory_path();
        std::random_device rd;
        do
            path_ = base / ("ktx-caidas-" + std::to_string(rd()));
        while (!fs::create_directory(path_, ec));
    }
    ~CarpetaRapida()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    CarpetaRapida(const CarpetaRapida&) = delete;
    CarpetaRapida& operator=(const CarpetaRapida&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Every archived table of a project but the state table, record by record.
using Foto = std::map<std::string, std::vector<std::string>>;

// Every file under a folder: its path relative to the folder, and its bytes.
using Disco = std::map<std::string, std::string>;

inline Disco LeeDisco(const fs::path& carpeta)
{
    Disco disco;
    for (const auto& f : fs::recursive_directory_iterator(carpeta))
        if (f.is_regular_file())
            disco[fs::relative(f.path(), carpeta).string()] = testsupport::readFile(f.path());
    return disco;
}

inline void EscribeDisco(const fs::path& carpeta, const Disco& disco)
{
    for (const auto& f : fs::directory_iterator(carpeta))
        fs::remove_all(f.path());
    for (const auto& [nombre, bytes] : disco) {
        const fs::path ruta = carpeta / nombre;
        fs::create_directories(ruta.parent_path());
        std::ofstream(ruta, std::ios::binary) << bytes;
    }
}

// What a program's test gives the harness, over its own project fixture.
class Programa {
public:
    virtual ~Programa() = default;
    // A new program: a new model and data module (the engine restarted as a new process has it).
    virtual void Crea() = 0;
    virtual void Destruye() = 0;
    virtual shared::ModuloDatos& Datos() = 0;
    // The check of text `variante` (the model it describes copied into the tables, state 5).
    virtual void Verifica(int variante) = 0;
    // The calculation of the checked model, its results stored and the state at 10; the state is
    // stored by the harness, as the main window does.
    virtual void Calcula() = 0;
    // The program's two texts: their calculations differ.
    virtual std::array<std::string, 2> Textos() const = 0;
    // The names of the result tables, which a calculated project never shows empty.
    virtual std::vector<std::string> TablasResultado() const = 0;
};

// One step of a session on the project's own data files.
struct PasoDeDatos {
    int numero = 0; // among all the steps of the session, as the fault plans count them
    platform::FileStep tipo = platform::FileStep::Write;
    std::string archivo; // the file's name, a temporary one by the name of the file it replaces
};

// Numbers the steps of a session, keeps those on the project's own data files and, before each
// of them, the project folder as it is: what a program killed at that step leaves on disk, since
// nothing of the step or after it reaches the disk.
class Registro : public platform::FileFaults {
public:
    explicit Registro(fs::path carpeta) : carpeta_(std::move(carpeta)), prefijo_(carpeta_.string()) {}
    int Before(platform::FileStep tipo, std::string_view ruta) override
    {
        ++pasos_;
        const bool semaforo = ruta.size() > 4 && ruta.substr(ruta.size() - 4) == ".@S@";
        if (ruta.substr(0, prefijo_.size()) != prefijo_ || semaforo)
            return 0;
        std::string archivo = fs::path(ruta).filename().string();
        if (const auto tilde = archivo.find(".~"); tilde != std::string::npos)
            archivo.erase(tilde + 2);
        datos.push_back({pasos_, tipo, archivo});
        Disco disco = LeeDisco(carpeta_);
        GuardaCorte(pasos_, disco);
        Asienta(tipo, ruta, disco);
        Guarda(pasos_, std::move(disco));
        return 0;
    }
    // The folder once the session has ended.
    void Final()
    {
        Disco disco = LeeDisco(carpeta_);
        GuardaCorte(0, disco);
        Guarda(0, std::move(disco));
    }

    std::vector<PasoDeDatos> datos;
    // The folders a kill can leave, each once, in the order the session reached them, with the
    // step before which it was first reached (0 once the session has ended).
    std::vector<std::pair<int, Disco>> caidas;
    // The same for a power cut, which also loses every file created, renamed into place or removed
    // since its folder was last synced: those names are as they were before the first such step.
    std::vector<std::pair<int, Disco>> cortes;

private:
    static std::string Huella(const Disco& disco)
    {
        std::string todo;
        for (const auto& [nombre, bytes] : disco)
            todo += nombre + '\0' + std::to_string(bytes.size()) + '\0' + bytes;
        return todo;
    }
    void Guarda(int paso, Disco disco)
    {
        if (vistos_.insert(std::hash<std::string>()(Huella(disco))).second)
            caidas.emplace_back(paso, std::move(disco));
    }
    void GuardaCorte(int paso, Disco disco)
    {
        for (const auto& [nombre, antes] : sinAsentar_) {
            if (antes)
                disco[nombre] = *antes;
            else
                disco.erase(nombre);
        }
        if (cortesVistos_.insert(std::hash<std::string>()(Huella(disco))).second)
            cortes.emplace_back(paso, std::move(disco));
    }
    // Keeps what a name held before the first change of the folder's entries since its last sync,
    // and forgets the names of a folder being synced.
    void Asienta(platform::FileStep tipo, std::string_view ruta, const Disco& disco)
    {
        const fs::path relativa = fs::path(ruta).lexically_relative(carpeta_);
        if (tipo == platform::FileStep::Sync) {
            std::error_code ec;
            if (!fs::is_directory(fs::path(ruta), ec))
                return;
            const fs::path carpeta = relativa == "." ? fs::path() : relativa;
            std::erase_if(sinAsentar_, [&](const auto& e) { return fs::path(e.first).parent_path() == carpeta; });
            return;
        }
        const std::string nombre = relativa.string();
        const auto esta = disco.find(nombre);
        // Creating a file that is there already truncates it: its name is not new.
        const bool cambiaNombre = tipo == platform::FileStep::Rename || tipo == platform::FileStep::Remove
                                  || (tipo == platform::FileStep::Create && esta == disco.end());
        if (!cambiaNombre || sinAsentar_.count(nombre))
            return;
        sinAsentar_[nombre] = esta == disco.end() ? std::nullopt : std::optional<std::string>(esta->second);
    }

    fs::path carpeta_;
    std::string prefijo_;
    std::set<std::size_t> vistos_;
    std::set<std::size_t> cortesVistos_;
    std::map<std::string, std::optional<std::string>> sinAsentar_;
    int pasos_ = 0;
};

// Whether a message the user is shown of a fault of the disk is told in the program's words, which
// all begin so, and not in the engine's English.
inline bool EnEspanol(const std::string& texto)
{
    return texto.rfind("No se pudo ", 0) == 0;
}

class Arnes {
public:
    Arnes(Programa& programa, fs::path carpeta, std::vector<std::string>& mensajes)
        : p_(programa), carpeta_(std::move(carpeta)), mensajes_(mensajes)
    {
    }

    fs::path ArchivoTexto() { return platform::systemPath(p_.Datos().ArchivoTexto()); }

    static void ReiniciaMotor()
    {
        tz::StopEngine();
        testsupport::ArrancaMotor();
    }

    void Reinicia()
    {
        p_.Destruye();
        ReiniciaMotor();
        shared::EstadoProyecto = 0;
        p_.Crea();
    }

    // The text as the editor saves it before a check.
    void GuardaTexto(int variante)
    {
        if (int err = platform::ReplaceFile(ArchivoTexto().string(), textos_[variante]))
            throw std::runtime_error("texto: " + platform::FileErrorText(err));
    }

    // The project opened, its state stored, and text `variante` saved by the editor.
    void AbreYGuardaTexto(int variante)
    {
        shared::ModuloDatos& dm = p_.Datos();
        testsupport::AbreProyecto(dm);
        testsupport::GuardaEstado(dm);
        GuardaTexto(variante);
    }

    // One session as the main window runs it.
    void Sesion(int variante)
    {
        shared::ModuloDatos& dm = p_.Datos();
        AbreYGuardaTexto(variante);
        p_.Verifica(variante);
        testsupport::GuardaEstado(dm);
        p_.Calcula();
        testsupport::GuardaEstado(dm);
        testsupport::CierraProyecto(dm);
    }

    Foto Tablas()
    {
        Foto foto;
        shared::ModuloDatos& dm = p_.Datos();
        for (std::size_t i = 0;; ++i) {
            shared::TablaTrabajo* t = nullptr;
            try {
                t = &dm.Tabla(i);
            } catch (const std::out_of_range&) {
                break;
            }
            const shared::EsquemaTabla& e = t->Esquema();
            if (!e.archivada || e.comun() || e.sufijo == "PRO")
                continue;
            auto& filas = foto[e.sufijo];
            t->Recorre([&](const shared::Fila& f) { filas.push_back(TextoFila(f)); });
        }
        return foto;
    }

    // The calculated project of each text, as a restarted program reads it back; the folder is
    // left with the project of text `inicial` calculated and closed, and kept as the start of
    // every run.
    void Prepara(int inicial)
    {
        textos_ = p_.Textos();
        for (int v : {1 - inicial, inicial}) {
            Reinicia();
            Sesion(v);
            Reinicia();
            testsupport::AbreProyecto(p_.Datos());
            ASSERT_GE(shared::EstadoProyecto, 10) << v;
            referencia_[v] = Tablas();
            for (const std::string& t : p_.TablasResultado())
                ASSERT_FALSE(referencia_[v][t].empty()) << t;
            testsupport::CierraProyecto(p_.Datos());
        }
        ASSERT_NE(referencia_[0], referencia_[1]);
        inicio_ = LeeDisco(carpeta_);
    }

    // The folder laid out as `disco`, under no program: the one of the last restart goes first, its
    // tables closed before the files change under it.
    void Deja(const Disco& disco)
    {
        p_.Destruye();
        EscribeDisco(carpeta_, disco);
    }

    void Restaura() { Deja(inicio_); }

    // A restarted program opens the project: the results of exactly the text on disk, or none.
    // The state it shows; -1 when the invariant failed.
    int CompruebaInvariante(const std::string& donde)
    {
        Reinicia();
        mensajes_.clear();
        shared::ModuloDatos& dm = p_.Datos();
        testsupport::AbreProyecto(dm);
        // What a session leaves is never taken for damage: nothing is kept aside and told of.
        for (const std::string& m : mensajes_)
            EXPECT_EQ(m.find("no se puede"), std::string::npos) << donde << ": " << m;
        const std::string texto = testsupport::readFile(ArchivoTexto());
        int variante = -1;
        for (int v : {0, 1})
            if (texto == textos_[v])
                variante = v;
        EXPECT_NE(variante, -1) << donde << ": the text on disk is neither text whole";
        const int estado = shared::EstadoProyecto;
        bool bien = variante != -1;
        if (estado >= 10 && variante != -1) {
            const bool iguales = Tablas() == referencia_[variante];
            EXPECT_TRUE(iguales) << donde << ": shown as calculated with tables that are not those of its text";
            bien = bien && iguales;
        } else {
            EXPECT_EQ(estado, 0) << donde;
            bien = bien && estado == 0;
        }
        return bien ? estado : -1;
    }

    // A session from the start, its steps on the project's data recorded with what a kill at
    // each leaves on disk. The index engine's lock records in between are left out: a kill there
    // leaves the data as a kill at the data step after it does.
    Registro Graba(int variante)
    {
        Restaura();
        Reinicia();
        Registro registro(carpeta_);
        {
            platform::ScopedFileFaults instalado(registro);
            Sesion(variante);
        }
        registro.Final();
        return registro;
    }

    // Leaves the folder of every recorded step that is `parte` modulo `partes` and checks that the
    // restart shows a truthful project; `como` tells how the session ended there.
    template <class Pasos>
    void CompruebaCadaPaso(const Pasos& pasos, const std::string& como, int parte, int partes)
    {
        for (std::size_t k = static_cast<std::size_t>(parte); k < pasos.size(); k += static_cast<std::size_t>(partes)) {
            const auto& [paso, disco] = pasos[k];
            Deja(disco);
            const std::string donde = paso ? como + " at step " + std::to_string(paso) : como + " after the close";
            if (CompruebaInvariante(donde) < 0)
                break;
        }
    }

    // Killed at every data step of the session, those whose position among the folders a kill
    // can leave is `parte` modulo `partes`: the restart shows a truthful project. Returns the
    // number of data steps.
    int CaidaEnCadaPaso(int variante, int parte = 0, int partes = 1)
    {
        const Registro sesion = Graba(variante);
        CompruebaCadaPaso(sesion.caidas, "killed", parte, partes);
        return static_cast<int>(sesion.datos.size());
    }

    // Power cut at every data step of the session, as CaidaEnCadaPaso kills it. Returns the
    // number of folders a cut can leave that a kill cannot.
    int CorteEnCadaPaso(int variante, int parte = 0, int partes = 1)
    {
        const Registro sesion = Graba(variante);
        CompruebaCadaPaso(sesion.cortes, "power cut", parte, partes);
        int nuevos = 0;
        for (const auto& corte : sesion.cortes)
            nuevos += std::none_of(sesion.caidas.begin(), sesion.caidas.end(),
                                   [&](const auto& c) { return c.second == corte.second; });
        return nuevos;
    }

    // The steps that can fail each in their own way: within a run of steps of one kind on one file
    // (a table written record by record) the first and the last stand for those in between, which
    // fail as they do.
    static std::vector<PasoDeDatos> PasosDistintos(const std::vector<PasoDeDatos>& pasos)
    {
        auto igual = [](const PasoDeDatos& a, const PasoDeDatos& b) { return a.tipo == b.tipo && a.archivo == b.archivo; };
        std::vector<PasoDeDatos> distintos;
        for (std::size_t k = 0; k < pasos.size(); ++k) {
            const bool dentro = k > 0 && k + 1 < pasos.size() && igual(pasos[k - 1], pasos[k]) && igual(pasos[k], pasos[k + 1]);
            if (!dentro)
                distintos.push_back(pasos[k]);
        }
        return distintos;
    }

    // The data step n fails once with `err`, for the steps of `parte` as above; the program
    // carries on and closes. The restart shows a truthful project, and one that is not the
    // calculation of the new text was reported: a message, or an error out of the session to the
    // window.
    void FalloEnCadaPaso(int variante, int err, int parte = 0, int partes = 1)
    {
        const std::vector<PasoDeDatos> pasos = PasosDistintos(Graba(variante).datos);
        for (std::size_t k = static_cast<std::size_t>(parte); k < pasos.size(); k += static_cast<std::size_t>(partes)) {
            const int n = pasos[k].numero;
            Restaura();
            Reinicia();
            mensajes_.clear();
            bool informado = false;
            {
                platform::FaultPlan plan;
                plan.FailAt(n, err);
                platform::ScopedFileFaults instalado(plan);
                try {
                    Sesion(variante);
                } catch (const std::exception&) {
                    informado = true;
                    // The window shows the error and, when it closes, closes the project.
                    try {
                        shared::EstadoProyecto = std::min<int>(shared::EstadoProyecto, 1);
                        testsupport::CierraProyecto(p_.Datos());
                    } catch (const std::exception&) {
                    }
                }
                p_.Destruye();
            }
            informado = informado || !mensajes_.empty();
            const std::string donde = "step " + std::to_string(n) + " failed";
            const int estado = CompruebaInvariante(donde);
            if (estado < 0)
                break;
            if (!informado) {
                const bool nuevo = estado >= 10 && testsupport::readFile(ArchivoTexto()) == textos_[variante];
                EXPECT_TRUE(nuevo) << donde << ": nothing was reported, yet the calculation is not on disk";
                if (!nuevo)
                    break;
            }
        }
    }

    // What the window shows of an error that leaves a command: the Spanish words of an ordinary
    // fault when it has them, its own text otherwise.
    static std::string TextoMostrado(const std::exception& e)
    {
        const std::string texto = platform::UserTextOf(e);
        return texto.empty() ? e.what() : texto;
    }

    // F11 on the open project as the window runs it: the check and the calculation, the state
    // stored after each; an error that leaves them is shown, and the state stored then is no
    // calculation.
    void F11(int variante)
    {
        shared::ModuloDatos& dm = p_.Datos();
        try {
            p_.Verifica(variante);
            testsupport::GuardaEstado(dm);
            p_.Calcula();
        } catch (const std::exception& e) {
            mensajes_.push_back(TextoMostrado(e));
            shared::EstadoProyecto = std::min(shared::EstadoProyecto, shared::EstadoModificado);
        }
        try {
            testsupport::GuardaEstado(dm);
        } catch (const std::exception& e) {
            mensajes_.push_back(TextoMostrado(e));
        }
    }

    // The project open with text `variante` saved, not yet checked.
    void AbreConTexto(int variante)
    {
        Restaura();
        Reinicia();
        AbreYGuardaTexto(variante);
        shared::EstadoProyecto = shared::EstadoModificado;
    }

    // The disk refuses every step from the n-th one of an F11 on, for each step that fails in its
    // own way whose place is `parte` modulo `partes`; the user presses F11 again under the fault,
    // and once more when it is gone. The faulted runs tell the user, in Spanish, and leave no
    // calculation claimed, in memory or on the disk a kill after each of them leaves; the last F11
    // calculates the text, and a restarted program reads the tables a clean calculation of it
    // leaves.
    void FallaDuraderaEnCadaPaso(int variante, int err, int parte = 0, int partes = 1)
    {
        AbreConTexto(variante);
        Registro registro(carpeta_);
        {
            platform::ScopedFileFaults instalado(registro);
            F11(variante);
        }
        ASSERT_GE(shared::EstadoProyecto, shared::EstadoCalculado);
        const std::vector<PasoDeDatos> pasos = PasosDistintos(registro.datos);
        for (std::size_t k = static_cast<std::size_t>(parte); k < pasos.size(); k += static_cast<std::size_t>(partes)) {
            const int n = pasos[k].numero;
            const std::string donde = "writes refused from step " + std::to_string(n) + " (" + pasos[k].archivo + ")";
            AbreConTexto(variante);
            mensajes_.clear();
            std::array<Disco, 2> fallidas;
            {
                platform::FaultPlan plan;
                plan.FailFrom(n, err);
                platform::ScopedFileFaults instalado(plan);
                for (Disco& disco : fallidas) {
                    F11(variante);
                    EXPECT_LT(shared::EstadoProyecto, shared::EstadoCalculado) << donde;
                    disco = LeeDisco(carpeta_);
                }
            }
            EXPECT_FALSE(mensajes_.empty()) << donde;
            for (const std::string& m : mensajes_)
                EXPECT_TRUE(EnEspanol(m)) << donde << ": " << m;
            mensajes_.clear();
            F11(variante);
            EXPECT_EQ(shared::EstadoProyecto, shared::EstadoCalculado) << donde;
            EXPECT_TRUE(mensajes_.empty()) << donde << ": " << (mensajes_.empty() ? "" : mensajes_.front());
            testsupport::CierraProyecto(p_.Datos());
            const int estado = CompruebaInvariante(donde + ", then F11 once the fault was gone");
            EXPECT_GE(estado, shared::EstadoCalculado) << donde;
            bool bien = estado >= shared::EstadoCalculado;
            for (std::size_t f = 0; f < fallidas.size() && bien; ++f) {
                Deja(fallidas[f]);
                bien = CompruebaInvariante(donde + ", killed after F11 " + std::to_string(f + 1)) >= 0;
            }
            if (!bien || ::testing::Test::HasFailure())
                break;
        }
    }

private:
    Programa& p_;
    fs::path carpeta_;
    std::vector<std::string>& mensajes_;
    std::array<std::string, 2> textos_;
    std::array<Foto, 2> referencia_;
    Disco inicio_;
};

} // namespace caidas
