#include "structure/lang/capacidad_recordada.h"
#include "testdata/support/sorteo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A capacity by a rule of its own, counting the questions it is asked: each field holds values
// below a bound of its own, far from the bounds of fields of other names, except "sinm", which
// holds any value without a minus sign (so that 0 and -0 get different answers), and the fields "n"
// and two digits, which hold any value or none by whether their last digit and their table's last
// character add up to an even number; an unknown table is a programming error.
class CapacidadContada : public shared::CapacidadTablas {
public:
    bool Cabe(std::string_view tabla, std::string_view campo, double valor) const override
    {
        ++preguntas;
        return Regla(tabla, campo, valor);
    }

    static bool Regla(std::string_view tabla, std::string_view campo, double valor)
    {
        if (tabla == "Nada")
            throw std::logic_error("no table");
        if (campo.size() == 3 && campo[0] == 'n')
            return (campo[2] + tabla.back()) % 2 == 0;
        if (campo == "sinm")
            return !std::signbit(valor);
        const double ultima = campo.empty() ? 0 : static_cast<unsigned char>(campo.back()) % 7;
        return std::fabs(valor) < static_cast<double>(tabla.size() * 7 + campo.size() * 3) + ultima * 40;
    }

    mutable int preguntas = 0;
};

struct Pregunta {
    std::string tabla;
    std::string campo;
    double valor;
};

TEST(CapacidadRecordada, AnswersAsTheCapacityItRemembers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Pregunta> preguntas {
        { "TzNod", "corx", 600 }, { "TzNod", "cory", 600 }, { "TzNod", "corx", 600.5 }, { "TzNod", "corx", 700 },
        { "TzBar", "corx", 600 }, { "TzNod", "sinm", 0.0 }, { "TzNod", "sinm", -0.0 }, { "TzNod", "sinm", nan },
        { "TzNod", "sinm", -nan }, { "T", "c", 120 }, { "Tz", "c", 120 }, { "T", "cc", 120 },
        { "TzNodos", "corxyzw", 1000 }, { "TzNodosX", "corx", 600 }, { "TzNod", "coordenada", 600 },
        { "", "corx", 1 }, { "TzNod", "", 1 }, { "TzNod", "corx", std::numeric_limits<double>::infinity() },
    };
    CapacidadContada contada;
    const shared::CapacidadRecordada recordada(contada);
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const Pregunta& p : preguntas)
            EXPECT_EQ(recordada.Cabe(p.tabla, p.campo, p.valor), CapacidadContada::Regla(p.tabla, p.campo, p.valor))
                << p.tabla << " " << p.campo << " " << p.valor << " vuelta " << vuelta;
}

// A question asked again is answered without asking, unless a name is too long to be remembered;
// questions that differ in anything, or share a place where they are kept, are asked.
TEST(CapacidadRecordada, AsksOnlyWhatItDoesNotRemember)
{
    CapacidadContada contada;
    const shared::CapacidadRecordada recordada(contada);
    recordada.Cabe("TzBar", "dimr", 1.0);
    EXPECT_EQ(contada.preguntas, 1);
    for (int k = 0; k < 100; ++k)
        recordada.Cabe("TzBar", "dimr", 1.0);
    EXPECT_EQ(contada.preguntas, 1);
    recordada.Cabe("TzBar", "dimr", 2.0);
    recordada.Cabe("TzBar", "dimx", 1.0);
    recordada.Cabe("TzBarr", "dimr", 1.0);
    EXPECT_EQ(contada.preguntas, 4);
    recordada.Cabe("TzBarras", "dimr", 1.0);
    recordada.Cabe("TzBarras", "dimr", 1.0);
    EXPECT_EQ(contada.preguntas, 6);
}

