#include "qfat_addon_dec.h"

#include <cstring>
#include <new>

#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfat_node_lookup.h"
#include "qfatfs_api.h"

namespace {

// ---- Records ---------------------------------------------------------------------------
// The records hold no pointers: they are laid into the pool (or a caller's buffer) at the
// sizes the pool's slot counts come from, and refer to one another by byte offset.

// The summary of one entry set; a free slot is all 0xFF.
struct DECEntry {
    uint16_t wLfnFirstChar, wLfnLastChar, wLfn2ndLastChar;
    uint8_t bSfnFirstChar, bSfnLastChar, bSfn2ndLastChar, bFirstExtention;
    uint16_t wEntryIndex;
    uint32_t dwNameLength2NT;
};
static_assert(sizeof(DECEntry) == 16);
constexpr uint32_t _MASK_NAME_LENGTH = 0xFF000000u, _MASK_NAME_TYPE = 0x00800000u, _MASK_NUMERIC_TAIL = 0x007FFFFFu;
bool _DECE_IS_VOLUME_NAME(const DECEntry& e) { return e.bSfnFirstChar == 0xFF && e.bSfnLastChar == 0xFF; }

using DECRef = uint16_t;
constexpr DECRef kNoRef = 0xFFFF;
constexpr uint16_t kNoIndex = 0xFFFF;
struct DECList {
    DECRef wNext, wPrev;
};
// A block of summaries: its header, then its slots.
struct _DECInfo {
    int16_t wValidEntryCount;
    uint16_t wLastEntryIndex;
    DECList stListDECInfo;
    DECRef wNode;
    uint16_t wReserved;
};
static_assert(sizeof(_DECInfo) == 12);
struct DECEntryRef {
    DECRef wBlock;
    uint16_t wSlot;
};
// One directory's cache: which directory (first cluster, volume by its mount stamp), its
// summaries, and its blocks, the first block first.
struct DECNode {
    uint32_t dwCluster;
    uint16_t wValidEntryCount;
    uint16_t wLastEntryIndex;
    DECEntryRef pLastDECEntry;
    DECList stListDECNode;
    DECList stHeadDECInfo;  // first and last block
    uint32_t dwVolStamp;
    uint32_t dwAge;     // the volume's raw-write age when the summaries were taken
    uint32_t dwReadOn;  // directory offset right after the last summary's set
};
static_assert(sizeof(DECNode) == 32);
// The head of a caller's buffer: the buffer as handed in (an offset back from the aligned
// start), its size, the summaries it holds and the node's offset.
struct UserDEC {
    uint32_t pBuff;
    uint32_t dwSize;
    uint32_t dwMaxEntryCnt;
    uint32_t pDECNode;
};
static_assert(sizeof(UserDEC) == 16);

constexpr uint32_t kNodeSize = 32, kInfoSize = sizeof(_DECInfo), kEntrySize = sizeof(DECEntry);
constexpr int32_t _COUNT_GDEC_BASE_ENTRY = QFAT_GDEC_BASE_ENTRY_COUNT;
constexpr uint32_t _SIZE_GDEC_BASE = kNodeSize + kInfoSize + _COUNT_GDEC_BASE_ENTRY * kEntrySize;  // 844
constexpr uint32_t _SIZE_GDEC_EXTEND = kInfoSize + _COUNT_GDEC_BASE_ENTRY * kEntrySize;            // 812
constexpr int32_t _COUNT_UDEC_MIN_ENTRY = 50;
constexpr uint32_t _SIZE_MIN_UDEC = kNodeSize + kInfoSize + _COUNT_UDEC_MIN_ENTRY * kEntrySize;  // 844
constexpr uint32_t kUserHead = sizeof(UserDEC) + kNodeSize + kInfoSize;                          // 60
constexpr int32_t kBaseSlots = QFAT_GDEC_MEM_SIZE / _SIZE_GDEC_BASE;
constexpr int32_t kExtendSlots = QFAT_GDEC_MEM_SIZE / _SIZE_GDEC_EXTEND;

// The engine-wide pool: bases (a node and its first block) from the start upward,
// extension blocks from the end downward.
struct _GlobalDEC {
    DECList stHeadDECNode;  // most recently used first
    uint8_t* pBuffer;
    uint32_t pLastBase;     // end of the highest base in use; 0 when none
    uint32_t pFirstExtend;  // start of the lowest extension in use; the pool's end when none
    uint32_t dwDECNodeCount;
    bool bUseGDEC;
    // Which slots are taken: bases and extensions overlap where neither kind is in use.
    bool abBase[QFAT_GDEC_MEM_SIZE / _SIZE_GDEC_BASE];
    bool abExtend[QFAT_GDEC_MEM_SIZE / _SIZE_GDEC_EXTEND];
};
_GlobalDEC gGDEC;

uint32_t BaseAt(int32_t i) { return static_cast<uint32_t>(i) * _SIZE_GDEC_BASE; }
uint32_t ExtendAt(int32_t j) { return QFAT_GDEC_MEM_SIZE - static_cast<uint32_t>(j + 1) * _SIZE_GDEC_EXTEND; }

// One directory's cache as the code sees it, wherever it lives.
struct DecView {
    uint8_t* pBase;
    DECNode* pNode;
    int32_t dwPerBlock;
    bool bUser;
    _DECInfo* Block(DECRef r) const { return reinterpret_cast<_DECInfo*>(pBase + r); }
    DECRef Ref(const void* p) const { return static_cast<DECRef>(static_cast<const uint8_t*>(p) - pBase); }
    static DECEntry* Slots(_DECInfo* b)
    {
        return reinterpret_cast<DECEntry*>(reinterpret_cast<uint8_t*>(b) + kInfoSize);
    }
};

template <typename T>
T* Lay(uint8_t* pAt)
{
    return new (pAt) T{};
}

void InitBlock(uint8_t* pAt, DECRef wNode, int32_t dwSlots)
{
    std::memset(pAt, 0xFF, kInfoSize + static_cast<uint32_t>(dwSlots) * kEntrySize);
    _DECInfo* b = Lay<_DECInfo>(pAt);
    b->wValidEntryCount = 0;
    b->wLastEntryIndex = kNoIndex;
    b->stListDECInfo = {kNoRef, kNoRef};
    b->wNode = wNode;
}

void InitNode(DECNode* pNode, uint32_t dwCluster, uint32_t dwVolStamp, uint32_t dwAge, DECRef wFirstBlock)
{
    pNode->dwCluster = dwCluster;
    pNode->wValidEntryCount = 0;
    pNode->wLastEntryIndex = kNoIndex;
    pNode->pLastDECEntry = {kNoRef, 0};
    pNode->stListDECNode = {kNoRef, kNoRef};
    pNode->stHeadDECInfo = {wFirstBlock, wFirstBlock};
    pNode->dwVolStamp = dwVolStamp;
    pNode->dwAge = dwAge;
    pNode->dwReadOn = 0;
}

// ---- The summaries of one directory as one ordered array ------------------------------
// Every block but the last is full, so summary k lies in block k / per, slot k % per.

DECEntry* EntryAt(const DecView& v, int32_t k)
{
    DECRef r = v.pNode->stHeadDECInfo.wNext;
    for (int32_t b = k / v.dwPerBlock; b > 0; --b)
        r = v.Block(r)->stListDECInfo.wNext;
    return &DecView::Slots(v.Block(r))[k % v.dwPerBlock];
}

int32_t Capacity(const DecView& v)
{
    int32_t n = 0;
    for (DECRef r = v.pNode->stHeadDECInfo.wNext; r != kNoRef; r = v.Block(r)->stListDECInfo.wNext)
        n += v.dwPerBlock;
    return n;
}

// The counts, last indices and last summary after the array changed.
void Settle(const DecView& v)
{
    int32_t left = v.pNode->wValidEntryCount;
    DECNode* n = v.pNode;
    n->wLastEntryIndex = kNoIndex;
    n->pLastDECEntry = {kNoRef, 0};
    for (DECRef r = n->stHeadDECInfo.wNext; r != kNoRef; r = v.Block(r)->stListDECInfo.wNext) {
        _DECInfo* b = v.Block(r);
        int32_t here = left < v.dwPerBlock ? left : v.dwPerBlock;
        b->wValidEntryCount = static_cast<int16_t>(here);
        b->wLastEntryIndex = here > 0 ? DecView::Slots(b)[here - 1].wEntryIndex : kNoIndex;
        if (here > 0) {
            n->wLastEntryIndex = b->wLastEntryIndex;
            n->pLastDECEntry = {r, static_cast<uint16_t>(here - 1)};
        }
        left -= here;
    }
}

// ---- The pool --------------------------------------------------------------------------

DecView GlobalView(DECNode* pNode) { return DecView{gGDEC.pBuffer, pNode, _COUNT_GDEC_BASE_ENTRY, false}; }
DECNode* NodeAt(DECRef r) { return reinterpret_cast<DECNode*>(gGDEC.pBuffer + r); }
bool BaseInUse(int32_t i) { return gGDEC.abBase[i]; }
bool ExtendInUse(int32_t j) { return gGDEC.abExtend[j]; }
int32_t BaseSlotOf(DECRef r) { return static_cast<int32_t>(r / _SIZE_GDEC_BASE); }
int32_t ExtendSlotOf(DECRef r) { return static_cast<int32_t>((QFAT_GDEC_MEM_SIZE - r) / _SIZE_GDEC_EXTEND) - 1; }

void RecomputeBounds()
{
    gGDEC.pLastBase = 0;
    for (int32_t i = 0; i < kBaseSlots; ++i)
        if (BaseInUse(i))
            gGDEC.pLastBase = BaseAt(i) + _SIZE_GDEC_BASE;
    gGDEC.pFirstExtend = QFAT_GDEC_MEM_SIZE;
    for (int32_t j = 0; j < kExtendSlots; ++j)
        if (ExtendInUse(j))
            gGDEC.pFirstExtend = ExtendAt(j);
}

void ListUnlink(DECList* pHead, DECRef r, DECList* pLinks, DECList* (*links)(DECRef))
{
    if (pLinks->wPrev != kNoRef)
        links(pLinks->wPrev)->wNext = pLinks->wNext;
    else
        pHead->wNext = pLinks->wNext;
    if (pLinks->wNext != kNoRef)
        links(pLinks->wNext)->wPrev = pLinks->wPrev;
    else
        pHead->wPrev = pLinks->wPrev;
    (void)r;
    *pLinks = {kNoRef, kNoRef};
}
DECList* NodeLinks(DECRef r) { return &NodeAt(r)->stListDECNode; }

void PushFront(DECRef r)
{
    DECList* l = NodeLinks(r);
    l->wPrev = kNoRef;
    l->wNext = gGDEC.stHeadDECNode.wNext;
    if (l->wNext != kNoRef)
        NodeLinks(l->wNext)->wPrev = r;
    else
        gGDEC.stHeadDECNode.wPrev = r;
    gGDEC.stHeadDECNode.wNext = r;
}

void _gdec_resetGDECNode(DECNode* pNode)
{
    DecView v = GlobalView(pNode);
    DECRef self = v.Ref(pNode);
    DECRef r = v.Block(pNode->stHeadDECInfo.wNext)->stListDECInfo.wNext;
    while (r != kNoRef) {
        DECRef next = v.Block(r)->stListDECInfo.wNext;
        std::memset(gGDEC.pBuffer + r, 0xFF, _SIZE_GDEC_EXTEND);
        gGDEC.abExtend[ExtendSlotOf(r)] = false;
        r = next;
    }
    ListUnlink(&gGDEC.stHeadDECNode, self, &pNode->stListDECNode, NodeLinks);
    std::memset(gGDEC.pBuffer + self, 0xFF, _SIZE_GDEC_BASE);
    gGDEC.abBase[BaseSlotOf(self)] = false;
    --gGDEC.dwDECNodeCount;
    RecomputeBounds();
}

// Moves a slot's bytes; the old place is left free.
void MoveSlot(DECRef oldRef, DECRef newRef, uint32_t dwSize, bool* pOldTaken, bool* pNewTaken)
{
    std::memcpy(gGDEC.pBuffer + newRef, gGDEC.pBuffer + oldRef, dwSize);
    std::memset(gGDEC.pBuffer + oldRef, 0xFF, dwSize);
    *pOldTaken = false;
    *pNewTaken = true;
}

// Moves a base and repairs what points into it.
void MoveBase(int32_t from, int32_t to)
{
    DECRef oldRef = static_cast<DECRef>(BaseAt(from)), newRef = static_cast<DECRef>(BaseAt(to));
    MoveSlot(oldRef, newRef, _SIZE_GDEC_BASE, &gGDEC.abBase[from], &gGDEC.abBase[to]);
    DECNode* n = NodeAt(newRef);
    DecView v = GlobalView(n);
    DECRef oldBlock = static_cast<DECRef>(oldRef + kNodeSize), newBlock = static_cast<DECRef>(newRef + kNodeSize);
    if (n->stListDECNode.wPrev != kNoRef)
        NodeLinks(n->stListDECNode.wPrev)->wNext = newRef;
    else
        gGDEC.stHeadDECNode.wNext = newRef;
    if (n->stListDECNode.wNext != kNoRef)
        NodeLinks(n->stListDECNode.wNext)->wPrev = newRef;
    else
        gGDEC.stHeadDECNode.wPrev = newRef;
    n->stHeadDECInfo.wNext = newBlock;
    if (n->stHeadDECInfo.wPrev == oldBlock)
        n->stHeadDECInfo.wPrev = newBlock;
    if (n->pLastDECEntry.wBlock == oldBlock)
        n->pLastDECEntry.wBlock = newBlock;
    for (DECRef r = newBlock; r != kNoRef; r = v.Block(r)->stListDECInfo.wNext) {
        v.Block(r)->wNode = newRef;
        DECRef next = v.Block(r)->stListDECInfo.wNext;
        if (next != kNoRef)
            v.Block(next)->stListDECInfo.wPrev = r;
    }
}

void MoveExtend(int32_t from, int32_t to)
{
    DECRef oldRef = static_cast<DECRef>(ExtendAt(from)), newRef = static_cast<DECRef>(ExtendAt(to));
    MoveSlot(oldRef, newRef, _SIZE_GDEC_EXTEND, &gGDEC.abExtend[from], &gGDEC.abExtend[to]);
    DecView v = GlobalView(NodeAt(reinterpret_cast<_DECInfo*>(gGDEC.pBuffer + newRef)->wNode));
    _DECInfo* b = v.Block(newRef);
    v.Block(b->stListDECInfo.wPrev)->stListDECInfo.wNext = newRef;
    if (b->stListDECInfo.wNext != kNoRef)
        v.Block(b->stListDECInfo.wNext)->stListDECInfo.wPrev = newRef;
    else
        v.pNode->stHeadDECInfo.wPrev = newRef;
    if (v.pNode->pLastDECEntry.wBlock == oldRef)
        v.pNode->pLastDECEntry.wBlock = newRef;
}

// A free base slot below the lowest extension, or -1.
int32_t _gdec_getFreeGDECNode()
{
    for (int32_t i = 0; i < kBaseSlots && BaseAt(i) + _SIZE_GDEC_BASE <= gGDEC.pFirstExtend; ++i)
        if (!BaseInUse(i))
            return i;
    return -1;
}

// Extensions move up into free extension slots, lowest first, while that helps a base fit.
void PackExtends()
{
    for (;;) {
        int32_t lowest = -1, freeAbove = -1;
        for (int32_t j = 0; j < kExtendSlots; ++j) {
            if (ExtendInUse(j))
                lowest = j;
            else if (freeAbove < 0 && lowest < 0)
                freeAbove = j;
        }
        if (lowest < 0 || freeAbove < 0 || freeAbove > lowest || _gdec_getFreeGDECNode() >= 0)
            return;
        MoveExtend(lowest, freeAbove);
        RecomputeBounds();
    }
}

DECNode* _gdec_allocateGDEC(uint32_t dwCluster, const QFatVol* pVol)
{
    if (!gGDEC.bUseGDEC)
        return nullptr;
    int32_t i = _gdec_getFreeGDECNode();
    if (i < 0) {
        PackExtends();
        i = _gdec_getFreeGDECNode();
    }
    while (i < 0 && gGDEC.stHeadDECNode.wPrev != kNoRef) {
        _gdec_resetGDECNode(NodeAt(gGDEC.stHeadDECNode.wPrev));
        i = _gdec_getFreeGDECNode();
    }
    if (i < 0)
        return nullptr;
    uint8_t* at = gGDEC.pBuffer + BaseAt(i);
    std::memset(at, 0xFF, _SIZE_GDEC_BASE);
    gGDEC.abBase[i] = true;
    DECNode* n = Lay<DECNode>(at);
    DECRef self = static_cast<DECRef>(BaseAt(i));
    InitNode(n, dwCluster, pVol->dwTimeStamp, pVol->dwRawWriteAge, static_cast<DECRef>(self + kNodeSize));
    InitBlock(at + kNodeSize, self, _COUNT_GDEC_BASE_ENTRY);
    PushFront(self);
    ++gGDEC.dwDECNodeCount;
    RecomputeBounds();
    return n;
}

// The highest free extension slot above the highest base, or -1.
int32_t FreeExtendSlot()
{
    for (int32_t j = 0; j < kExtendSlots && ExtendAt(j) >= gGDEC.pLastBase; ++j)
        if (!ExtendInUse(j))
            return j;
    return -1;
}

int32_t _gdec_getFreeExtend(DECNode* pFor)
{
    for (;;) {
        int32_t j = FreeExtendSlot();
        if (j >= 0)
            return j;
        int32_t highest = -1, freeBase = -1;
        for (int32_t i = 0; i < kBaseSlots; ++i) {
            if (BaseInUse(i))
                highest = i;
            else if (freeBase < 0)
                freeBase = i;
        }
        if (highest >= 0 && freeBase >= 0 && freeBase < highest) {
            bool bSelf = BaseAt(highest) == GlobalView(pFor).Ref(pFor);
            MoveBase(highest, freeBase);
            RecomputeBounds();
            if (bSelf)
                return -2;  // the caller's node moved: it must look it up again
            continue;
        }
        DECRef lru = gGDEC.stHeadDECNode.wPrev;
        if (gGDEC.dwDECNodeCount < 2 || lru == kNoRef || NodeAt(lru) == pFor)
            return -1;
        _gdec_resetGDECNode(NodeAt(lru));
    }
}

// A new last block for the node; false when the pool has none to give.
bool _gdec_expandGDECNode(DECNode** ppNode)
{
    uint32_t dwCluster = (*ppNode)->dwCluster;
    uint32_t dwStamp = (*ppNode)->dwVolStamp;
    int32_t j = _gdec_getFreeExtend(*ppNode);
    if (j == -2) {
        for (DECRef r = gGDEC.stHeadDECNode.wNext; r != kNoRef; r = NodeLinks(r)->wNext)
            if (NodeAt(r)->dwCluster == dwCluster && NodeAt(r)->dwVolStamp == dwStamp)
                *ppNode = NodeAt(r);
        j = _gdec_getFreeExtend(*ppNode);
    }
    if (j < 0)
        return false;
    DecView v = GlobalView(*ppNode);
    DECRef r = static_cast<DECRef>(ExtendAt(j));
    gGDEC.abExtend[j] = true;
    InitBlock(gGDEC.pBuffer + r, v.Ref(*ppNode), _COUNT_GDEC_BASE_ENTRY);
    DECRef last = (*ppNode)->stHeadDECInfo.wPrev;
    v.Block(last)->stListDECInfo.wNext = r;
    v.Block(r)->stListDECInfo.wPrev = last;
    (*ppNode)->stHeadDECInfo.wPrev = r;
    RecomputeBounds();
    return true;
}

// The last block of a global node that no longer holds a summary goes back to the pool.
void ShrinkGlobal(const DecView& v)
{
    DECNode* n = v.pNode;
    int32_t blocks = (n->wValidEntryCount + v.dwPerBlock - 1) / v.dwPerBlock;
    int32_t have = Capacity(v) / v.dwPerBlock;
    for (; have > 1 && have > blocks; --have) {
        DECRef last = n->stHeadDECInfo.wPrev;
        DECRef prev = v.Block(last)->stListDECInfo.wPrev;
        v.Block(prev)->stListDECInfo.wNext = kNoRef;
        n->stHeadDECInfo.wPrev = prev;
        std::memset(gGDEC.pBuffer + last, 0xFF, _SIZE_GDEC_EXTEND);
        gGDEC.abExtend[ExtendSlotOf(last)] = false;
    }
    RecomputeBounds();
}

void GiveUpFrom(DecView* pView, int32_t k, uint32_t dwReadOnAtMost = 0xFFFFFFFFu);

// ---- Finding a directory's cache ---------------------------------------------------------

uint8_t* UserStart(const QFatNode* pNode) { return static_cast<uint8_t*>(pNode->stAddon.pUDEC); }

DecView UserView(const QFatNode* pNode)
{
    uint8_t* start = UserStart(pNode);
    const UserDEC* u = reinterpret_cast<const UserDEC*>(start);
    return DecView{start, reinterpret_cast<DECNode*>(start + u->pDECNode), static_cast<int32_t>(u->dwMaxEntryCnt),
                   true};
}

// A cache taken before FAT or directory sectors were written behind the engine holds
// summaries of what may no longer be there: it starts again empty.
void ForgetIfStale(DecView* pView, const QFatVol* pVol)
{
    if (pView->pNode->dwAge == pVol->dwRawWriteAge)
        return;
    pView->pNode->dwAge = pVol->dwRawWriteAge;
    GiveUpFrom(pView, 0);
}

bool _getDECNodeAndEntryCount(QFatNode* pDir, DecView* pView)
{
    if (pDir->stAddon.dwFlag & ADDON_NODE_UDEC) {
        *pView = UserView(pDir);
    } else {
        if (!gGDEC.bUseGDEC)
            return false;
        DECRef found = kNoRef;
        for (DECRef r = gGDEC.stHeadDECNode.wNext; r != kNoRef && found == kNoRef; r = NodeLinks(r)->wNext)
            if (NodeAt(r)->dwCluster == pDir->dwCluster && NodeAt(r)->dwVolStamp == pDir->pVol->dwTimeStamp)
                found = r;
        if (found == kNoRef)
            return false;
        ListUnlink(&gGDEC.stHeadDECNode, found, NodeLinks(found), NodeLinks);
        PushFront(found);
        pDir->stAddon.dwFlag |= ADDON_NODE_GDEC;
        *pView = GlobalView(NodeAt(found));
    }
    ForgetIfStale(pView, pDir->pVol);
    return true;
}

void DropVolume(uint32_t dwStamp)
{
    if (!gGDEC.bUseGDEC)
        return;
    DECRef r = gGDEC.stHeadDECNode.wNext;
    while (r != kNoRef) {
        DECRef next = NodeLinks(r)->wNext;
        if (NodeAt(r)->dwVolStamp == dwStamp)
            _gdec_resetGDECNode(NodeAt(r));
        r = next;
    }
}

// ---- Summaries ---------------------------------------------------------------------------

// The characters before the last dot; the whole name when it has none, starts with its only
// dot, or has only dots before the last one. Trailing dots do not count where the volume
// keeps them in names.
int32_t _getNamePartLen(const wchar16* psName, int32_t dwLen, bool bOSChars)
{
    int32_t end = dwLen;
    while (bOSChars && end > 0 && psName[end - 1] == '.')
        --end;
    int32_t dot = -1;
    for (int32_t i = end - 1; i >= 0 && dot < 0; --i)
        if (psName[i] == '.')
            dot = i;
    if (dot <= 0)
        return dwLen;
    bool bAllDots = true;
    for (int32_t i = 0; i < dot && bAllDots; ++i)
        bAllDots = psName[i] == '.';
    return bAllDots ? dwLen : dot;
}

int32_t _getSfnNameSize(const uint8_t* psName11, bool bLfnOnly)
{
    if (bLfnOnly)
        return FAT_SFN_NAME_PART_LEN;
    int32_t n = 0;
    while (n < FAT_SFN_NAME_PART_LEN && psName11[n] != ' ')
        ++n;
    return n;
}

// The keys of a name (upper-cased already on a volume that ignores case): its characters,
// its length, and the bytes of its short name.
DECEntry MakeSummary(const QFatVol* pVol, const wchar16* psName, int32_t dwLen, const uint8_t* psShort11, bool bLfn,
                     uint32_t dwTail, uint16_t wIndex, bool bLabel)
{
    auto key = [&](int32_t i) -> uint16_t { return i < 0 ? 0 : psName[i]; };
    DECEntry e{};
    int32_t part = _getNamePartLen(psName, dwLen, (pVol->dwFlag & VOL_OS_SPECIFIC_CHAR) != 0);
    e.wLfnFirstChar = key(0);
    e.wLfnLastChar = key(part - 1);
    e.wLfn2ndLastChar = part > 1 ? key(part - 2) : 0;
    bool bLfnOnly = (pVol->dwFlag & VOL_LFN_ONLY) != 0;
    if (bLabel) {
        e.bSfnFirstChar = e.bSfnLastChar = 0xFF;
    } else if (!bLfnOnly) {
        int32_t base = _getSfnNameSize(psShort11, false);
        e.bSfnFirstChar = psShort11[0];
        e.bSfnLastChar = base > 0 ? psShort11[base - 1] : 0;
        e.bSfn2ndLastChar = base > 1 ? psShort11[base - 2] : 0;
        e.bFirstExtention = psShort11[FAT_SFN_NAME_PART_LEN];
    }
    e.wEntryIndex = wIndex;
    e.dwNameLength2NT = (static_cast<uint32_t>(dwLen) << 24) | (bLfn ? _MASK_NAME_TYPE : 0) |
                        (bLfnOnly ? 0 : dwTail & _MASK_NUMERIC_TAIL);
    return e;
}

// Whether a summary may be the name sought: the same long-name keys, or the same short name.
bool IsCandidate(const DECEntry& e, const DECEntry& keys, bool bLfnOnly)
{
    if (_DECE_IS_VOLUME_NAME(e))
        return false;
    bool bLong = (e.dwNameLength2NT & _MASK_NAME_LENGTH) == (keys.dwNameLength2NT & _MASK_NAME_LENGTH) &&
                 e.wLfnFirstChar == keys.wLfnFirstChar && e.wLfnLastChar == keys.wLfnLastChar &&
                 e.wLfn2ndLastChar == keys.wLfn2ndLastChar;
    bool bShort = !bLfnOnly && e.bSfnFirstChar == keys.bSfnFirstChar && e.bSfnLastChar == keys.bSfnLastChar &&
                  e.bSfn2ndLastChar == keys.bSfn2ndLastChar && e.bFirstExtention == keys.bFirstExtention;
    return bLong || bShort;
}

// The summary of a set read from the directory.
QFatErr SummaryOfSet(QFatVol* pVol, const FatGetNodeDe& nde, wchar16* psScratch, DECEntry* pOut)
{
    const FatDeSFN* pS = &nde.pDE[nde.dwEntryCount - 1];
    bool bLabel = nde.dwEntryCount == 1 && (pS->bAttr & QFAT_ATTR_MASK) == QFAT_ATTR_VOLUME;
    int32_t len = 0;
    QFatErr r =
        QFATFS_GenNameFromDirEntry(&pVol->stVolInfo, nde.pDE, nde.dwEntryCount, psScratch, &len, FAT_GEN_NAME_LFN);
    if (r < 0)
        return r;
    psScratch[len] = 0;
    if (!(pVol->dwFlag & VOL_CASE_SENSITIVE))
        qfat_common_towupper_str(psScratch, psScratch);
    int32_t tail = QFATFS_GetNumericTail(pS);
    *pOut =
        MakeSummary(pVol, psScratch, len, pS->sName, nde.dwEntryCount > 1, tail > 0 ? static_cast<uint32_t>(tail) : 0,
                    static_cast<uint16_t>(nde.dwDeStartOffset / FAT_DE_SIZE), bLabel);
    return QFAT_OK;
}

// The cache gives up every summary from position k on: it then covers the directory up to
// the set the first of them stood for (or an earlier offset), and reads on from there.
void GiveUpFrom(DecView* pView, int32_t k, uint32_t dwReadOnAtMost)
{
    DECNode* n = pView->pNode;
    if (k < n->wValidEntryCount)
        n->dwReadOn = static_cast<uint32_t>(EntryAt(*pView, k)->wEntryIndex) * FAT_DE_SIZE;
    if (n->dwReadOn > dwReadOnAtMost)
        n->dwReadOn = dwReadOnAtMost;
    for (int32_t i = k; i < n->wValidEntryCount; ++i)
        std::memset(EntryAt(*pView, i), 0xFF, kEntrySize);
    n->wValidEntryCount = static_cast<uint16_t>(k < n->wValidEntryCount ? k : n->wValidEntryCount);
    if (!pView->bUser)
        ShrinkGlobal(*pView);
    Settle(*pView);
}

// Room for one more summary: a new block, or for a global cache without one, its last
// summary given up (the cache then covers less). False when there is none.
bool MakeRoom(DecView* pView, bool bAppending)
{
    if (pView->pNode->wValidEntryCount < Capacity(*pView))
        return true;
    if (!pView->bUser && _gdec_expandGDECNode(&pView->pNode))
        return true;
    if (pView->bUser || bAppending)
        return false;
    GiveUpFrom(pView, pView->pNode->wValidEntryCount - 1);
    return true;
}

// Puts a summary at its place by entry index; dwEnd is the offset of its set's last entry.
QFatErr _insertEntry(DecView* pView, const DECEntry& e, uint32_t dwEnd)
{
    int32_t count = pView->pNode->wValidEntryCount;
    int32_t at = count;
    while (at > 0 && EntryAt(*pView, at - 1)->wEntryIndex > e.wEntryIndex)
        --at;
    if (!MakeRoom(pView, at == count))
        return QFAT_ENOSPC;
    count = pView->pNode->wValidEntryCount;
    if (at > count)
        at = count;
    for (int32_t k = count; k > at; --k)
        *EntryAt(*pView, k) = *EntryAt(*pView, k - 1);
    *EntryAt(*pView, at) = e;
    if (at == count)
        pView->pNode->dwReadOn = dwEnd + FAT_DE_SIZE;
    ++pView->pNode->wValidEntryCount;
    Settle(*pView);
    return QFAT_OK;
}

// The position of the summary of the set that starts at wIndex, or -1.
int32_t FindSummary(const DecView& v, uint16_t wIndex)
{
    for (int32_t k = 0; k < v.pNode->wValidEntryCount; ++k)
        if (EntryAt(v, k)->wEntryIndex == wIndex)
            return k;
    return -1;
}

uint16_t FirstUserIndex(const QFatNode* pDir) { return (pDir->dwFlag & NODE_ROOT_DIR) ? 0 : 2; }

// Where the directory has to be read on from: the entry after the last summary's set.
uint32_t ReadOnFrom(const DecView& v, const QFatNode* pDir)
{
    return v.pNode->wValidEntryCount == 0 ? FirstUserIndex(pDir) * FAT_DE_SIZE : v.pNode->dwReadOn;
}

// Reads the set that starts at an offset and holds the name, the directory layer's way.
QFatErr SetAt(QFatNode* pDir, uint32_t dwOffset, const FatGetNodeDe& sought, FatGetNodeDe* pOut, ComCxt* pCxt)
{
    FatGetNodeDe nde = sought;
    nde.dwCluster = pDir->dwCluster;
    nde.dwOffset = dwOffset;
    nde.dwClusterOfOffset = 0;
    nde.bExactOffset = true;
    nde.stWalk = FatChainWalk{};
    QFatErr r = qfat_dir_getDirEntry(pDir->pVol, pDir, &nde, true, true, pCxt);
    if (r >= 0)
        *pOut = nde;
    return r;
}

bool Found(QFatErr r) { return r >= 0; }

// Where a set read during a lookup lies, and how many entries it has: what the lookup hands
// back (its entries are in the buffer both records share).
void CopyFound(const FatGetNodeDe& read, FatGetNodeDe* pOut)
{
    pOut->dwDeStartCluster = read.dwDeStartCluster;
    pOut->dwDeStartOffset = read.dwDeStartOffset;
    pOut->dwDeEndCluster = read.dwDeEndCluster;
    pOut->dwDeEndOffset = read.dwDeEndOffset;
    pOut->dwDeSfnCluster = read.dwDeSfnCluster;
    pOut->dwDeSfnOffset = read.dwDeSfnOffset;
    pOut->dwEntryCount = read.dwEntryCount;
    pOut->dwTotalEntryCount = read.dwTotalEntryCount;
}
bool NotHere(QFatErr r) { return r == QFAT_ENOENT || r == QFAT_EEOF; }

// Reads the directory from where its summaries end, summarising each set, until the name
// is found (QFAT_DONE, the set in pNodeDE) or the directory ends (QFAT_ENOENT).
QFatErr ReadOn(QFatNode* pParent, QFatNode* pChild, DecView* pView, const DECEntry& keys, FatGetNodeDe* pNodeDE,
               ComCxt* pCxt)
{
    QFatVol* pVol = pParent->pVol;
    const bool bLfnOnly = (pVol->dwFlag & VOL_LFN_ONLY) != 0;
    FatGetNodeDe nde{};
    nde.dwCluster = pParent->dwCluster;
    nde.dwOffset = ReadOnFrom(*pView, pParent);
    nde.pDE = pNodeDE->pDE;
    LocalBuffer scratch((FAT_NAME_MAX_LENGTH + 1) * sizeof(wchar16), pCxt);
    if (!scratch.Ok())
        return QFAT_ENOMEM;
    bool bCaching = true;
    for (;;) {
        QFatErr r = qfat_dir_getDirEntry(pVol, pParent, &nde, false, true, pCxt);
        if (r == QFAT_EEOF)
            return qfat_dir_finishScan(pVol, &nde, QFAT_ENOENT, pCxt);
        if (r < 0)
            return r == QFAT_EXDE ? QFAT_EFAT : r;
        DECEntry e{};
        r = SummaryOfSet(pVol, nde, scratch.As<wchar16>(), &e);
        if (r < 0)
            return r;
        // A full cache leaves the rest of the directory to be read without it.
        if (bCaching)
            bCaching = _insertEntry(pView, e, nde.dwDeEndOffset) >= 0;
        if (IsCandidate(e, keys, bLfnOnly) &&
            qfat_node_setHoldsName(pChild, nde, pNodeDE->psName, scratch.As<wchar16>())) {
            QFatErr w = qfat_dir_finishScan(pVol, &nde, QFAT_OK, pCxt);
            if (w < 0)
                return w;
            FatGetNodeDe found = *pNodeDE;
            CopyFound(nde, &found);
            *pNodeDE = found;
            return QFAT_DONE;
        }
        nde.dwOffset = nde.dwDeEndOffset + FAT_DE_SIZE;
        nde.dwClusterOfOffset = 0;
    }
}

}  // namespace

