#pragma once

#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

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

} // namespace testsupport
