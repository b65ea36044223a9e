#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A settings file with the semantics of a Windows INI file: "[Section]" lines and "Key=Value"
// lines, sections and keys found ignoring case, values trimmed of blanks and of one pair of
// enclosing quotes, booleans written as "1" and "0", lines ended by CR LF. Every read looks at the
// file as it is on disk; every write updates the file at once (a missing file is created, the rest
// of the file is kept line for line). A missing file or key reads as the default.
class IniFile {
public:
    // The file name is a CP1252 name as the programs build it (platform::systemPath).
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Decimal with an optional sign, or hexadecimal after "$" or "0x"; anything else, or a value
    // beyond 32 bits, reads as the default.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
    // Any whole number other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // The writes return false when the file could not be written; the file is then unchanged.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::string fileName_;
};

} // namespace platform