QFatErr qfat_dec_init()
{
    qfat_dec_terminate();
    gGDEC.pBuffer = new (std::nothrow) uint8_t[QFAT_GDEC_MEM_SIZE];
    if (gGDEC.pBuffer == nullptr)
        return QFAT_ENOMEM;
    std::memset(gGDEC.pBuffer, 0xFF, QFAT_GDEC_MEM_SIZE);
    gGDEC.stHeadDECNode = {kNoRef, kNoRef};
    gGDEC.pLastBase = 0;
    gGDEC.pFirstExtend = QFAT_GDEC_MEM_SIZE;
    gGDEC.dwDECNodeCount = 0;
    gGDEC.bUseGDEC = true;
    return QFAT_OK;
}

QFatErr qfat_dec_terminate()
{
    delete[] gGDEC.pBuffer;
    gGDEC = _GlobalDEC{};
    return QFAT_OK;
}

QFatErr qfat_dec_mount(QFatVol* pVol)
{
    DropVolume(pVol->dwTimeStamp);
    return QFAT_OK;
}
QFatErr qfat_dec_umount(QFatVol* pVol)
{
    DropVolume(pVol->dwTimeStamp);
    return QFAT_OK;
}

void qfat_dec_initNode(QFatNode* pNode)
{
    pNode->stAddon.pUDEC = nullptr;
    pNode->stAddon.dwFlag &= ~ADDON_NODE_DEC_MASK;
}

