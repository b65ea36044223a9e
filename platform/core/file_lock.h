#pragma once

#include <string>
#include <string_view>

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
    // written to). Once taken, the file holds `holder` (who holds it, for whoever finds it taken:
    // Holder), written through the file seam; a write that fails leaves it empty, the lock held
    // all the same.
    int Take(const std::string& nativePath, std::string_view holder = {});
    // Removes the file and lets the lock go; nothing when not held.
    void Release();
    bool Held() const { return fd_ >= 0; }

    // What the holder of that file's lock wrote in it: empty when there is no such file, or its
    // holder has not written yet.
    static std::string Holder(const std::string& nativePath);

private:
    int fd_ = -1;
    std::string path_;
};

// A folder of one process's own in the system's temporary folder, named "<prefix>" and six random
// characters, held by its process from before it bears that name until it is removed: the kernel
// lets the hold go however the process ends. What a killed process leaves there is found by its
// name and its hold, and removed by the next process that looks (RemoveAbandoned).
class PrivateFolder {
public:
    PrivateFolder() = default;
    ~PrivateFolder() { Remove(); }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Makes a new folder (one made before is removed first): 0, or the errno of the failure.
    int Create(std::string_view prefix);
    // Removes the folder with everything in it; nothing when there is none.
    void Remove();
    bool Made() const { return fd_ >= 0; }
    // The folder's native path; empty when there is none.
    const std::string& Path() const { return path_; }

    // Removes the folders "<prefix>" + six characters of the temporary folder that nobody holds: a
    // real folder (no link) of this user, whose process has ended. Nothing else is touched. The
    // number removed.
    static int RemoveAbandoned(std::string_view prefix);

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace platform
