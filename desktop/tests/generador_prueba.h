#pragma once

// A program's structure generator tried on every number field it has, with what a user types: a
// decimal comma, letters, nothing, a point number, zero, a negative number, and numbers beyond the
// field's range. A field either takes the number typed, which then reaches the writer as typed, or
// is refused with a Spanish message that names it while the dialog stays on its page and nothing
// is written; no other number ever takes its place.

#include "desktop/generador.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_text.h"
#include "structure/lang/texto_generado.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace prueba {

// Records the messages the dialog shows.
class MensajesGenerador : public platform::MessageBoxService {
public:
    MensajesGenerador() { platform::setMessageBoxService(this); }
    ~MensajesGenerador() override { platform::setMessageBoxService(nullptr); }
    int show(const std::string& text, const std::string&, uint16_t) override
    {
        textos.push_back(text);
        return platform::IdOk;
    }
    std::vector<std::string> textos;
};

// What the writer of the structure received, and how many times it wrote the project text.
struct Escrito {
    std::vector<double> anchos, altos, entradas;
    int archivos = 0;
};

// One number field of the dialog: its name in messages, the page it stands on, how a text is
// typed into it, which number of what the writer receives it becomes, and the numbers it takes. A
// count is a spin box, whose number is the count of spans, from `cuenta`'s first to its second.
struct CampoGenerador {
    std::string nombre;
    int pagina;
    std::function<void(shared::TFGen&, const QString&)> escribe;
    std::function<std::vector<double>(const Escrito&)> recibido;
    shared::RangoDecimal rango = shared::RangoLongitud;
    std::optional<std::pair<int, int>> cuenta;
};

inline void TecleaEn(QWidget* campo, const QString& texto)
{
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
}

inline std::vector<CampoGenerador> CamposGenerador(const shared::DatosGenerador& d)
{
    std::vector<CampoGenerador> campos;
    const auto todos = [](const std::vector<double>& v) { return v; };
    campos.push_back({shared::NombreCampo(d.rotuloVanos), 1,
                      [](shared::TFGen& g, const QString& t) { TecleaEn(g.SEVanos->findChild<QLineEdit*>(), t); },
                      [](const Escrito& e) { return std::vector<double>{double(e.anchos.size())}; },
                      shared::RangoLongitud, std::pair{d.minVanos, d.maxVanos}});
    campos.push_back({shared::NombreCampo(d.rotuloPisos), 1,
                      [](shared::TFGen& g, const QString& t) { TecleaEn(g.SEPisos->findChild<QLineEdit*>(), t); },
                      [](const Escrito& e) { return std::vector<double>{double(e.altos.size())}; },
                      shared::RangoLongitud, std::pair{d.minPisos, d.maxPisos}});
    campos.push_back({shared::NombreCampo(d.rotuloAncho), 1,
                      [](shared::TFGen& g, const QString& t) { TecleaEn(g.EAnV, t); },
                      [todos](const Escrito& e) { return todos(e.anchos); }});
    campos.push_back({shared::NombreCampo(d.rotuloAlto), 1, [](shared::TFGen& g, const QString& t) { TecleaEn(g.EAlP, t); },
                      [todos](const Escrito& e) { return todos(e.altos); }});
    for (std::size_t k = 0; k < d.entradas.size(); ++k)
        campos.push_back({shared::NombreCampo(d.entradas[k].rotulo), 1,
                          [k](shared::TFGen& g, const QString& t) { TecleaEn(g.Entradas[k], t); },
                          [k](const Escrito& e) { return std::vector<double>{e.entradas.at(k)}; },
                          d.entradas[k].rango});
    campos.push_back({d.cabeceraVanos[1] + " del " + d.cabeceraVanos[0] + " 1", 2,
                      [](shared::TFGen& g, const QString& t) { g.SGVanos->item(0, 1)->setText(t); },
                      [](const Escrito& e) { return std::vector<double>{e.anchos.at(0)}; }});
    campos.push_back({d.cabeceraPisos[1] + " del " + d.cabeceraPisos[0] + " 1", 2,
                      [](shared::TFGen& g, const QString& t) { g.SGPisos->item(0, 1)->setText(t); },
                      [](const Escrito& e) { return std::vector<double>{e.altos.at(0)}; }});
    return campos;
}

// The field `campo` of the generator `datos` given the text `texto`, then "&Siguiente" or
// "&Fin" clicked as a user clicks it: what the writer received, when it was called.
inline std::optional<Escrito> GeneraCon(shared::DatosGenerador datos, const CampoGenerador& campo, const QString& texto,
                                        MensajesGenerador& mensajes)
{
    std::optional<Escrito> escrito;
    datos.estructura = [&escrito](const std::vector<double>& a, const std::vector<double>& b,
                                  const std::vector<double>& e) {
        escrito = Escrito{a, b, e};
        return std::vector<std::string>{};
    };
    datos.genera = [&escrito](const std::vector<std::string>&) {
        if (!escrito)
            escrito.emplace();
        ++escrito->archivos;
    };
    shared::TFGen dlg(datos);
    dlg.show();
    dlg.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.EligeTipo(1);
    dlg.BtSigue->click();
    if (campo.pagina == 2)
        dlg.BtSigue->click();
    EXPECT_EQ(dlg.NbGen->currentIndex(), campo.pagina);
    campo.escribe(dlg, texto);
    QTest::mouseClick(dlg.BtSigue, Qt::LeftButton);
    if (campo.pagina == 1 && dlg.NbGen->currentIndex() == 2)
        dlg.BtSigue->click();
    if (!mensajes.textos.empty())
        EXPECT_TRUE(dlg.isVisible()) << "a refused field closed the dialog";
    return escrito;
}

