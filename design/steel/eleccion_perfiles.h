#pragma once

#include "platform/core/dataset.h"
#include "structure/data/tabla.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shared {

// Sets a flag for the length of a scope, however it ends; it then holds what it held before, so
// that scopes may nest.
class BanderaActiva {
public:
    explicit BanderaActiva(uint8_t& b) : b_(b), antes_(b) { b_ = 1; }
    ~BanderaActiva() { b_ = antes_; }
    BanderaActiva(const BanderaActiva&) = delete;
    BanderaActiva& operator=(const BanderaActiva&) = delete;

private:
    uint8_t& b_;
    uint8_t antes_;
};

// Keeps the views of a dataset from refreshing for the length of a scope.
class SinControles {
public:
    explicit SinControles(platform::TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~SinControles() { ds_.EnableControls(); }
    SinControles(const SinControles&) = delete;
    SinControles& operator=(const SinControles&) = delete;

private:
    platform::TDataSet& ds_;
};

// Runs `accion` and puts the dataset back on the record it stood on, also when `accion` throws.
template <class Accion> void EnElRegistro(platform::TDataSet& d, Accion&& accion)
{
    const platform::TBookmark marca = d.GetBookmark();
    try {
        accion();
    } catch (...) {
        if (!marca.empty())
            d.GotoBookmark(marca);
        throw;
    }
    if (!marca.empty())
        d.GotoBookmark(marca);
}

// How a steel dimensioning table gets its profiles: one record per steel bar with the bar's
// profile (type SG, code SC) and its section (BS); the profiles of a type listed by ascending
// area; the lightest profile that passes chosen for one bar, and for a section the profile its
// most demanding bar needs, given to every bar of the section. What "passes" means and how a bar
// is checked belong to the program's member check.
class EleccionPerfiles {
public:
    EleccionPerfiles(TablaTrabajo& perfiles, TablaTrabajo& dima);
    virtual ~EleccionPerfiles() = default;
    EleccionPerfiles(const EleccionPerfiles&) = delete;
    EleccionPerfiles& operator=(const EleccionPerfiles&) = delete;

    static constexpr int MaxLista = 100;

    uint8_t Ocupado = 0;
    uint8_t Verificando = 0;
    // Codes of the profiles of one type by ascending area (1-based).
    std::array<int32_t, MaxLista + 1> Lista{};
    int32_t NumLista = 0;

    // Checks the current record with its own profile and stores what the check gives.
    virtual void VerificaActual() = 0;

    // Every bar that has a profile is checked; then every section whose profile is to be chosen
    // gets the lightest one of its type that its bars need. The table ends on its first record.
    void VerificaTodas();
    // The first MaxLista profiles of a type, by their own codes, sorted by ascending area; equal
    // areas keep no order of their own (an exchange sort).
    void OrdenaPerfiles(int tipo);
    // The lightest listed profile that passes for the current bar becomes its profile and is
    // checked; the position in Lista reached (NumLista when none passed, 0 for an empty list).
    int SeleccionAutomatica(int tipo);
    // Every bar of the section tries the listed profiles; the section takes the profile of the
    // largest position any of them reached.
    void SeleccionGrupo(int tipo, int seccion);
    void AsignaPerfilGrupo(int seccion, int tipo, int codigo);
    // A profile chosen by hand for the current record, then its check.
    void CambiaPerfil(int tipo, int codigo);

    // The profile's description, "?????" when the profile table lacks it.
    std::string DescripcionPerfil(int tipo, int codigo);
    double AreaPerfil(int tipo, int codigo);
    platform::TDataSet& Dima() { return dima_.DataSet(); }
    int Entero(const char* campo);

protected:
    // Checks the current bar with a profile it does not hold yet; true when the profile passes.
    // The record is not changed.
    virtual bool PruebaPerfil(int tipo, int codigo) = 0;
    // The profile that passed becomes the bar's profile.
    virtual void AceptaPerfil(int tipo, int codigo);
    // The sections whose profile is to be chosen, with their type: (section, type).
    virtual std::vector<std::pair<int, int>> SeccionesAElegir() = 0;

    void PonPerfil(int tipo, int codigo, const std::string& descripcion);
    TablaTrabajo& Perfiles() { return perfiles_; }

private:
    TablaTrabajo& perfiles_;
    TablaTrabajo& dima_;
};

} // namespace shared
