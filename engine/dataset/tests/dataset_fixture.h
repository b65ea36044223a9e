#pragma once

#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tests/recording_message_window.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/memo/tz_memo.h"
#include "engine/vfile/tz_vfile.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Records the messages shown to the user.
class RecordingMessages : public platform::MessageBoxService {
public:
    int show(const std::string& text, const std::string&, uint16_t) override
    {
        shown.push_back(text);
        return platform::IdOk;
    }
    std::vector<std::string> shown;
};

// Records what the progress box shows.
class RecordingProgress : public platform::ProgressBox {
public:
    void Muestra(const std::string& caption) override { captions.push_back(caption); }
    void MuestraPaso(const std::string& text) override { steps.push_back(text); }
    void Cierra() override { ++closed; }
    std::vector<std::string> captions;
    std::vector<std::string> steps;
    int closed = 0;
};

// The engine with virtual files, expressions and memos installed; messages, the program's progress
// box and the engine's message windows recorded.
class DataSetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        tz::InstallVirtualFiles();
        tz::InstallExpressionServices();
        tz::InstallMemoServices();
        platform::setMessageBoxService(&messages);
        platform::setProgressBox(&progress);
        platform::setMessageWindowService(&windows);
    }
    void TearDown() override
    {
        platform::setMessageBoxService(nullptr);
        platform::setProgressBox(nullptr);
        platform::setMessageWindowService(nullptr);
        EngineTest::TearDown();
    }

    // A table as an independent reader sees it (one line per field and per record).
    std::string readWithPython(const std::string& name, const std::string& encoding = "cp1252") const
    {
        const std::string script = std::string(KTX_SOURCE_DIR) + "/engine/dbf/tests/read_dbf.py";
        const std::string command =
            "/usr/bin/python3 '" + script + "' '" + platform::toNativePath(dir.file(name)) + "' " + encoding;
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string out;
        char chunk[256];
        while (pipe && fgets(chunk, sizeof chunk, pipe.get()))
            out += chunk;
        return out;
    }

    RecordingMessages messages;
    RecordingProgress progress;
    RecordingMessageWindows windows;
};
