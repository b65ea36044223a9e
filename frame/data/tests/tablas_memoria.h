/*
 * Keeps a table's rows in a vector and mirrors them in a tab-separated file whose first line
 * describes the schema's fields. Nombra sets the paths, Abre loads or creates the file, and the
 * row operations then work on the vector. A Dbf table rewrites its whole file at each change; the
 * other classes write only when they are closed with changes pending.
 */
#pragma once

// Work tables for the tests of the data module's mechanics: records in memory, kept in a plain
// text file at the table's path (one line per record) so that opening, closing, packing and
// deleting act on real files. Index files are empty marker files.

#include "frame/data/tabla.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

class TablaMemoria : public frame::TablaTrabajo {
public:
    explicit TablaMemoria(const frame::EsquemaTabla& esquema) : esquema_(esquema) {}

    const frame::EsquemaTabla& Esquema() const override { return esquema_; }
    void Nombra(const std::string& archivo, const std::string& indice) override
    {
        // Closing first sends pending rows to the old path; after the renaming they would land in
        // the new one.
        Cierra();
        archivo_ = archivo;
        indice_ = indice;
    }
    const std::string& Archivo() const override { return archivo_; }
    bool Abierta() const override { return abierta_; }

    void Abre() override
    {
        if (abierta_)
            return;
        filas_.clear();
        std::error_code ec;
        bool existe = std::filesystem::is_regular_file(ruta(), ec);
        // A missing Dbf file is created at once with only its header line, since the rows were
        // just cleared. A virtual table gets no file until it closes with changes.
        if (existe)
            lee();
        else if (!virtual_())
            escribe();
        if (!indice_.empty())
            std::ofstream(platform::systemPath(indice_)).put('\n');
        abierta_ = true;
        modificada_ = false;
        actual_ = -1;
    }

    void Cierra() override
    {
        // The open check matters on a second close: the rows are already gone but modificada_ is
        // still set, so writing again would leave just the header.
        if (abierta_ && virtual_() && modificada_)
            escribe();
        abierta_ = false;
        filas_.clear();
    }

    void Vacia() override
    {
        // Closing may still write a virtual table's pending rows, so the file is removed after it;
        // otherwise Abre would read them back.
        Cierra();
        std::error_code ec;
        std::filesystem::remove(ruta(), ec);
        Abre();
    }

    void Agrega(const frame::Fila& fila) override
    {
        if (esquema_.clase == frame::ClaseTabla::VirtualOrdenada) {
            // upper_bound places a row after those with an equal key, so duplicates stay in the
            // order they were added. Keys compare as text.
            auto donde = std::upper_bound(filas_.begin(), filas_.end(), fila, [&](const frame::Fila& a, const frame::Fila& b) {
                return clave(a) < clave(b);
            });
            filas_.insert(donde, fila);
        } else {
            filas_.push_back(fila);
        }
        cambia();
    }

    void Recorre(const std::function<void(const frame::Fila&)>& visita) override
    {
        for (const frame::Fila& f : filas_)
            visita(f);
    }

    // Finds the first row whose index key starts with the given text, or whose single numeric
    // index field equals it, and makes it the current row for ReemplazaActual. An empty key
    // matches the first row.
    std::optional<frame::Fila> Busca(const std::string& clave) override
    {
        actual_ = -1;
        for (std::size_t i = 0; i < filas_.size(); ++i)
            if (claveIndice(filas_[i]).rfind(clave, 0) == 0 || igualNumerico(filas_[i], clave)) {
                actual_ = static_cast<int>(i);
                return filas_[i];
            }
        return std::nullopt;
    }

    void ReemplazaActual(const frame::Fila& fila) override
    {
        // With no row found, actual_ is -1, which turns into a huge index, and at throws.
        filas_.at(static_cast<std::size_t>(actual_)) = fila;
        cambia();
    }

    int NumRegistros() override { return static_cast<int>(filas_.size()); }
    void DesactivaControles() override { ++inactivos; }
    void ActivaControles() override { --inactivos; }

    bool ArchivoCompatible(const std::string& archivo) const override
    {
        // Only the header line is compared, not the rows. A file that cannot be opened gives an
        // empty line, which differs from any header that lists fields.
        std::ifstream in(platform::systemPath(archivo), std::ios::binary);
        std::string cabecera;
        std::getline(in, cabecera);
        return cabecera == lineaCabecera();
    }

