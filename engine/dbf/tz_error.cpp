/*
 * Keeps one shared record of the last engine error and decides what happens to it. SetError and
 * SetFileError fill the record and, with automatic handling on, pass at once to HandleError, which
 * takes the message out and either throws ETzError or ends the program. With automatic handling
 * off the record stays, and a caller collects it through ErrorMessageText or TakeErrorMsg. Private
 * lookups give a number its English text and sort it into a kind of fault; that kind helps decide
 * between throwing and halting and also picks the Spanish advice of FaultText.
 */
#include "engine/dbf/tz_error.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"

#include <cerrno>
#include <map>

namespace tz {

// Outlives the taking of the message: TakeErrorMsg zeroes TzReportCode but leaves this number, so
// code that handled an error can still read which one it was.
uint16_t TzErrorCode = 0;
std::string TzErrorMsg;
std::string TzErrorFile;
uint16_t TzReportCode = 0;
bool TzAutoHandle = true;
bool TzRaiseMode = false;
bool TzHalting = false;

namespace {

const char* const kProgramHalted = "Program halted.";
constexpr size_t kMessageBoxLimit = 255;

// The message with the file it names shown as the system names it, as every message shows a path.
std::string ShowingPath(const std::string& message, const std::string& fileName)
{
    const std::string shown = platform::displayPath(fileName);
    // An empty name must leave here: an empty string is found at every position, so the loop below
    // would never end.
    if (fileName.empty() || shown == fileName)
        return message;
    std::string text = message;
    // The search goes on after the text just put in, so a shown path that itself contains the
    // original name is not replaced again.
    for (std::size_t at = text.find(fileName); at != std::string::npos; at = text.find(fileName, at + shown.size()))
        text.replace(at, fileName.size(), shown);
    return text;
}

const std::map<uint16_t, const char*>& errorTexts()
{
    // Built once, on the first lookup. A number may be listed only once, since the map keeps a
    // single entry for each key.
    static const std::map<uint16_t, const char*> texts = {
        {1, "Invalid DOS function code"},
        {2, "File not found"},
        {3, "Path not found"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {6, "Invalid file handle"},
        {8, "Not enough memory"},
        {9, "Memory block address invalid"},
        {10, "Environment invalid"},
        {11, "Format invalid"},
        {12, "Invalid file access code"},
        {13, "Data invalid"},
        {14, "Unknown unit"},
        {15, "Invalid drive number"},
        {16, "Cannot remove current directory"},
        {17, "Cannot rename across drives"},
        {18, "Too many open files"},
        {19, "Disk write-protected"},
        {20, "Unknown unit"},
        {21, "Drive not ready"},
        {22, "Unknown command"},
        {23, "CRC error in data"},
        {24, "Bad drive request structure length"},
        {25, "Disk seek error"},
        {26, "Unknown media type"},
        {27, "Disk sector not found"},
        {28, "Printer out of paper"},
        {29, "Device write fault"},
        {30, "Device read fault"},
        {31, "General failure"},
        {32, "File sharing violation"},
        {33, "File lock violation"},
        {34, "Disk change invalid"},
        {35, "File Control Block unavailable"},
        {36, "File sharing buffer overflow"},
        {50, "Unsupported network request"},
        {51, "Remote machine not listening"},
        {52, "Duplicate name on network"},
        {53, "Network name not found"},
        {54, "Network busy"},
        {55, "Device no longer exists on network"},
        {56, "Net-Bios command limit exceeded"},
        {57, "Error in network adapter hardware"},
        {58, "Incorrect response from network"},
        {59, "Unexpected network error"},
        {60, "Remote adapter incompatible"},
        {100, "Disk read error"},
        {101, "Disk write error (probable cause: Disk Full)."},
        {102, "File not assigned"},
        {103, "File not open"},
        {104, "File not open for input"},
        {105, "File not open for output"},
        {106, "Invalid numeric format"},
        {150, "Disk write-protected"},
        {151, "Unknown unit"},
        {152, "Drive not ready"},
        {153, "Unknown command"},
        {154, "CRC error in data"},
        {155, "Bad drive request structure length"},
        {156, "Disk seek error"},
        {157, "Unknown media type"},
        {158, "Disk sector not found"},
        {159, "Printer out of paper"},
        {160, "Device write fault"},
        {161, "Device read fault"},
        {162, "File sharing violation"},
        {200, "Division by zero error"},
        {201, "Range check error"},
        {202, "Stack overflow error"},
        {203, "Heap overflow error"},
        {204, "Invalid pointer operation"},
        {205, "Floating point overflow"},
        {206, "Floating point underflow"},
        {207, "Invalid floating point operation"},
        {208, "Overlay-manager not installed"},
        {209, "Overlay file read error"},
        {210, "Not a dBASE data file"},
        {211, "Invalid database field type encountered"},
        {212, "Request beyond range"},
        {213, "End of file found unexpectedly"},
        {214, "File already in use"},
        {215, "No database in use"},
        {216, "GP Fault"},
        {217, "Insufficient memory"},
        {218, "Invalid pointer specified"},
        {219, "Cannot duplicate file handle"},
        {220, "Invalid parameter"},
        {221, "Index file not open"},
        {222, "Corrupted index file"},
        {223, "Index version mismatch"},
        {224, "Cyclical relationship detected"},
        {225, "Exclusive Use() required"},
        {226, "BROWSE not active"},
        {227, "Insufficient disk space "},
        {228, "Unbalanced Push/Pop operation "},
        {229, "dBASE IV memo files not supported"},
        {230, "No dBASE memory variables loaded"},
        {231, "Screen library not open"},
        {239, "Missing colon in time"},
        {240, "Non-numeric character in time"},
        {241, "Invalid time specified"},
        {242, "Negative time specified"},
        {243, "TimeDiff result negative"},
        {254, "Table engine internal error"},
        {266, "Invalid size"},
        {1003, "Invalid memo address"},
        {1004, "Disk full"},
        {1005, "Memo file write error"},
        {1007, "Memo file is already open"},
        {1012, "Insufficient disk space to pack memo file"},
        {1017, "Cannot lock memo file"},
        {1018, "Cannot unlock memo file"},
        {1019, "Invalid memo operation: database not open or no memo field in database"},
        {1100, "Not a valid operation on Linked List"},
        {1101, "Virtual File Manager Unit not Linked in"},
        {1102, "Virtual File Memory Management Error"},
        {1103, "Invalid Operation "},
        {1200, "Record not locked"},
        {1201, "File not locked"},
        {1202, "Semaphore file error. Possible solutions: log into network or load SHARE.EXE before running Windows"},
        {1300, "File format not supported"},
    };
    return texts;
}

// Groups error numbers by the advice the user gets. None stands for all other numbers, which
// HandleError throws only in raise mode.
enum class Fault { None, DiskFull, NoAccess, NotFound, Disk, Damaged, InUse, TooManyFiles };

// Adding a number to a case changes control flow as well as wording: IsExpectedFault becomes true
// for it, so HandleError throws where it would have halted. For example, 101 gives DiskFull and is
// thrown, while 200 falls to None and ends the program unless raise mode is on.
Fault faultOf(uint16_t code)
{
    switch (code) {
    case 101: case 227: case 1004: case 1012:
        return Fault::DiskFull;
    case 5: case 19: case 150:
        return Fault::NoAccess;
    case 2: case 3:
        return Fault::NotFound;
    case 21: case 25: case 27: case 29: case 30: case 31: case 100: case 152: case 156: case 158: case 160: case 161:
    case 1005:
        return Fault::Disk;
    case 210: case 211: case 212: case 213: case 222: case 223: case 266: case 1003: case 1300:
        return Fault::Damaged;
    case 32: case 33: case 162: case 1017: case 1202:
        return Fault::InUse;
    case 4: case 18:
        return Fault::TooManyFiles;
    default:
        return Fault::None;
    }
}

const char* textOf(uint16_t code)
{
    // Tested before the table, so a table entry from 1203 to 1299 would never be shown. 1202 and
    // 1300 lie just outside and have their own texts; a number without an entry, such as 7, gives
    // "Undefined error".
    if (code >= 1203 && code <= 1299)
        return "Network Error";
    auto it = errorTexts().find(code);
    return it == errorTexts().end() ? "Undefined error" : it->second;
}

} // namespace

bool IsExpectedFault(uint16_t code)
{
    return faultOf(code) != Fault::None;
}

std::string FaultText(uint16_t code, const std::string& file)
{
    // Two forms of the same name: this one fits inside a sentence, the next one begins it.
    const std::string name = file.empty() ? "un archivo del proyecto" : platform::displayPath(file);
    const std::string subject = file.empty() ? "Un archivo del proyecto" : "El archivo " + name;
    std::string text;
    switch (faultOf(code)) {
    case Fault::DiskFull:
        // The errno value follows from the kind of fault and is not read from errno, which later
        // calls may have changed since the failure.
        text = platform::FileFailureText("No se pudo grabar " + name, ENOSPC);
        break;
    case Fault::NoAccess:
        text = platform::FileFailureText("No se pudo abrir o grabar " + name, EACCES);
        break;
    case Fault::NotFound:
        text = "No se encuentra " + name + ", o no se pudo crear en su carpeta. Compruebe que la carpeta del "
               "proyecto existe y que se puede escribir en ella, y vuelva a intentarlo.";
        break;
    case Fault::Disk:
        text = platform::FileFailureText("No se pudo leer o grabar " + name, EIO);
        break;
    case Fault::Damaged:
        // The literal is split after \xF1 because a hex escape takes in every hex digit that
        // follows, and the "ad" of "ado" would become part of it.
        text = subject + " est\xE1 da\xF1" "ado o no es una tabla v\xE1lida. Cierre el proyecto y vuelva a "
               "abrirlo; si el error se repite, reemplace ese archivo por una copia en buen estado.";
        break;
    case Fault::InUse:
        text = subject + " est\xE1 en uso por otro programa (o por otra copia de \xE9ste). Ci\xE9rrelo y vuelva "
               "a intentarlo.";
        break;
    case Fault::TooManyFiles:
        text = "Hay demasiados archivos abiertos. Cierre otras ventanas o programas y vuelva a intentarlo.";
        break;
    case Fault::None:
        // Leaves before the number is appended, so an unexpected error gives an empty string and
        // not a lone " (error 200)".
        return {};
    }
    return text + " (error " + std::to_string(code) + ")";
}

std::string ETzError::UserText() const
{
    return FaultText(code_, file_);
}

void SetError(uint16_t code, const std::string& message)
{
    // The empty name also clears TzErrorFile, so the file of an earlier error is not tied to this
    // one.
    SetFileError(code, {}, message);
}

// The whole record is stored before handling, because HandleError reads it from the globals and
// may not return. A new error overwrites an earlier one even if its message was never taken.
void SetFileError(uint16_t code, const std::string& fileName, const std::string& message)
{
    TzErrorCode = code;
    TzReportCode = code;
    TzErrorMsg = ShowingPath(message, fileName);
    TzErrorFile = fileName;
    if (TzAutoHandle)
        HandleError();
}

// With the start settings, SetError(2, "No table [Open]") arrives here and throws ETzError with
// the text "Error # 2 (File not found)", a line break and "No table [Open]". Callers must
// therefore expect an exception from any routine that sets an error.
void HandleError()
{
    if (TzHalting)
        return;
    // Copied again because a direct call can follow code that set TzErrorCode alone, as EraseFiles
    // does, or a TakeErrorMsg that zeroed the report number.
    TzReportCode = TzErrorCode;
    if (TzErrorCode == 0)
        return;
    // Taking the message before the throw keeps ErrorMessageText from reporting the same error a
    // second time; the number and the file stay set.
    std::string text = ErrorText(TzErrorCode) + "\r\n" + TakeErrorMsg();
    if (TzRaiseMode || IsExpectedFault(TzErrorCode))
        throw ETzError(text, TzErrorCode, TzErrorFile);
    // Errors reported while the program is being ended (also from inside the box) stay quiet.
    TzHalting = true;
    // Only the halting path cuts the text; the exception carries it whole.
    platform::haltProgram(text.substr(0, kMessageBoxLimit), kProgramHalted, TzErrorCode);
}

std::string ErrorText(uint16_t code)
{
    if (code == 0)
        return {};
    std::string text = "Error # ";
    text += std::to_string(code);
    text += " (";
    text += textOf(code);
    text += ")";
    return text;
}

std::string TakeErrorMsg()
{
    // A moved-from string has no guaranteed content, so the clear is what makes the message empty
    // for the next reader.
    std::string message = std::move(TzErrorMsg);
    TzErrorMsg.clear();
    TzReportCode = 0;
    return message;
}

std::string ErrorMessageText()
{
    if (TzReportCode == 0)
        return {};
    // The number must be turned into text first, since TakeErrorMsg sets TzReportCode to 0.
    std::string text = ErrorText(TzReportCode) + "\r\n";
    return text + TakeErrorMsg();
}

// Returns the old setting so that a caller can put it back. Switching on does not handle an error
// already recorded; that takes a call to HandleError.
bool SetAutoHandling(bool on)
{
    bool previous = TzAutoHandle;
    TzAutoHandle = on;
    return previous;
}

// Matters only for unexpected numbers, as expected faults are thrown in either mode. The old
// setting is returned for restoring.
bool SetRaiseMode(bool on)
{
    bool previous = TzRaiseMode;
    TzRaiseMode = on;
    return previous;
}

// Throws directly, past the shared record and both switches. The exception keeps number 0, which
// faultOf maps to None, so its UserText is empty.
void RaiseTzError(const std::string& message)
{
    throw ETzError(message);
}

int EngineMessageBox(const std::string& text, const std::string& caption, uint16_t flags)
{
    return platform::messageBoxService().show(text.substr(0, kMessageBoxLimit),
                                              caption.substr(0, kMessageBoxLimit), flags);
}

void ResetErrorState()
{
    TzErrorCode = 0;
    TzErrorMsg.clear();
    TzErrorFile.clear();
    TzReportCode = 0;
    TzAutoHandle = true;
    TzRaiseMode = false;
    // While this stays true HandleError returns at once, and errors of the next session would be
    // recorded but neither thrown nor shown.
    TzHalting = false;
}

} // namespace tz
