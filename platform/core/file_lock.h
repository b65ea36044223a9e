#pragma once

#include <string>

// A lock one program holds on a file for as long as it works on what the file stands for (an
// open project). It is an open file description lock: the kernel drops it however the holder
// ends, so a killed program never leaves it taken, and two opens in one process exclude each
// other as two programs do.
namespace platform {

class LockFile {
public:
    LockFile() = default;
    ~LockFile() { Release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Creates the file when missing and takes the lock. 0 when taken; EWOULDBLOCK when another
    // holder has it; else the errno of creating or opening the file (a folder that cannot be
    // written to).
    int Take(const std::string& nativePath);
    // Removes the file and lets the lock go; nothing when not held.
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace platform
