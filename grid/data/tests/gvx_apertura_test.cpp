// Closing a calculated plane grid: an unchanged project leaves its archive as it was, a changed
// one is packed again.

#include "structure/data/tests/apertura_proyecto.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_gvx.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CierreGvx {
    using Programa = sesion::Gvx;
    static std::string Texto(int variante) { return generados::TextoEmparrillado(3 + variante); }
};

} // namespace

namespace apertura {

INSTANTIATE_TYPED_TEST_SUITE_P(Gvx, Cierre, CierreGvx);

} // namespace apertura
