#include "model/kdw_font_index.h"

#include <cstring>

namespace {

// Units of a face name up to its terminator, never past the field's 32.
uint32_t FaceLength(const uint16_t (&face)[32])
{
    uint32_t n = 0;
    while (n < 32 && face[n] != 0) {
        ++n;
    }
    return n;
}

bool SameFace(const KDWFont& a, const KDWFont& b)
{
    const uint32_t n = FaceLength(a.faceName);
    return FaceLength(b.faceName) == n && std::memcmp(a.faceName, b.faceName, n * sizeof(uint16_t)) == 0;
}

uint32_t FaceAndSizeHash(const KDWFont& f)
{
    uint32_t hash = KDWHashStep(kKDWHashStart, static_cast<uint16_t>(f.size));
    for (uint32_t i = 0, n = FaceLength(f.faceName); i < n; ++i) {
        hash = KDWHashStep(hash, f.faceName[i]);
    }
    return hash;
}

// The position takes no part in any hash: a lookup may ignore it, and a font comes in a
// few positions at most, so those share a chain.
uint32_t LayoutHash(const KDWFont& f)
{
    uint32_t hash = FaceAndSizeHash(f);
    for (const int32_t value : {int32_t{f.bold}, int32_t{f.italic}, int32_t{f.underline}, int32_t{f.strikeOut},
                                int32_t{f.outline}, int32_t{f.emboss}, int32_t{f.engrave}, int32_t{f.widthRatio}}) {
        hash = KDWHashStep(hash, static_cast<uint32_t>(value));
    }
    return hash;
}

uint32_t FontHash(const KDWFont& f)
{
    uint32_t hash = LayoutHash(f);
    for (const int32_t colour : {f.color, f.backColor, f.shadowColor}) {
        hash = KDWHashStep(hash, static_cast<uint32_t>(colour));
    }
    return hash;
}

uint32_t HashOf(const KDWFont& f, KDWFontIndex::Likeness likeness)
{
    switch (likeness) {
        case KDWFontIndex::kKDWSameFont: return FontHash(f);
        case KDWFontIndex::kKDWSameLayout: return LayoutHash(f);
        default: return FaceAndSizeHash(f);
    }
}

bool SameLayout(const KDWFont& a, const KDWFont& b, bool withPosition)
{
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.strikeOut == b.strikeOut && a.outline == b.outline && a.emboss == b.emboss && a.engrave == b.engrave &&
           a.widthRatio == b.widthRatio && (!withPosition || a.position == b.position) && SameFace(a, b);
}

bool Alike(const KDWFont& a, const KDWFont& b, bool withPosition, KDWFontIndex::Likeness likeness)
{
    switch (likeness) {
        case KDWFontIndex::kKDWSameFont:
            return a.color == b.color && a.backColor == b.backColor && a.shadowColor == b.shadowColor &&
                   SameLayout(a, b, withPosition);
        case KDWFontIndex::kKDWSameLayout: return SameLayout(a, b, withPosition);
        default: return a.size == b.size && SameFace(a, b);
    }
}

}  // namespace

int32_t KDWFontIndex::Find(const BArray<KDWFont>& fonts, const KDWFont& wanted, bool withPosition, Likeness likeness,
                           bool& filed)
{
    filed = Catch(fonts, likeness);
    if (!filed) {
        return -1;
    }
    return slots_[likeness].Find(HashOf(wanted, likeness),
                                 [&](uint32_t row) { return Alike(fonts[row], wanted, withPosition, likeness); });
}

void KDWFontIndex::Forget()
{
    for (uint32_t i = 0; i < kKDWLikenessCount; ++i) {
        slots_[i].Forget();
        filed_[i] = 0;
    }
}

uint64_t KDWFontIndex::probes() const
{
    uint64_t total = 0;
    for (const KDWHashSlots& slots : slots_) {
        total += slots.probes;
    }
    return total;
}

bool KDWFontIndex::Catch(const BArray<KDWFont>& fonts, Likeness likeness)
{
    const uint32_t count = fonts.count();
    if (count < filed_[likeness]) {
        Forget();  // the table shrank behind the index
    }
    KDWHashSlots& slots = slots_[likeness];
    for (uint32_t& next = filed_[likeness]; next < count; ++next) {
        const KDWFont& font = fonts[next];
        const uint32_t hash = HashOf(font, likeness);
        const bool kept = slots.Find(hash, [&](uint32_t row) { return Alike(fonts[row], font, true, likeness); }) >= 0;
        if (!kept && !slots.File(hash, next)) {
            return false;
        }
    }
    return true;
}
