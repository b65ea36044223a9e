// Closing a calculated space truss: an unchanged project leaves its archive as it was, a changed
// one is packed again.

#include "structure/data/tests/apertura_proyecto.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_zmx.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CierreZmx {
    using Programa = sesion::Zmx;
    static std::string Texto(int variante) { return generados::TextoBoveda(5, 7 + 2 * variante); }
};

} // namespace

namespace apertura {

INSTANTIATE_TYPED_TEST_SUITE_P(Zmx, Cierre, CierreZmx);

} // namespace apertura
