/*
 * Keeps a colour table of at most 256 entries for a GIF header or frame: fills it from single
 * colours, a stream or quads, writes it padded to a power of two, and reorders it by use. The
 * entry vector may hold spare room, and count_ tells how many entries at its front are valid. Add,
 * ImportQuads, Assign and a reordering end in Changed, through which the owner lets go of its
 * cached palette; Clear and LoadEntries do not call it.
 */
#include "gif/gif_colormap.h"

#include "gif/gif_image.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace gif {

using platform::TColor;

void TGIFColorMap::Clear()
{
    entries_.clear();
    entries_.shrink_to_fit();
    count_ = 0;
    sorted_ = false;
}

// Grows in steps: 16 entries at first, then multiples of 32, capped at 256. For n = 17, (17 + 31)
// / 32 * 32 gives 32; for n = 33 it gives 64. Only the room changes, not count_.
void TGIFColorMap::Reserve(int n)
{
    if (n < Capacity())
        return;
    int capacity = n <= 16 ? 16 : (n + 31) / 32 * 32;
    entries_.resize(std::size_t(std::min(capacity, MaxColors)));
}

int TGIFColorMap::Add(TColor color)
{
    // A colour already present keeps its index, so Add makes no duplicates, and a full table still
    // accepts the colours it holds.
    int index = IndexOf(color);
    if (index >= 0)
        return index;
    if (count_ >= MaxColors)
        throw GIFException("Color table overflow");
    if (count_ >= Capacity())
        Reserve(count_ + 1);
    entries_[std::size_t(count_)] = {platform::GetRValue(color), platform::GetGValue(color),
                                     platform::GetBValue(color)};
    ++count_;
    sorted_ = false;
    Changed();
    return count_ - 1;
}

int TGIFColorMap::IndexOf(TColor color) const
{
    TGIFColor wanted{platform::GetRValue(color), platform::GetGValue(color), platform::GetBValue(color)};
    // A table sorted by use has its commonest colours in front, so it is searched forwards;
    // otherwise the search starts at the newest entry. If a loaded table holds a colour twice, the
    // two directions answer different indices.
    if (sorted_) {
        for (int i = 0; i < count_; ++i)
            if (entries_[std::size_t(i)] == wanted)
                return i;
    } else {
        for (int i = count_ - 1; i >= 0; --i)
            if (entries_[std::size_t(i)] == wanted)
                return i;
    }
    return -1;
}

TColor TGIFColorMap::ColorAt(int index)
{
    if (index < 0 || index >= count_) {
        Notice(1, "Invalid color index");
        return platform::clBlack;
    }
    const TGIFColor& e = entries_[std::size_t(index)];
    return platform::RGB(e.Red, e.Green, e.Blue);
}

TGIFColor TGIFColorMap::EntryOr(int index, TGIFColor fallback) const
{
    return index >= 0 && index < count_ ? entries_[std::size_t(index)] : fallback;
}

// Answers the smallest n from 1 to 8 with 2^n >= count_: 1 entry gives 1, 5 give 3, 256 give 8.
int TGIFColorMap::BitCount() const
{
    if (count_ == 0)
        return 0;
    for (int n = 1; n <= 8; ++n)
        if ((1 << n) >= count_)
            return n;
    return 8;
}

void TGIFColorMap::LoadEntries(std::istream& stream, int n)
{
    Clear();
    Reserve(n);
    stream.read(reinterpret_cast<char*>(entries_.data()), std::streamsize(n) * 3);
    // A short read sets the stream's fail and end flags; they are cleared so that the caller can
    // still use the stream after the exception. count_ is still 0 from Clear, so the table stays
    // empty.
    if (stream.gcount() < std::streamsize(n) * 3) {
        stream.clear();
        throw GIFException("Premature end of data");
    }
    count_ = n;
}

void TGIFColorMap::SaveEntries(std::ostream& stream) const
{
    if (count_ == 0)
        return;
    stream.write(reinterpret_cast<const char*>(entries_.data()), std::streamsize(count_) * 3);
    static const char black[3] = {0, 0, 0};
    // Pads to the size BitCount stands for: 5 entries give 3 bits, so 3 black ones follow to make
    // 8.
    for (int i = count_; i < (1 << BitCount()); ++i)
        stream.write(black, 3);
}

void TGIFColorMap::ImportQuads(const std::uint8_t* quads, int n)
{
    Clear();
    n = std::min(n, MaxColors);
    if (n <= 0)
        return;
    Reserve(n);
    // A quad holds blue, green, red and a fourth byte that is ignored.
    for (int i = 0; i < n; ++i)
        entries_[std::size_t(i)] = {quads[4 * i + 2], quads[4 * i + 1], quads[4 * i]};
    count_ = n;
    Changed();
}