    // Deactivations minus activations; 0 when the calls are balanced.
    int inactivos = 0;

private:
    bool virtual_() const { return esquema_.clase != frame::ClaseTabla::Dbf; }
    std::filesystem::path ruta() const { return platform::systemPath(archivo_); }

    void cambia()
    {
        modificada_ = true;
        if (!virtual_())
            escribe();
    }

    static std::string texto(const frame::Campo& c, const frame::Valor& v)
    {
        if (c.tipo == 'L')
            return std::get<bool>(v) ? "T" : "F";
        if (c.tipo == 'C')
            return std::get<std::string>(v);
        return frame::TextoNumero(std::get<double>(v), c.largo, c.decimales);
    }

    std::string clave(const frame::Fila& f) const
    {
        // campo points into the schema's own list, so the pointer difference is the column's
        // position. campoOrden must name a field of the schema.
        const frame::Campo* c = esquema_.campo(esquema_.campoOrden);
        return texto(*c, f.En(static_cast<std::size_t>(c - esquema_.campos.data())));
    }

    // The index expressions of the tables: one numeric field, or str(a,w)+str(b,w).
    std::string claveIndice(const frame::Fila& f) const
    {
        const std::string& e = esquema_.claveIndice;
        // Plain field indexes get a marker that no numeric key can match as a prefix;
        // igualNumerico handles them instead.
        if (e.rfind("str(", 0) != 0)
            return std::string("\x01");
        std::string k;
        std::size_t p = 0;
        while ((p = e.find("str(", p)) != std::string::npos) {
            std::size_t coma = e.find(',', p);
            std::size_t cierre = e.find(')', coma);
            std::string campo = e.substr(p + 4, coma - p - 4);
            int ancho = std::stoi(e.substr(coma + 1, cierre - coma - 1));
            std::string n = std::to_string(f.Ent(campo));
            // Right-aligns each number in its width: str(a,3)+str(b,4) with 2 and 15 gives "  2
            // 15", so searching "  2" finds the first row with a = 2. A number too wide becomes
            // asterisks.
            k += n.size() > static_cast<std::size_t>(ancho) ? std::string(ancho, '*')
                                                            : std::string(ancho - n.size(), ' ') + n;
            p = cierre;
        }
        return k;
    }

    bool igualNumerico(const frame::Fila& f, const std::string& clave) const
    {
        const std::string& e = esquema_.claveIndice;
        if (e.empty() || e.find('(') != std::string::npos)
            return false;
        double v = 0;
        auto r = std::from_chars(clave.data(), clave.data() + clave.size(), v);
        // A key with no number at its start matches nothing.
        return r.ec == std::errc() && f.Num(e) == v;
    }

    std::string lineaCabecera() const
    {
        std::string linea;
        for (const std::string& c : frame::LineasCampos(esquema_))
            linea += c + '\t';
        return linea;
    }

    void escribe() const
    {
        std::ofstream out(ruta(), std::ios::binary | std::ios::trunc);
        out << lineaCabecera() << '\n';
        for (const frame::Fila& f : filas_) {
            for (std::size_t i = 0; i < esquema_.campos.size(); ++i)
                out << texto(esquema_.campos[i], f.En(i)) << '\t';
            out << '\n';
        }
    }

    void lee()
    {
        std::ifstream in(ruta(), std::ios::binary);
        std::string linea;
        // The header line is read and dropped.
        std::getline(in, linea);
        while (std::getline(in, linea)) {
            frame::Fila f(esquema_);
            std::istringstream campos(linea);
            std::string valor;
            // A line with fewer values than fields leaves the remaining fields as the new Fila set
            // them.
            for (std::size_t i = 0; i < esquema_.campos.size() && std::getline(campos, valor, '\t'); ++i) {
                const frame::Campo& c = esquema_.campos[i];
                if (c.tipo == 'L')
                    f.En(i) = valor == "T";
                else if (c.tipo == 'C')
                    f.En(i) = valor;
                else
                    f.En(i) = std::stod(valor);
            }
            filas_.push_back(f);
        }
    }

    // Held by reference, so the schema must outlive the table.
    const frame::EsquemaTabla& esquema_;
    std::string archivo_;
    std::string indice_;
    std::vector<frame::Fila> filas_;
    bool abierta_ = false;
    bool modificada_ = false;
    int actual_ = -1;
};

class FabricaMemoria : public frame::FabricaTablas {
public:
    std::unique_ptr<frame::TablaTrabajo> Crea(const frame::EsquemaTabla& esquema) override
    {
        return std::make_unique<TablaMemoria>(esquema);
    }
};

} // namespace testsupport
