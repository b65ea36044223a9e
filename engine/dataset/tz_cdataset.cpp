/*
 * Passes table operations on to the engine's free functions, which work on whichever area is
 * current. SelectWorkArea() therefore comes before the engine calls; it raises an error when no
 * table is open and sets the engine's deleted-record and character-set switches from this dataset.
 * Operations that can move the engine end in ResyncFromEngine(), which fetches the rows again from
 * where the engine stands.
 */
#include "engine/dataset/tz_cdataset.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/index/tz_index_open.h"

namespace tz {

namespace {

constexpr size_t kFieldNameLimit = 10;

SearchValue searchValueOf(const platform::TFieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    // Searches know one numeric type, so whole numbers go in as double, exact up to 2^53.
    if (const auto* whole = std::get_if<int64_t>(&value))
        return static_cast<double>(*whole);
    if (const auto* logical = std::get_if<bool>(&value))
        return *logical;
    return std::string();
}

// An exact search compares the whole stored text, which a character field holds padded with
// blanks to its width: a value is padded likewise so that "viga" finds "viga    ".
void padCharacterValues(const std::string& keyFields, std::vector<SearchValue>& values)
{
    size_t start = 0;
    for (SearchValue& value : values) {
        const size_t end = keyFields.find(';', start);
        const std::string name = Trim(keyFields.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // After the last name, start rests at the end of the text, where substr gives an empty
        // name and does not throw.
        start = end == std::string::npos ? keyFields.size() : end + 1;
        const uint8_t n = FieldNo(name);
        auto* text = std::get_if<std::string>(&value);
        // Text as long as the field or longer is left alone, never cut.
        if (n == 0 || !text || FieldType(n) != 'C' || text->size() >= FieldLen(n))
            continue;
        text->resize(FieldLen(n), ' ');
    }
}

} // namespace

void TTzCDataSet::SetDbfFileName(const std::string& value)
{
    const bool wasActive = Active();
    if (IsVirtualFile())
        MarkModified();
    else
        Close();
    std::string name = Trim(value);
    if (!name.empty() && name.back() != '.')
        name = DefaultExtension(name, "DBF");
    SetDbfFileNameValue(name);
    // With an empty name the dataset stays closed, since opening it would raise an error.
    if (!name.empty() && !IsVirtualFile())
        SetActive(wasActive);
}

bool TTzCDataSet::Pack()
{
    SelectWorkArea("Pack");
    // Without tz:: this would call the member itself, endlessly.
    const bool packed = tz::Pack();
    MarkModified();
    ResyncFromEngine();
    return packed;
}

void TTzCDataSet::Commit()
{
    if (!Active())
        return;
    SelectWorkArea("Commit");
    WriteDbfChanges(CurrentWorkArea()->table);
    WriteIndexChanges();
}

void TTzCDataSet::Commit(platform::DurableReplacements& batch)
{
    (void)batch;
    Commit();
}

void TTzCDataSet::Go(int32_t recordNumber)
{
    SelectWorkArea("Go");
    tz::Go(recordNumber);
    // If a row is being edited and the engine has a current record, the resync cancels the edit.
    // With controls disabled, only the active buffer is refreshed and the rest waits for the next
    // dataset change event.
    ResyncFromEngine();
}

int32_t TTzCDataSet::RecCount()
{
    SelectWorkArea("RecCount");
    return tz::RecCount();
}

void TTzCDataSet::SetFilterTo(const std::string& expression)
{
    SetFilterTo(expression, 1, INT32_MAX);
}

void TTzCDataSet::SetFilterTo(const std::string& expression, int32_t first, int32_t last)
{
    SelectWorkArea("SetFilterTo");
    if (Trim(expression).empty())
        ClearFilter();
    else
        Set_Filter_To(expression);
    // Set for an empty expression too, so that the window of an earlier filter does not outlive
    // it.
    Set_Filter_Window(first, last);
    ResyncFromEngine();
}

std::string TTzCDataSet::GetField(const std::string& fieldName)
{
    SelectWorkArea("GetField");
    const std::string name = fieldName.substr(0, kFieldNameLimit);
    const uint8_t n = FieldNo(name);
    if (n == 0) {
        // Where SetError() returns, the caller gets empty text, as for a blank field; the error
        // code tells them apart.
        SetError(220, DataSetText(kMsgFieldNotInTable, name, AreaFileName()) + " [GetField]");
        return {};
    }
    return FieldAsText(n);
}

bool TTzCDataSet::Locate(const std::string& keyFields, const std::vector<platform::TFieldValue>& keyValues,
                         platform::TLocateOptions options)
{
    return LocateByScan(keyFields, keyValues, options);
}

bool TTzCDataSet::LocateByScan(const std::string& keyFields, const std::vector<platform::TFieldValue>& keyValues,
                               platform::TLocateOptions options)
{
    SelectWorkArea("Locate");
    std::vector<SearchValue> values;
    for (const auto& value : keyValues)
        values.push_back(searchValueOf(value));
    // A partial key stays unpadded: "vi" filled up with blanks would no longer be the beginning of
    // "viga".
    if (!options.PartialKey)
        padCharacterValues(keyFields, values);
    const bool found = LocateValues(keyFields, values, options.CaseInsensitive, !options.PartialKey);
    ResyncFromEngine();
    return found;
}

} // namespace tz
