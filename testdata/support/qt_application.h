#pragma once

#include "platform/ui/qt_text.h"
#include "testdata/support/textos_ventana.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The one application of a test program, created when the tests start and destroyed when they
// end: never at static initialisation, since the test lister runs the program too.
template <class App>
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            app_ = std::make_unique<App>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

// Registered once per test program, however many of its files name it; every file of one program
// names the same application class.
template <class App = QApplication>
inline ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<App>);

// Counts the events of one type an object receives, and runs `alLlegar` (when given) as each
// arrives, before the object handles it.
class CuentaEventos : public QObject {
public:
    CuentaEventos(QObject* objeto, QEvent::Type tipo, std::function<void()> alLlegar = {})
        : tipo_(tipo), alLlegar_(std::move(alLlegar))
    {
        objeto->installEventFilter(this);
    }
    int veces = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != tipo_)
            return false;
        ++veces;
        if (alLlegar_)
            alLlegar_();
        return false;
    }

private:
    QEvent::Type tipo_;
    std::function<void()> alLlegar_;
};

// The text of a table's cell, "" for a cell without an item.
inline std::string TextoCelda(const QTableWidget* t, int r, int c)
{
    return t->item(r, c) ? platform::fromQString(t->item(r, c)->text()) : std::string();
}

// A picture of a window in the build folder, for a look at its layout.
inline void Fotografia(QWidget& w, const char* nombre)
{
    const std::string archivo = std::string(KTX_BINARY_DIR) + "/" + nombre;
    ASSERT_TRUE(w.grab().save(QString::fromStdString(archivo)));
    EXPECT_GT(std::filesystem::file_size(archivo), 1000u);
}

// The application's font at a scale (1.25: 125 %) while it lives; the old font when it ends.
class EscalaFuente {
public:
    explicit EscalaFuente(double escala) : anterior_(QApplication::font())
    {
        QFont f = anterior_;
        f.setPointSizeF(anterior_.pointSizeF() * escala);
        QApplication::setFont(f);
    }
    ~EscalaFuente() { QApplication::setFont(anterior_); }
    EscalaFuente(const EscalaFuente&) = delete;
    EscalaFuente& operator=(const EscalaFuente&) = delete;

private:
    QFont anterior_;
};

} // namespace testsupport
