#pragma once

// A program's structure generator tried on every number field it has, with what a user types: a
// decimal comma, letters, nothing, a point number, zero and a negative number. A field either
// takes the number typed, which then reaches the writer as typed, or is refused with a Spanish
// message that names it while the dialog stays on its page; no other number ever takes its place.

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

// What the writer of the structure received.
struct Escrito {
    std::vector<double> anchos, altos, entradas;
};

// One number field of the dialog: its name in messages, the page it stands on, how a text is
// typed into it, which number of what the writer receives it becomes, and whether only numbers
// above zero are taken. A count is a spin box, whose number is the count of spans.
struct CampoGenerador {
    std::string nombre;
    int pagina;
    std::function<void(shared::TFGen&, const QString&)> escribe;
    std::function<std::vector<double>(const Escrito&)> recibido;
    bool positivo = true;
    bool cuenta = false;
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
                      [](const Escrito& e) { return std::vector<double>{double(e.anchos.size())}; }, true, true});
    campos.push_back({shared::NombreCampo(d.rotuloPisos), 1,
                      [](shared::TFGen& g, const QString& t) { TecleaEn(g.SEPisos->findChild<QLineEdit*>(), t); },
                      [](const Escrito& e) { return std::vector<double>{double(e.altos.size())}; }, true, true});
    campos.push_back({shared::NombreCampo(d.rotuloAncho), 1,
                      [](shared::TFGen& g, const QString& t) { TecleaEn(g.EAnV, t); },
                      [todos](const Escrito& e) { return todos(e.anchos); }});
    campos.push_back({shared::NombreCampo(d.rotuloAlto), 1, [](shared::TFGen& g, const QString& t) { TecleaEn(g.EAlP, t); },
                      [todos](const Escrito& e) { return todos(e.altos); }});
    for (std::size_t k = 0; k < d.entradas.size(); ++k)
        campos.push_back({shared::NombreCampo(d.entradas[k].rotulo), 1,
                          [k](shared::TFGen& g, const QString& t) { TecleaEn(g.Entradas[k], t); },
                          [k](const Escrito& e) { return std::vector<double>{e.entradas.at(k)}; },
                          d.entradas[k].positivo});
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
    datos.genera = [](const std::vector<std::string>&) {};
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
        std::optional<double> valor; // taken, as this number
        const char* motivo;          // refused, for this reason
    };
    const Entrada entradas[] = {
        {"6,00", std::nullopt, "la coma no separa decimales, escriba \"6.00\""},
        {"abc", std::nullopt, "no es un n\xFAmero"},
        {"", std::nullopt, nullptr},
        {"6.00", 6.0, nullptr},
        {" 4.5 ", 4.5, nullptr},
        {"1,500", 1500.0, nullptr},
        {"0", 0.0, "debe ser mayor que cero"},
        {"-2", -2.0, "debe ser mayor que cero"},
    };
    for (const CampoGenerador& campo : CamposGenerador(datos)) {
        for (const Entrada& e : entradas) {
            SCOPED_TRACE(campo.nombre + " <- \"" + e.texto + "\"");
            MensajesGenerador mensajes;
            const std::optional<Escrito> escrito = GeneraCon(datos, campo, platform::toQString(e.texto), mensajes);
            if (campo.cuenta) {
                // A spin box takes only whole numbers in its range as they are typed: what it shows
                // is what the structure gets, or the count is refused in words; nothing, letters
                // and 0 are never a count.
                const std::string texto = e.texto;
                if (texto.empty() || texto == "abc" || texto == "0")
                    EXPECT_EQ(mensajes.textos.size(), 1u);
                if (mensajes.textos.empty()) {
                    ASSERT_TRUE(escrito.has_value());
                } else {
                    ASSERT_EQ(mensajes.textos.size(), 1u);
                    EXPECT_EQ(mensajes.textos[0].rfind(campo.nombre, 0), 0u) << mensajes.textos[0];
                    EXPECT_NE(mensajes.textos[0].find("escriba un n\xFAmero entero de "), std::string::npos);
                    EXPECT_FALSE(escrito.has_value());
                }
                continue;
            }
            const bool tomado = e.valor.has_value() && (!campo.positivo || *e.valor > 0);
            if (tomado) {
                EXPECT_TRUE(mensajes.textos.empty()) << mensajes.textos.front();
                ASSERT_TRUE(escrito.has_value());
                for (double v : campo.recibido(*escrito))
                    EXPECT_EQ(v, *e.valor);
                continue;
            }
            EXPECT_FALSE(escrito.has_value());
            ASSERT_EQ(mensajes.textos.size(), 1u);
            const std::string texto = e.texto;
            const std::string esperado = texto.empty() ? campo.nombre + ": escriba un n\xFAmero"
                                                       : campo.nombre + " \"" + texto + "\": " + e.motivo;
            EXPECT_EQ(mensajes.textos[0], esperado);
        }
    }
}

} // namespace prueba
