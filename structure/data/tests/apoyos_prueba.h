#pragma once

#include "structure/data/transferencias.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace datatest {

// A support on node 2 (user number 9) whose settlements are 0.25, 0.5 and 0.75 and whose springs
// are 100, 200 and 300 in the members named, in that order: its APO record holds each value in
// the field named at its place, and a model that reads the record back has it in the same member.
template <class Modelo, class Cedimiento, class Resorte>
void RevisaCamposDeApoyo(const std::array<Cedimiento, 3>& cedimientos, const std::array<Resorte, 3>& resortes,
    const std::array<const char*, 6>& campos)
{
    constexpr std::array<float, 6> valores{0.25f, 0.5f, 0.75f, 100, 200, 300};
    auto nuevo = [] {
        auto m = std::make_unique<Modelo>();
        m->NumNodos = 2;
        m->NodoNro[2] = 9;
        return m;
    };
    auto m = nuevo();
    m->NumApoyos = 1;
    m->ApoyoNodo[1] = 2;
    m->ApoyoCod[1] = 7;
    for (int k = 0; k < 3; ++k) {
        (m->Cedimientos.*cedimientos[k])[1] = valores[k];
        (m->Resortes.*resortes[k])[1] = valores[k + 3];
    }
    std::vector<shared::Fila> apo;
    shared::FilasApoyos(*m, [&](const shared::Fila& f) { apo.push_back(f); });
    ASSERT_EQ(apo.size(), 1u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(apo[0].Num(campos[k]), valores[k]) << campos[k];

    auto r = nuevo();
    shared::LectorModelo<Modelo> lector(*r);
    lector.IniciaApoyos();
    lector.Apoyo(apo[0]);
    ASSERT_EQ(r->NumApoyos, 1);
    EXPECT_EQ(r->ApoyoNodo[1], 2);
    EXPECT_EQ(r->ApoyoCod[1], 7);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ((r->Cedimientos.*cedimientos[k])[1], valores[k]) << campos[k];
        EXPECT_EQ((r->Resortes.*resortes[k])[1], valores[k + 3]) << campos[k + 3];
    }
}

} // namespace datatest
