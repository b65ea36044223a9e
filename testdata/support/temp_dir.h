#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("ktx-test-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The system's temporary folder (TMPDIR) moved to a fresh folder for the length of a scope, for
// this process and the processes it starts.
class SystemTempDir {
public:
    SystemTempDir()
    {
        if (const char* before = std::getenv("TMPDIR"))
            before_ = before;
        ::setenv("TMPDIR", dir_.str().c_str(), 1);
    }
    ~SystemTempDir()
    {
        if (before_)
            ::setenv("TMPDIR", before_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    SystemTempDir(const SystemTempDir&) = delete;
    SystemTempDir& operator=(const SystemTempDir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    // The names of what is in it, but the folders of tests (TempDir) made there.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            if (e.path().filename().string().rfind("ktx-test-", 0) != 0)
                names.push_back(e.path().filename().string());
        return names;
    }

private:
    TempDir dir_;
    std::optional<std::string> before_;
};

// The repository's testdata/ folder.
inline std::filesystem::path testdataDir()
{
    return std::filesystem::path(KTX_SOURCE_DIR) / "testdata";
}

} // namespace testsupport