platform::HPALETTE TGIFColorMap::CreatePaletteHandle() const
{
    if (count_ == 0)
        return nullptr;
    platform::TPaletteData entries(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) {
        const TGIFColor& e = entries_[std::size_t(i)];
        entries[std::size_t(i)] = {e.Red, e.Green, e.Blue, 0};
    }
    return platform::CreatePalette(std::move(entries));
}

void TGIFColorMap::Assign(const TGIFColorMap& source)
{
    if (&source == this)
        return;
    Clear();
    entries_.assign(source.entries_.size(), TGIFColor{});
    count_ = source.count_;
    sorted_ = source.sorted_;
    std::copy_n(source.entries_.begin(), count_, entries_.begin());
    Changed();
}

namespace {

struct UsePair {
    int Index;
    long Use;
};

// Quicksort by falling use: recurses into the left part and loops on the right one. It is not
// stable, so entries of equal use may change places.
void SortPairsByUse(std::vector<UsePair>& pairs, int L, int R)
{
    do {
        int I = L, J = R;
        long pivot = pairs[std::size_t((L + R) >> 1)].Use;
        do {
            while (pairs[std::size_t(I)].Use > pivot)
                ++I;
            while (pairs[std::size_t(J)].Use < pivot)
                --J;
            if (I <= J) {
                std::swap(pairs[std::size_t(I)], pairs[std::size_t(J)]);
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            SortPairsByUse(pairs, L, J);
        L = I;
    } while (L < R);
}

} // namespace

bool TGIFColorMap::SortByUseOf(TGIFSubImage& frame, bool trim)
{
    if (count_ < 2)
        return false;
    sorted_ = true;
    std::vector<UsePair> pairs(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i)
        pairs[std::size_t(i)] = {i, 0};
    // Pixel values beyond the table count for nothing and are left as they are.
    for (std::uint8_t p : frame.Pixels)
        if (p < count_)
            ++pairs[p].Use;
    SortPairsByUse(pairs, 0, count_ - 1);
    bool inOrder = true;
    for (int i = 0; i < count_; ++i)
        inOrder = inOrder && pairs[std::size_t(i)].Index == i;
    if (inOrder)
        return true;
    // pairs leads from new index to old, remap from old to new. If old entry 3 is the most used,
    // pairs[0].Index is 3 and remap[3] becomes 0. Starting from the identity leaves values beyond
    // the table unchanged.
    std::vector<std::uint8_t> remap(256);
    for (int i = 0; i < 256; ++i)
        remap[std::size_t(i)] = std::uint8_t(i);
    for (int i = 0; i < count_; ++i)
        remap[std::size_t(pairs[std::size_t(i)].Index)] = std::uint8_t(i);
    for (std::uint8_t& p : frame.Pixels)
        p = remap[p];
    if (frame.Transparent && frame.ControlExtension)
        frame.ControlExtension->SetTransparentColorIndex(remap[frame.ControlExtension->TransparentColorIndex()]);
    std::vector<TGIFColor> moved(entries_);
    for (int i = 0; i < count_; ++i)
        moved[std::size_t(i)] = entries_[std::size_t(pairs[std::size_t(i)].Index)];
    entries_ = std::move(moved);
    if (trim) {
        // Uses fall along pairs, so the first zero marks the end of the entries to keep.
        int used = 0;
        while (used < count_ && pairs[std::size_t(used)].Use > 0)
            ++used;
        count_ = used;
    }
    Changed();
    return true;
}

void TGIFGlobalColorMap::Notice(int severity, const std::string& message)
{
    if (header_.Image())
        header_.Image()->Notice(this, severity, message);
}

bool TGIFGlobalColorMap::SortByUse()
{
    TGifPicture* image = header_.Image();
    if (!image || image->Frames().ItemCount() == 0)
        return false;
    return SortByUseOf(*image->Frames().First(), image->Frames().ItemCount() == 1);
}

void TGIFGlobalColorMap::Changed()
{
    if (header_.Image())
        header_.Image()->SetPalette(nullptr);
}

void TGIFLocalColorMap::Notice(int severity, const std::string& message)
{
    if (frame_.Image())
        frame_.Image()->Notice(this, severity, message);
}

bool TGIFLocalColorMap::SortByUse()
{
    return SortByUseOf(frame_, true);
}

void TGIFLocalColorMap::Changed()
{
    frame_.SetPalette(nullptr);
}

} // namespace gif
