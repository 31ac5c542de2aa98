// The fill, line and text anchoring of a changed frame merged into its shape's property
// table as the opened file had it: what the frame did not change keeps the file's values,
// including those the editable document has no use for.

#include <algorithm>
#include <vector>

#include "ole/ms_shape_property.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_draw_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"

namespace {

constexpr uint16_t kMergeTextAnchorProperty = 135;
constexpr uint16_t kMergeFillTypeProperty = 384;
constexpr uint16_t kMergeFillColorProperty = 385;
constexpr uint16_t kMergeFillFlagsProperty = 447;
constexpr uint16_t kMergeLineFlagsProperty = 511;
constexpr int32_t kMergeLineDrawnFlags = 0x00180018;
constexpr uint32_t kMergeLineOnBit = 0x8;
constexpr uint32_t kMergeFilledBit = 0x10;
// The line properties a changed pen replaces: colour, width, compound style, dashing and
// the arrowheads.
constexpr uint16_t kMergePenProperties[] = {448, 459, 461, 462, 464, 465, 466, 467, 468, 469};

// One entry with the table its complex data lies in.
struct Entry {
    _FOPTE entry;
    const CMSShapeProperty* owner;
};

std::vector<Entry> MergeEntriesOf(const CMSShapeProperty& table, MSPropertySet set)
{
    std::vector<Entry> out;
    if (const BArray<_FOPTE>* entries = table.entries(set)) {
        for (uint32_t i = 0; i < entries->count(); ++i) {
            out.push_back({(*entries)[i], &table});
        }
    }
    return out;
}

Entry* Find(std::vector<Entry>& entries, uint16_t id)
{
    for (Entry& e : entries) {
        if (e.entry.propertyId() == id) {
            return &e;
        }
    }
    return nullptr;
}

int32_t MergeValueOr(const CMSShapeProperty& table, uint16_t id, int32_t otherwise)
{
    const _FOPTE* entry = table.find(id);
    return entry != nullptr ? entry->value : otherwise;
}

// The entry set in place (same id) or inserted in id order.
void Put(std::vector<Entry>& entries, const Entry& entry)
{
    if (Entry* same = Find(entries, entry.entry.propertyId())) {
        *same = entry;
        return;
    }
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.entry.propertyId() > entry.entry.propertyId(); });
    entries.insert(at, entry);
}

int Add(CMSShapeProperty& out, const Entry& e)
{
    const short bid = e.entry.isBid() ? 1 : 0;
    if (!e.entry.isComplex()) {
        return out.AddData(e.entry.propertyId(), bid, 0, e.entry.value);
    }
    uint32_t length = 0;
    const uint8_t* bytes = e.owner->complexOf(e.entry, length);
    return out.AddComplex(e.entry.propertyId(), bid, bytes, bytes != nullptr ? length : 0);
}

// The file's fill stays when the frame's is of the same kind (type and whether it fills).
bool MergeSameFillKind(const CMSShapeProperty& source, const CMSShapeProperty& frame)
{
    const auto filled = [](const CMSShapeProperty& t) {
        return (static_cast<uint32_t>(MergeValueOr(t, kMergeFillFlagsProperty, static_cast<int32_t>(kMergeFilledBit))) &
                kMergeFilledBit) != 0;
    };
    return MergeValueOr(source, kMergeFillTypeProperty, 0) == MergeValueOr(frame, kMergeFillTypeProperty, 0) &&
           filled(source) == filled(frame);
}

}  // namespace

int CPPDrawManager::setDiffDrawAttribute(CFrame* frame, CMSShapeProperty* properties, CMSShapeProperty* merged)
{
    if (frame == nullptr || properties == nullptr || merged == nullptr) {
        return 0;
    }
    CMSShapeProperty fresh;
    fresh.m_nDocKind = m_pConv != nullptr && m_pConv->m_pDoc != nullptr ? m_pConv->m_pDoc->docType : m_nDocKind;
    char hasText = 0;
    if (fresh.convertZadDrawToMsDraw(frame, hasText, 0) == 0) {
        return 0;
    }
    const bool penDraws =
        fresh.find(kMergeLineFlagsProperty) != nullptr
            ? (static_cast<uint32_t>(fresh.find(kMergeLineFlagsProperty)->value) & kMergeLineOnBit) != 0
            : fresh.find(kMergePenProperties[0]) != nullptr;
    for (int s = 0; s < kPropertySetCount; ++s) {
        const auto set = static_cast<MSPropertySet>(s);
        std::vector<Entry> entries = MergeEntriesOf(*properties, set);
        if (set == kSetText) {
            const int align = frame->verticalAlign();
            if (Entry* anchor = Find(entries, kMergeTextAnchorProperty)) {
                if (align != 3) {
                    anchor->entry.value = align;
                }
            } else if (align != 0 && align != 3) {
                entries = MergeEntriesOf(fresh, kSetText);
            }
        } else if (set == kSetFill) {
            const bool flagsOnly = !entries.empty() && entries.front().entry.propertyId() == kMergeFillFlagsProperty;
            if (!flagsOnly) {
                if (MergeSameFillKind(*properties, fresh)) {
                    Entry* colour = Find(entries, kMergeFillColorProperty);
                    const _FOPTE* now = fresh.find(kMergeFillColorProperty);
                    if (colour != nullptr && now != nullptr && colour->entry.value != now->value) {
                        colour->entry.value = now->value;
                    }
                } else {
                    entries = MergeEntriesOf(fresh, kSetFill);
                }
            }
        } else if (set == kSetLine) {
            for (const uint16_t id : kMergePenProperties) {
                if (const _FOPTE* now = fresh.find(id)) {
                    Put(entries, {*now, &fresh});
                }
            }
            if (Entry* flags = Find(entries, kMergeLineFlagsProperty); flags != nullptr && penDraws) {
                flags->entry.value = kMergeLineDrawnFlags;
            }
        }
        for (const Entry& e : entries) {
            if (Add(*merged, e) == 0) {
                return 0;
            }
        }
    }
    return 1;
}
