#include "platform/ui/qt_services.h"

#include "platform/core/message_box.h"
#include "platform/ui/qt_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(QtText, Cp1252RoundTripsThroughQt)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(platform::fromQString(platform::toQString(all)), all);
    EXPECT_EQ(platform::toQString("C\xC1LCULO \x80"), QString::fromUtf8("CÁLCULO €"));
    EXPECT_EQ(platform::fromQString(QString::fromUtf8("Año ñ")), "A\xF1o \xF1");
}

TEST(QtFileFilters, DialogFiltersMatchBothLetterCases)
{
    QStringList filters = platform::qtFileFilters("Proyectos KTX (*.KTX)|*.KTX|Kantra_I (*.TXT)|*.TXT");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], "Proyectos KTX (*.KTX) (*.KTX *.ktx)");
    EXPECT_EQ(filters[1], "Kantra_I (*.TXT) (*.TXT *.txt)");
    EXPECT_EQ(platform::qtFileFilters("Todos|*.*")[0], "Todos (*.*)");
    EXPECT_EQ(platform::qtFileFilters("Textos|*.txt;*.Prn")[0], "Textos (*.txt *.TXT *.Prn *.prn *.PRN)");
}

class RecordingBox : public platform::MessageBoxService {
public:
    int show(const std::string& text, const std::string& caption, uint16_t flags) override
    {
        shown.push_back(text);
        lastCaption = caption;
        lastFlags = flags;
        return platform::IdOk;
    }
    std::vector<std::string> shown;
    std::string lastCaption;
    uint16_t lastFlags = 0;
};

TEST(Guarded, NoExceptionLeavesAHandler)
{
    RecordingBox box;
    platform::setMessageBoxService(&box);
    platform::Guarded([] { throw std::runtime_error("Disco lleno"); });
    platform::Guarded([] { throw 42; });
    bool ran = false;
    platform::Guarded([&] { ran = true; });
    platform::setMessageBoxService(nullptr);
    EXPECT_TRUE(ran);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0], "Disco lleno");
    EXPECT_EQ(box.shown[1], "Error inesperado");
    EXPECT_EQ(box.lastFlags, platform::MbOk | platform::MbIconStop);
}

} // namespace