QFatErr qfat_dec_deallocateGDEC(QFatNode* pNode)
{
    if (!gGDEC.bUseGDEC || (pNode->stAddon.dwFlag & ADDON_NODE_UDEC))
        return QFAT_OK;
    for (DECRef r = gGDEC.stHeadDECNode.wNext; r != kNoRef; r = NodeLinks(r)->wNext) {
        if (NodeAt(r)->dwCluster == pNode->dwCluster && NodeAt(r)->dwVolStamp == pNode->pVol->dwTimeStamp) {
            _gdec_resetGDECNode(NodeAt(r));
            break;
        }
    }
    pNode->stAddon.dwFlag &= ~ADDON_NODE_GDEC;
    return QFAT_OK;
}

QFatErr qfat_dec_setUDEC(QFatNode* pNode, const QFatDirEntryCacheInfo* pInfo)
{
    if (pInfo->pBuff == nullptr || pInfo->dwSize < _SIZE_MIN_UDEC || !NodeIsDir(pNode) ||
        (pNode->stAddon.dwFlag & ADDON_NODE_UDEC))
        return QFAT_EINVALID;
    qfat_dec_deallocateGDEC(pNode);
    auto* raw = static_cast<uint8_t*>(pInfo->pBuff);
    uint32_t pad = static_cast<uint32_t>((4 - reinterpret_cast<uintptr_t>(raw) % 4) % 4);
    uint32_t usable = pInfo->dwSize - pad;
    uint32_t count = ((usable - kUserHead) / kEntrySize) & ~1u;
    uint8_t* start = raw + pad;
    std::memset(start, 0xFF, usable);
    UserDEC* u = Lay<UserDEC>(start);
    *u = UserDEC{pad, pInfo->dwSize, count, static_cast<uint32_t>(sizeof(UserDEC))};
    DECNode* n = Lay<DECNode>(start + u->pDECNode);
    InitNode(n, pNode->dwCluster, pNode->pVol->dwTimeStamp, pNode->pVol->dwRawWriteAge,
             static_cast<DECRef>(sizeof(UserDEC) + kNodeSize));
    InitBlock(start + sizeof(UserDEC) + kNodeSize, static_cast<DECRef>(u->pDECNode), static_cast<int32_t>(count));
    pNode->stAddon.pUDEC = start;
    pNode->stAddon.dwFlag |= ADDON_NODE_UDEC;
    return QFAT_OK;
}

