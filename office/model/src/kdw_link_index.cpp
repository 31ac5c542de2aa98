#include "model/kdw_link_index.h"

uint32_t KDWLinkIndex::TargetHash(const BString& target)
{
    // Over the UTF-16 units: links of a page differ in a few letters near the end.
    uint32_t hash = kKDWHashStart;
    const BChar* units = target.unicode();
    for (uint32_t i = 0; units != nullptr && i < target.length(); ++i) {
        hash = KDWHashStep(hash, units[i].unicode);
    }
    return hash;
}

void KDWLinkIndex::Forget()
{
    slots_.Forget();
    filed_ = 0;
}

bool KDWLinkIndex::Catch(const BArray<KDWHyperLink*>& links)
{
    const uint32_t count = links.count();
    if (count < filed_) {
        Forget();  // the table was emptied behind the index
    }
    for (; filed_ < count; ++filed_) {
        const KDWHyperLink* link = links[filed_];
        if (link != nullptr && !slots_.File(TargetHash(link->target), filed_)) {
            return false;
        }
    }
    return true;
}
