#pragma once

// Colour tables of a GIF image: the global table of the header and the local table of a frame.

#include "platform/core/graphic.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace gif {

class TGIFHeader;
class TGIFSubImage;

struct TGIFColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const TGIFColor&) const = default;
};

class TGIFColorMap {
public:
    static constexpr int MaxColors = 256;

    TGIFColorMap() = default;
    TGIFColorMap(const TGIFColorMap&) = delete;
    TGIFColorMap& operator=(const TGIFColorMap&) = delete;
    virtual ~TGIFColorMap() = default;

    int Count() const { return count_; }
    int Capacity() const { return int(entries_.size()); }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted) { sorted_ = sorted; }
    const TGIFColor* Entries() const { return entries_.data(); }

    void Clear();
    void Reserve(int n);
    int Add(platform::TColor color);
    int IndexOf(platform::TColor color) const;
    // The colour of an index; outside the table a notice is issued and black is answered.
    platform::TColor ColorAt(int index);
    // The entry of an index without any check the caller has not made: black outside the table.
    TGIFColor EntryOr(int index, TGIFColor fallback = {}) const;
    int BitCount() const;
    void LoadEntries(std::istream& stream, int n);
    void SaveEntries(std::ostream& stream) const;
    void ImportQuads(const std::uint8_t* quads, int n);
    platform::HPALETTE CreatePaletteHandle() const;
    void Assign(const TGIFColorMap& source);

    virtual void Notice(int severity, const std::string& message) = 0;
    virtual bool SortByUse() = 0;
    virtual void Changed() = 0;

protected:
    // Orders the entries by decreasing use in a frame's pixels and remaps the pixels (and the frame's
    // transparent index) to match; with trim, entries without use are dropped.
    bool SortByUseOf(TGIFSubImage& frame, bool trim);

private:
    std::vector<TGIFColor> entries_;
    int count_ = 0;
    bool sorted_ = false;
};

class TGIFGlobalColorMap : public TGIFColorMap {
public:
    explicit TGIFGlobalColorMap(TGIFHeader& header) : header_(header) {}
    void Notice(int severity, const std::string& message) override;
    bool SortByUse() override;
    void Changed() override;

private:
    TGIFHeader& header_;
};

class TGIFLocalColorMap : public TGIFColorMap {
public:
    explicit TGIFLocalColorMap(TGIFSubImage& frame) : frame_(frame) {}
    void Notice(int severity, const std::string& message) override;
    bool SortByUse() override;
    void Changed() override;

private:
    TGIFSubImage& frame_;
};

} // namespace gif
