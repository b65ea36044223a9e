#pragma once

#include "platform/core/ui_services.h"

#include <memory>
#include <string>
#include <vector>

// Message windows that record what the engine asks of them. Texts measure 10 x 20 pixels a
// character on one line; the dialog border has a caption bar of 25, frames of 3 and caption text
// of 7 pixels a character.
class RecordingMessageWindows : public platform::MessageWindowService {
public:
    struct Record {
        std::vector<platform::MessageWindowLayout> placed;
        std::vector<std::string> texts;
        bool open = true;
    };

    std::unique_ptr<platform::MessageWindow> Create() override
    {
        windows.push_back(std::make_shared<Record>());
        return std::make_unique<Window>(windows.back());
    }

    std::vector<std::string> captions() const
    {
        std::vector<std::string> result;
        for (const auto& window : windows)
            if (!window->placed.empty())
                result.push_back(window->placed.front().caption);
        return result;
    }

    std::vector<std::shared_ptr<Record>> windows;

private:
    class Window : public platform::MessageWindow {
    public:
        explicit Window(std::shared_ptr<Record> record) : record_(std::move(record)) {}
        ~Window() override { record_->open = false; }
        platform::MessageWindowExtent MeasureText(const std::string& text) override
        {
            return {static_cast<int>(text.size()) * 10, 20};
        }
        platform::MessageWindowFrame DialogFrame(const std::string& caption) override
        {
            return {25, 3, 3, static_cast<int>(caption.size()) * 7};
        }
        void Place(const platform::MessageWindowLayout& layout) override { record_->placed.push_back(layout); }
        void ShowText(const std::string& text) override { record_->texts.push_back(text); }

    private:
        std::shared_ptr<Record> record_;
    };
};