// Every number field of the generator `datos` with every input.
inline void CadaCampoLeeComoElCorrector(const shared::DatosGenerador& datos)
{
    struct Entrada {
        const char* texto;
        std::optional<double> valor; // the number read, taken when in the field's range
        const char* motivo;          // or why it is no number
    };
    const Entrada entradas[] = {
        {"6,00", std::nullopt, "la coma no separa decimales, escriba \"6.00\""},
        {"abc", std::nullopt, "no es un n\xFAmero"},
        {"", std::nullopt, nullptr},
        {"6.00", 6.0, nullptr},
        {" 4.5 ", 4.5, nullptr},
        {"1,500", 1500.0, nullptr},
        {"0", 0.0, nullptr},
        {"-2", -2.0, nullptr},
    };
    for (const CampoGenerador& campo : CamposGenerador(datos)) {
        for (const Entrada& e : entradas) {
            SCOPED_TRACE(campo.nombre + " <- \"" + e.texto + "\"");
            MensajesGenerador mensajes;
            const std::optional<Escrito> escrito = GeneraCon(datos, campo, platform::toQString(e.texto), mensajes);
            const std::string texto = QString::fromLatin1(e.texto).trimmed().toStdString();
            if (campo.cuenta) {
                // A count is a whole number: none of these is one in its range, and each is refused
                // as typed, the range told.
                EXPECT_FALSE(escrito.has_value());
                const std::string rango = "escriba un n\xFAmero entero de " + std::to_string(campo.cuenta->first)
                                          + " a " + std::to_string(campo.cuenta->second);
                const std::string esperado
                    = texto.empty() ? campo.nombre + ": " + rango : campo.nombre + " \"" + texto + "\": " + rango;
                EXPECT_EQ(mensajes.textos, std::vector<std::string>{esperado});
                continue;
            }
            const bool tomado = e.valor.has_value() && *e.valor >= campo.rango.minimo && *e.valor <= campo.rango.maximo;
            if (tomado) {
                EXPECT_TRUE(mensajes.textos.empty()) << mensajes.textos.front();
                ASSERT_TRUE(escrito.has_value());
                EXPECT_EQ(escrito->archivos, 1);
                for (double v : campo.recibido(*escrito))
                    EXPECT_EQ(v, *e.valor);
                continue;
            }
            EXPECT_FALSE(escrito.has_value());
            ASSERT_EQ(mensajes.textos.size(), 1u);
            if (texto.empty())
                EXPECT_EQ(mensajes.textos[0], campo.nombre + ": escriba un n\xFAmero");
            else if (e.motivo)
                EXPECT_EQ(mensajes.textos[0], campo.nombre + " \"" + texto + "\": " + e.motivo);
            else // out of its range: the message below gives the range
                EXPECT_EQ(mensajes.textos[0].rfind(campo.nombre + " \"" + texto + "\": escriba un n\xFAmero de ", 0), 0u)
                    << mensajes.textos[0];
        }
    }
}

// A number typed beyond a field's range, and the message that refuses it.
struct FueraDeRango {
    std::string campo;
    const char* texto;
    std::string mensaje;
};

// Each text typed into its field, then "&Siguiente" or "&Fin" clicked: the message given, one,
// and nothing reaches the writer, the dialog still open. Every number field of the generator has
// a case.
inline void CadaCampoRechazaLoQueSaleDeSuRango(const shared::DatosGenerador& datos,
                                               const std::vector<FueraDeRango>& casos)
{
    const std::vector<CampoGenerador> campos = CamposGenerador(datos);
    for (const CampoGenerador& campo : campos) {
        const auto tiene = [&](const FueraDeRango& c) { return c.campo == campo.nombre; };
        EXPECT_TRUE(std::any_of(casos.begin(), casos.end(), tiene)) << campo.nombre << " has no case";
    }
    for (const FueraDeRango& caso : casos) {
        SCOPED_TRACE(caso.campo + " <- \"" + caso.texto + "\"");
        const auto campo = std::find_if(campos.begin(), campos.end(),
                                        [&](const CampoGenerador& c) { return c.nombre == caso.campo; });
        ASSERT_NE(campo, campos.end()) << "no such field";
        MensajesGenerador mensajes;
        const std::optional<Escrito> escrito = GeneraCon(datos, *campo, platform::toQString(caso.texto), mensajes);
        EXPECT_EQ(mensajes.textos, std::vector<std::string>{caso.mensaje});
        EXPECT_FALSE(escrito.has_value()) << "written with " << escrito->anchos.size() << " x " << escrito->altos.size();
    }
}

} // namespace prueba
