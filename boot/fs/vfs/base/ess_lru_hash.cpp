#include "fs/ess_containers.h"

namespace {
EssLruEntry* LruOf(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, EssLruEntry, stDListLru); }
EssHashEntry* HashOf(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, EssHashEntry, stDListHash); }
constexpr int32_t kInvalid = -2;
}  // namespace

int32_t EssLru_Init(EssLru* pLru)
{
    if (pLru == nullptr)
        return kInvalid;
    ESS_DLIST_INIT(&pLru->stDListLru);
    return 0;
}

EssLruEntry* EssLru_Lookup(EssLru* pLru, void* pTarget, EssCmpFunc pfCmp)
{
    for (EssDList* p = pLru->stDListLru.pNext; p != &pLru->stDListLru; p = p->pNext) {
        if (!pfCmp(pTarget, LruOf(p)))
            continue;
        ESS_DLIST_MOVE_HEAD(&pLru->stDListLru, p);
        return LruOf(p);
    }
    return nullptr;
}

EssLruEntry* EssLru_GetHead(EssLru* pLru)
{
    return ESS_DLIST_IS_EMPTY(&pLru->stDListLru) ? nullptr : LruOf(pLru->stDListLru.pNext);
}

EssLruEntry* EssLru_GetTail(EssLru* pLru)
{
    return ESS_DLIST_IS_EMPTY(&pLru->stDListLru) ? nullptr : LruOf(pLru->stDListLru.pPrev);
}

void EssLru_MoveToHead(EssLru* pLru, EssLruEntry* pEntry)
{
    ESS_DLIST_MOVE_HEAD(&pLru->stDListLru, &pEntry->stDListLru);
}
void EssLru_RemoveInit(EssLruEntry* pEntry) { ESS_DLIST_DEL_INIT(&pEntry->stDListLru); }

int32_t EssHash_Init(EssHash* pHash, EssDList* pHashTable, int32_t dwBucketCount)
{
    if (pHash == nullptr || pHashTable == nullptr || dwBucketCount <= 0)
        return kInvalid;
    pHash->pHashTable = pHashTable;
    pHash->dwBucketMax = static_cast<uint32_t>(dwBucketCount) - 1;
    for (int32_t i = 0; i < dwBucketCount; ++i)
        ESS_DLIST_INIT(&pHashTable[i]);
    ESS_DLIST_INIT(&pHash->stDListFree);
    return 0;
}

void EssHash_Add(EssHash* pHash, uint32_t dwHashVal, EssHashEntry* pEntry)
{
    ESS_DLIST_ADD_HEAD(&pHash->pHashTable[dwHashVal], &pEntry->stDListHash);
}

// The entry's own links are left as they were.
void EssHash_Remove(EssHashEntry* pEntry) { ESS_DLIST_DEL(pEntry->stDListHash.pPrev, pEntry->stDListHash.pNext); }

void EssHash_MoveToHead(EssHash* pHash, uint32_t dwHashVal, EssHashEntry* pEntry)
{
    ESS_DLIST_MOVE_HEAD(&pHash->pHashTable[dwHashVal], &pEntry->stDListHash);
}

EssHashEntry* EssHash_Lookup(EssHash* pHash, uint32_t dwHashVal, void* pTarget, EssCmpFunc pfCmp)
{
    EssDList* bucket = &pHash->pHashTable[dwHashVal];
    for (EssDList* p = bucket->pNext; p != bucket; p = p->pNext) {
        if (!pfCmp(pTarget, HashOf(p)))
            continue;
        ESS_DLIST_MOVE_HEAD(bucket, p);
        return HashOf(p);
    }
    return nullptr;
}

void EssHash_AddToFree(EssHash* pHash, EssHashEntry* pEntry)
{
    ESS_DLIST_ADD_HEAD(&pHash->stDListFree, &pEntry->stDListHash);
}
void EssHash_MoveToFree(EssHash* pHash, EssHashEntry* pEntry)
{
    ESS_DLIST_MOVE_HEAD(&pHash->stDListFree, &pEntry->stDListHash);
}

EssHashEntry* EssHash_GetFree(EssHash* pHash)
{
    return ESS_DLIST_IS_EMPTY(&pHash->stDListFree) ? nullptr : HashOf(pHash->stDListFree.pPrev);
}
