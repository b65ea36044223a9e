#pragma once

// The message box of a headless program: every text it would show is noted, and answered with OK.

#include "platform/core/message_box.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class MensajesAnotados : public platform::MessageBoxService {
public:
    int show(const std::string& text, const std::string&, uint16_t) override
    {
        textos.push_back(text);
        return platform::IdOk;
    }
    std::vector<std::string> textos;
};

} // namespace testsupport
