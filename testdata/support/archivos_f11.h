#pragma once

// The bytes a program writes for a project, pinned: every file of the project folder once F11 has
// checked and calculated it, the same again after a second F11, and every entry of the archive that
// closing the project packs. Whatever makes the run faster must leave them as they are.

#include "platform/core/file_paths.h"
#include "platform/core/zip_engine.h"
#include "testdata/support/huellas_archivos.h"
#include "testdata/support/sesion_f11.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace huellas {

struct Caso {
    const char* nombre;
    std::string texto;
    const char* carpeta; // after F11
    const char* archivo; // packed at the close
};

// `prepara` sets the session up before the project opens.
template <class Programa>
void RevisaCaso(const Caso& caso, const std::function<void(sesion::Sesion<Programa>&)>& prepara = {})
{
    SCOPED_TRACE(caso.nombre);
    testsupport::TempDir carpeta, programa;
    shared::DirPrograma = programa.str() + "/";
    sesion::Motor motor;
    sesion::Sesion<Programa> s(carpeta.str(), caso.nombre, caso.texto);
    if (prepara)
        prepara(s);
    s.AbreProyecto();
    s.F11();
    const std::string bloqueo = platform::BareName(s.Datos().ArchivoBloqueo());
    const std::string primera = DeCarpeta(carpeta.path(), bloqueo);
    EXPECT_EQ(primera, caso.carpeta);
    s.F11();
    EXPECT_EQ(DeCarpeta(carpeta.path(), bloqueo), primera);
    s.CierraProyecto();
    EXPECT_EQ(DeArchivo(platform::systemPath(s.Datos().ArchivoCalculo())), caso.archivo);
}

} // namespace huellas