QFatErr qfat_dec_releaseUDEC(QFatNode* pNode)
{
    if (!(pNode->stAddon.dwFlag & ADDON_NODE_UDEC))
        return QFAT_EINVALID;
    pNode->stAddon.pUDEC = nullptr;
    pNode->stAddon.dwFlag &= ~ADDON_NODE_UDEC;
    return QFAT_OK;
}

QFatErr qfat_dec_getUDECInfo(QFatNode* pNode, QFatDirEntryCacheInfo* pInfo)
{
    if (!(pNode->stAddon.dwFlag & ADDON_NODE_UDEC))
        return QFAT_EINVALID;
    const auto* u = reinterpret_cast<const UserDEC*>(UserStart(pNode));
    pInfo->pBuff = UserStart(pNode) - u->pBuff;
    pInfo->dwSize = u->dwSize;
    return QFAT_OK;
}

int32_t qfat_dec_summaryCount(const QFatNode* pNode)
{
    DecView v{};
    return _getDECNodeAndEntryCount(const_cast<QFatNode*>(pNode), &v) ? v.pNode->wValidEntryCount : -1;
}

QFatErr qfat_dec_lookup(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, int32_t dwNameLen, uint32_t dwFlag,
                        FatGetNodeDe* pNodeDE, ComCxt* pCxt)
{
    // Lookups that look for room, and those from an offset, are the directory layer's.
    if ((dwFlag & (QFAT_LOOKUP_FOR_CREATE | QFAT_LOOKUP_FOR_RENAME | QFAT_LOOKUP_FREE_DE)) || pNodeDE->dwOffset != 0)
        return QFAT_OK;
    QFatVol* pVol = pParent->pVol;
    DecView v{};
    if (!_getDECNodeAndEntryCount(pParent, &v)) {
        DECNode* n = _gdec_allocateGDEC(pParent->dwCluster, pVol);
        if (n == nullptr)
            return QFAT_OK;
        pParent->stAddon.dwFlag |= ADDON_NODE_GDEC;
        v = GlobalView(n);
    }
    const bool bLfnOnly = (pVol->dwFlag & VOL_LFN_ONLY) != 0;
    const DECEntry keys = MakeSummary(pVol, psName, dwNameLen, pChild->stDE.sName, true, 0, 0, false);
    // The summaries first: only candidates are read, each at its own offset.
    for (int32_t k = 0; k < v.pNode->wValidEntryCount; ++k) {
        const DECEntry e = *EntryAt(v, k);
        if (!IsCandidate(e, keys, bLfnOnly))
            continue;
        QFatErr r = SetAt(pParent, static_cast<uint32_t>(e.wEntryIndex) * FAT_DE_SIZE, *pNodeDE, pNodeDE, pCxt);
        if (Found(r))
            return QFAT_DONE;
        if (r == QFAT_EXDE)
            return QFAT_EFAT;
        if (!NotHere(r))
            return r;
    }
    // Then what the summaries do not cover yet, read once, summarised and appended. The walk
    // goes on to the chain's end even after a match, so that a looping chain is refused;
    // a read that fails keeps none of the summaries it took.
    const int32_t dwHad = v.pNode->wValidEntryCount;
    QFatErr r = ReadOn(pParent, pChild, &v, keys, pNodeDE, pCxt);
    if (r < 0 && r != QFAT_ENOENT)
        GiveUpFrom(&v, dwHad);
    return r;
}

