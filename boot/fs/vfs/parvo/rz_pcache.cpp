#include "fs/rz_misc.h"
#include "fs/rz_pcache.h"

struct PATH_ENTRY {
    wchar16 awsName[PCACHE_NAME_LENGTH + 1];
    uint32_t cchName;
    uint32_t wCheckSum;
    VNODE* pVnode;  // holds one reference
    EssDList dleSiblings;
    EssDList dleHash;
};

namespace {
struct PATH_CACHE {
    EssDList dlHot;  // most recently used at the head
    EssDList dlFree;
    EssDList dlHash[PCACHE_HASH_COUNT];
    PATH_ENTRY stEntry[PCACHE_ENTRY_COUNT];
};

PATH_CACHE g_stPathCache;
bool g_bPchInitialized;

PATH_ENTRY* EntryOfSibling(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, PATH_ENTRY, dleSiblings); }
PATH_ENTRY* EntryOfHash(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, PATH_ENTRY, dleHash); }

// The name as the cache keys it: upper-cased on a case-insensitive volume.
const wchar16* KeyName(VNODE* pParent, const wchar16* pwsName, uint32_t cchName, wchar16* pBuf)
{
    if ((pParent->pVcb->dwFlag & MOUNT_CASE_INSENSITIVE) == 0)
        return pwsName;
    for (uint32_t i = 0; i < cchName; ++i)
        pBuf[i] = RtlGetUpperWideChar(pwsName[i]);
    return pBuf;
}

void ReleaseEntry(PATH_ENTRY* e)
{
    ESS_DLIST_DEL_INIT(&e->dleSiblings);
    ESS_DLIST_DEL_INIT(&e->dleHash);
    VNODE* v = e->pVnode;
    v->pPathEntry = nullptr;
    e->pVnode = nullptr;
    ESS_DLIST_ADD_HEAD(&g_stPathCache.dlFree, &e->dleSiblings);
    VnodeRelease(v);
}
}  // namespace

FERROR PchInitialize()
{
    if (g_bPchInitialized)
        return FERROR_ALREADY_INITIALIZED;
    PATH_CACHE& c = g_stPathCache;
    ESS_DLIST_INIT(&c.dlHot);
    ESS_DLIST_INIT(&c.dlFree);
    for (EssDList& bucket : c.dlHash)
        ESS_DLIST_INIT(&bucket);
    for (PATH_ENTRY& e : c.stEntry) {
        e = PATH_ENTRY{};
        ESS_DLIST_INIT(&e.dleHash);
        ESS_DLIST_ADD_TAIL(&c.dlFree, &e.dleSiblings);
    }
    g_bPchInitialized = true;
    return FERROR_NO_ERROR;
}

FERROR PchUninitialize()
{
    if (!g_bPchInitialized)
        return FERROR_NOT_INITIALIZED;
    while (!ESS_DLIST_IS_EMPTY(&g_stPathCache.dlHot))
        ReleaseEntry(EntryOfSibling(g_stPathCache.dlHot.pNext));
    g_bPchInitialized = false;
    return FERROR_NO_ERROR;
}

VNODE* PchLookup(VNODE* pParent, const wchar16* pwsName, uint32_t cchName)
{
    if (cchName > PCACHE_NAME_LENGTH || cchName == 0 || ESS_DLIST_IS_EMPTY(&g_stPathCache.dlHot))
        return nullptr;
    wchar16 upper[PCACHE_NAME_LENGTH + 1];
    const wchar16* key = KeyName(pParent, pwsName, cchName, upper);
    uint32_t sum = RtlCalculateCrc(key, cchName);
    EssDList* bucket = &g_stPathCache.dlHash[sum & (PCACHE_HASH_COUNT - 1)];
    for (EssDList* p = bucket->pNext; p != bucket; p = p->pNext) {
        PATH_ENTRY* e = EntryOfHash(p);
        VNODE* v = e->pVnode;
        if (e->cchName == cchName && v->llParentVnodeID == pParent->llVnodeID && e->wCheckSum == sum &&
            v->pVcb == pParent->pVcb && e->awsName[cchName - 1] == key[cchName - 1] &&
            RtlWcsNCmp(e->awsName, key, cchName) == 0) {
            ESS_DLIST_MOVE_HEAD(&g_stPathCache.dlHot, &e->dleSiblings);
            RtlAtomicIncrement(&v->cRef);
            return v;
        }
    }
    return nullptr;
}

void PchAddNode(VNODE* pParent, const wchar16* pwsName, uint32_t cchName, VNODE* pVnode)
{
    if (cchName > PCACHE_NAME_LENGTH || cchName == 0 || pVnode->pPathEntry != nullptr)
        return;
    PATH_CACHE& c = g_stPathCache;
    wchar16 upper[PCACHE_NAME_LENGTH + 1];
    const wchar16* key = KeyName(pParent, pwsName, cchName, upper);
    if (ESS_DLIST_IS_EMPTY(&c.dlFree))
        ReleaseEntry(EntryOfSibling(ESS_DLIST_GET_TAIL(&c.dlHot)));
    EssDList* link = c.dlFree.pNext;
    ESS_DLIST_DEL_INIT(link);
    PATH_ENTRY* e = EntryOfSibling(link);
    e->cchName = cchName;
    e->pVnode = pVnode;
    e->wCheckSum = RtlCalculateCrc(key, cchName);
    for (uint32_t i = 0; i < cchName; ++i)
        e->awsName[i] = key[i];
    e->awsName[cchName] = 0;
    RtlAtomicIncrement(&pVnode->cRef);
    pVnode->pPathEntry = e;
    ESS_DLIST_ADD_HEAD(&c.dlHot, &e->dleSiblings);
    ESS_DLIST_ADD_HEAD(&c.dlHash[e->wCheckSum & (PCACHE_HASH_COUNT - 1)], &e->dleHash);
}

void PchInvalidateNode(VNODE* pVnode)
{
    if (pVnode->pPathEntry != nullptr)
        ReleaseEntry(pVnode->pPathEntry);
}
