#pragma once

// A work table whose searches and walks fail, as a disk that gives way in the middle of a report: the
// report must not leave a printer document open behind the error.

#include "structure/data/tabla.h"

#include <stdexcept>

namespace informetest {

class TablaQueFalla : public shared::TablaTrabajo {
public:
    explicit TablaQueFalla(shared::TablaTrabajo& real) : real_(real) {}
    const shared::EsquemaTabla& Esquema() const override { return real_.Esquema(); }
    platform::TDataSet& DataSet() override { return real_.DataSet(); }
    void Nombra(const std::string&, const std::string&) override {}
    void Abre() override {}
    void Cierra() override {}
    void Vacia() override {}
    void Agrega(const shared::Fila&) override {}
    void Recorre(const std::function<void(const shared::Fila&)>&) override { throw std::runtime_error("disco"); }
    void Filtra(const std::string&) override {}
    std::optional<shared::Fila> Busca(const std::string&) override { throw std::runtime_error("disco"); }
    void ReemplazaActual(const shared::Fila&) override {}
    int NumRegistros() override { return 0; }
    void DesactivaControles() override {}
    void ActivaControles() override {}
    void DefineCalculado(const std::string&, Calculo, std::function<bool()>) override {}
    shared::RevisionArchivo RevisaArchivo(const std::string&) const override { return {shared::EstadoArchivo::Igual, {}}; }
    shared::RevisionArchivo AdecuaArchivo(const std::string&) override { return {shared::EstadoArchivo::Igual, {}}; }

private:
    shared::TablaTrabajo& real_;
};

} // namespace informetest
