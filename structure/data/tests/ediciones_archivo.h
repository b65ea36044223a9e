#pragma once

// Archives of a calculated project whose tables no calculation wrote: one field of one record
// changed in each, as a program's project fixture opens them.

#include "structure/data/tests/caidas.h"
#include "structure/util/project_context.h"
#include "testdata/support/archivo_empaquetado.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace datatest {

// What the user is told of an archive whose tables contradict each other, and of one holding a
// table the check refuses.
inline constexpr const char* kSeContradicen = "se contradicen";
inline constexpr const char* kDanado = "da\xF1" "ado";

// One field of one record of an archived table, and the words that tell why the archive is not
// read.
struct Edicion {
    const char* tabla;    // the table's suffix
    int registro;         // from 1; 0 for the header
    const char* campo;    // empty: the record's deletion mark, or the header's version byte
    const char* texto;
    const char* motivo = kSeContradicen;
};

template <class Proyecto>
class Ediciones : public Proyecto {
protected:
    // Opens the project as a restarted program does.
    void AbreDeNuevo()
    {
        this->Crea();
        shared::EstadoProyecto = 0;
        testsupport::AbreProyecto(*this->dm);
    }

    // The closed calculated project's archive `archivo` opens calculated; with each edit it opens
    // uncalculated, is kept byte for byte beside its place under a name that says it is damaged,
    // the user is told why once, and the next open has nothing more to tell. The project is worked
    // on in a copy of its folder kept in memory, where the many syncs of the opens cost nothing.
    void RevisaEdiciones(const std::string& archivo, const std::vector<Edicion>& ediciones)
    {
        namespace fs = std::filesystem;
        const fs::path original = this->proyecto;
        const caidas::CarpetaRapida rapida;
        fs::copy(original, rapida.path(), fs::copy_options::recursive);
        this->UsaCarpeta(rapida.path());
        struct Vuelve {
            Ediciones& e;
            const fs::path& carpeta;
            ~Vuelve() { e.UsaCarpeta(carpeta); }
        } vuelve{*this, original};
        const fs::path calculo = this->archivo(archivo);
        const fs::path aparte = this->archivo(archivo + ".danado");
        const auto buenas = testsupport::packedEntries(calculo);
        testsupport::pack(calculo, buenas);
        AbreDeNuevo();
        ASSERT_EQ(shared::EstadoProyecto, 10);
        testsupport::CierraProyecto(*this->dm);
        for (const Edicion& e : ediciones) {
            SCOPED_TRACE(std::string(e.tabla) + " " + std::to_string(e.registro) + " " + e.campo + " \"" + e.texto + "\"");
            auto editadas = buenas;
            std::string& tabla = editadas.at(shared::NombreProyecto + "_" + e.tabla + ".DBF");
            tabla = testsupport::withField(tabla, e.registro, e.campo, e.texto);
            testsupport::pack(calculo, editadas);
            const std::string danado = testsupport::readFile(calculo);
            this->mensajes.textos.clear();
            AbreDeNuevo();
            EXPECT_EQ(shared::EstadoProyecto, 0);
            testsupport::CierraProyecto(*this->dm);
            EXPECT_FALSE(fs::exists(calculo));
            EXPECT_EQ(testsupport::readFile(aparte), danado);
            ASSERT_EQ(this->mensajes.textos.size(), 1u);
            const std::string& texto = this->mensajes.textos[0];
            EXPECT_NE(texto.find(aparte.string()), std::string::npos) << texto;
            EXPECT_NE(texto.find(e.motivo), std::string::npos) << texto;
            AbreDeNuevo();
            EXPECT_EQ(shared::EstadoProyecto, 0);
            testsupport::CierraProyecto(*this->dm);
            EXPECT_EQ(this->mensajes.textos.size(), 1u);
            fs::remove(aparte);
        }
    }
};

} // namespace datatest
