#include "platform/core/message_box.h"

#include <gtest/gtest.h>

namespace {

// Without a user interface every question is answered with its default button, as Enter would:
// the first one, or the second when the question asks for it.
TEST(MessageBox, TheHeadlessServiceAnswersWithTheDefaultButton)
{
    platform::setMessageBoxService(nullptr);
    platform::MessageBoxService& caja = platform::messageBoxService();
    EXPECT_EQ(caja.show("Aviso", "", platform::MbOk), platform::IdOk);
    EXPECT_EQ(caja.show("\xBFSigue?", "", platform::MbYesNo), platform::IdYes);
    EXPECT_EQ(caja.show("\xBFSigue?", "", platform::MbYesNo | platform::MbDefButton2), platform::IdNo);
    EXPECT_EQ(caja.show("\xBFSigue?", "", platform::MbOkCancel), platform::IdOk);
    EXPECT_EQ(caja.show("\xBFSigue?", "", platform::MbOkCancel | platform::MbDefButton2), platform::IdCancel);
}

} // namespace