QFatErr qfat_dec_insertEntry(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, ComCxt* pCxt)
{
    DecView v{};
    if (!_getDECNodeAndEntryCount(pParent, &v))
        return QFAT_OK;
    const NodeDeInfo& d = pChild->stDeInfo;
    auto wIndex = static_cast<uint16_t>(d.dwDeStartOffset / FAT_DE_SIZE);
    // A set past the entry where the covered part ends would leave the sets between them
    // uncovered: the cache reads it when a lookup gets there.
    if (d.dwDeStartOffset > ReadOnFrom(v, pParent))
        return QFAT_OK;
    int32_t len = pChild->wNameLen;
    LocalBuffer name((FAT_NAME_MAX_LENGTH + 1) * sizeof(wchar16), pCxt);
    QFatErr r = QFAT_ENOMEM;
    if (name.Ok()) {
        wchar16* p = name.As<wchar16>();
        std::memcpy(p, psName, static_cast<uint32_t>(len) * sizeof(wchar16));
        p[len] = 0;
        if (!(pParent->pVol->dwFlag & VOL_CASE_SENSITIVE))
            qfat_common_towupper_str(p, p);
        int32_t tail = QFATFS_GetNumericTail(&pChild->stDE);
        DECEntry e = MakeSummary(pParent->pVol, p, len, pChild->stDE.sName, !(pChild->dwFlag & NODE_NAME_SFN),
                                 tail > 0 ? static_cast<uint32_t>(tail) : 0, wIndex, false);
        r = _insertEntry(&v, e, d.dwDeEndOffset);
    }
    if (r < 0)
        qfat_dec_forgetFrom(pParent, d.dwDeStartOffset);
    return QFAT_OK;
}

