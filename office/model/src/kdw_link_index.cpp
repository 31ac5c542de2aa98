#include "model/kdw_link_index.h"

namespace {

constexpr uint32_t kFewestSlots = 64;

uint32_t TargetHash(const BString& target)
{
    // FNV-1a over the UTF-16 units: links of a page differ in a few letters near the end.
    uint32_t hash = 2166136261u;
    const BChar* units = target.unicode();
    for (uint32_t i = 0; units != nullptr && i < target.length(); ++i) {
        hash = (hash ^ units[i].unicode) * 16777619u;
    }
    return hash;
}

}  // namespace

void KDWLinkIndex::Forget()
{
    slots_.resize(0);
    filed_ = 0;
}

uint32_t KDWLinkIndex::Home(const BString& target) const { return TargetHash(target) & (slots_.count() - 1); }

bool KDWLinkIndex::Catch(const BArray<KDWHyperLink*>& links)
{
    const uint32_t count = links.count();
    if (count < filed_) {
        Forget();  // the table was emptied behind the index
    }
    if (!Grow(links, count + 1)) {
        return false;
    }
    for (; filed_ < count; ++filed_) {
        File(links, filed_);
    }
    return true;
}

bool KDWLinkIndex::Grow(const BArray<KDWHyperLink*>& links, uint32_t needed)
{
    uint32_t size = slots_.count();
    if (size >= kFewestSlots && needed <= size / 2) {
        return true;
    }
    size = size < kFewestSlots ? kFewestSlots : size;
    while (needed > size / 2) {
        size *= 2;
    }
    BArray<int32_t> wider;
    if (wider.resize(size) == 0) {
        return false;
    }
    slots_.assign(wider);
    // The new slots are zero: every link filed so far is filed again.
    const uint32_t filed = filed_;
    for (uint32_t i = 0; i < filed; ++i) {
        File(links, i);
    }
    return true;
}

void KDWLinkIndex::File(const BArray<KDWHyperLink*>& links, uint32_t i)
{
    const KDWHyperLink* link = links[i];
    if (link == nullptr) {
        return;
    }
    uint32_t slot = Home(link->target);
    for (++probes; slots_[slot] != 0; slot = Next(slot)) {
        ++probes;
    }
    slots_[slot] = static_cast<int32_t>(i + 1);
}