// Many fields and values, more than there are places to keep them: every answer is the rule's.
TEST(CapacidadRecordada, ManyQuestionsOverwritingEachOther)
{
    CapacidadContada contada;
    const shared::CapacidadRecordada recordada(contada);
    const std::vector<std::string> tablas { "TzNod", "TzBar", "TzApo", "T" };
    const std::vector<std::string> campos { "corx", "cory", "corz", "dimr", "cedx", "sinm", "x" };
    testsupport::Sorteo siguiente(577);
    for (int k = 0; k < 50000; ++k) {
        const std::string& tabla = tablas[siguiente() % tablas.size()];
        const std::string& campo = campos[siguiente() % campos.size()];
        const double valor = static_cast<double>(siguiente() % 1200) / 2.0 - 300.0;
        ASSERT_EQ(recordada.Cabe(tabla, campo, valor), CapacidadContada::Regla(tabla, campo, valor))
            << tabla << " " << campo << " " << valor;
    }
    EXPECT_LT(contada.preguntas, 50000);
}

// Questions that differ only in the table's or the field's name, of thousands of values, are
// never given each other's answer, wherever they are kept.
TEST(CapacidadRecordada, NamesThatDifferAreNeverConfused)
{
    CapacidadContada contada;
    const shared::CapacidadRecordada recordada(contada);
    std::vector<std::string> tablas, campos;
    for (int k = 0; k < 10; ++k)
        tablas.push_back("Tz" + std::to_string(k));
    for (int k = 10; k < 100; ++k)
        campos.push_back("n" + std::to_string(k));
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int k = 0; k < 50; ++k)
            for (const std::string& tabla : tablas)
                for (const std::string& campo : campos) {
                    const double valor = k * 0.1 + 1.0 / 3.0;
                    ASSERT_EQ(recordada.Cabe(tabla, campo, valor), CapacidadContada::Regla(tabla, campo, valor))
                        << tabla << " " << campo << " " << valor;
                }
}

// A capacity that holds values in one field of one table only.
class UnSoloCampo : public shared::CapacidadTablas {
public:
    UnSoloCampo(std::string tabla, std::string campo) : tabla_(std::move(tabla)), campo_(std::move(campo)) { }
    bool Cabe(std::string_view tabla, std::string_view campo, double) const override
    {
        return tabla == tabla_ && campo == campo_;
    }

private:
    std::string tabla_, campo_;
};

// A name that differs from a remembered one in any one character, or only by a NUL more at its end,
// is another question, at every length a name is remembered at, in the table's name or the field's.
TEST(CapacidadRecordada, NamesThatDifferInOneCharacterAreAskedApart)
{
    for (std::size_t largo = 1; largo <= 7; ++largo) {
        const std::string nombre = std::string("TzNodos").substr(0, largo);
        std::vector<std::string> otros;
        for (std::size_t k = 0; k < largo; ++k)
            otros.push_back(nombre.substr(0, k) + "q" + nombre.substr(k + 1));
        if (largo < 7)
            otros.push_back(nombre + '\0');
        for (const std::string& otro : otros)
            for (const bool enLaTabla : { true, false }) {
                const UnSoloCampo capacidad(nombre, nombre);
                const shared::CapacidadRecordada recordada(capacidad);
                ASSERT_TRUE(recordada.Cabe(nombre, nombre, 1.0)) << nombre;
                EXPECT_FALSE(enLaTabla ? recordada.Cabe(otro, nombre, 1.0) : recordada.Cabe(nombre, otro, 1.0))
                    << nombre << " / " << otro << " en la tabla " << enLaTabla;
            }
    }
}

// A question the capacity refuses to answer leaves the same exception and nothing remembered.
TEST(CapacidadRecordada, AFailedQuestionIsNotRemembered)
{
    CapacidadContada contada;
    const shared::CapacidadRecordada recordada(contada);
    EXPECT_THROW(recordada.Cabe("Nada", "corx", 1.0), std::logic_error);
    EXPECT_THROW(recordada.Cabe("Nada", "corx", 1.0), std::logic_error);
    EXPECT_EQ(contada.preguntas, 2);
}

} // namespace