QFatErr qfat_dec_forgetFrom(QFatNode* pParent, uint32_t dwOffset)
{
    DecView v{};
    if (!_getDECNodeAndEntryCount(pParent, &v))
        return QFAT_OK;
    int32_t k = 0;
    while (k < v.pNode->wValidEntryCount && EntryAt(v, k)->wEntryIndex * FAT_DE_SIZE < dwOffset)
        ++k;
    GiveUpFrom(&v, k, dwOffset);
    return QFAT_OK;
}

QFatErr qfat_dec_removeEntry(QFatNode* pParent, QFatNode* pChild)
{
    if (NodeIsDir(pChild) && pChild->dwCluster >= 2)
        qfat_dec_deallocateGDEC(pChild);
    DecView v{};
    if (!_getDECNodeAndEntryCount(pParent, &v))
        return QFAT_OK;
    int32_t k = FindSummary(v, static_cast<uint16_t>(pChild->stDeInfo.dwDeStartOffset / FAT_DE_SIZE));
    if (k < 0)
        return QFAT_OK;
    int32_t count = v.pNode->wValidEntryCount;
    if (k == count - 1) {
        GiveUpFrom(&v, k);
        return QFAT_OK;
    }
    for (int32_t i = k; i + 1 < count; ++i)
        *EntryAt(v, i) = *EntryAt(v, i + 1);
    std::memset(EntryAt(v, count - 1), 0xFF, kEntrySize);
    --v.pNode->wValidEntryCount;
    if (!v.bUser)
        ShrinkGlobal(v);
    Settle(v);
    return QFAT_OK;
}
