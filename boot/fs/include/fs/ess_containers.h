// Intrusive LRU list, hash table with a free list, and private stacks (LIFO allocators over
// caller-supplied buffers). None allocates and none locks: callers serialise.
#pragma once

#include <cstdint>

#include "fs/ess_dlist.h"

// LRU: the head side is the most recently used end.
struct EssLru {
    EssDList stDListLru;
};
struct EssLruEntry {
    EssDList stDListLru;
};
using EssCmpFunc = bool (*)(void* pTarget, void* pEntry);

int32_t EssLru_Init(EssLru* pLru);
EssLruEntry* EssLru_Lookup(EssLru* pLru, void* pTarget, EssCmpFunc pfCmp);
EssLruEntry* EssLru_GetHead(EssLru* pLru);
EssLruEntry* EssLru_GetTail(EssLru* pLru);
void EssLru_MoveToHead(EssLru* pLru, EssLruEntry* pEntry);
void EssLru_RemoveInit(EssLruEntry* pEntry);
inline void ESS_LRU_INIT_ENTRY(EssLruEntry* e) { ESS_DLIST_INIT(&e->stDListLru); }
inline constexpr auto* ESS_LRU_INIT = &EssLru_Init;
inline constexpr auto* ESS_LRU_LOOKUP = &EssLru_Lookup;
inline constexpr auto* ESS_LRU_MOVE_TO_HEAD = &EssLru_MoveToHead;
inline constexpr auto* ESS_LRU_REMOVE_INIT = &EssLru_RemoveInit;
inline constexpr auto* ESS_LRU_GET_HEAD = &EssLru_GetHead;
inline constexpr auto* ESS_LRU_GET_TAIL = &EssLru_GetTail;
inline void ESS_LRU_ADD_TO_HEAD(EssLru* l, EssLruEntry* e) { ESS_DLIST_ADD_HEAD(&l->stDListLru, &e->stDListLru); }

// Hash: the caller computes the bucket; with a power-of-two bucket count dwBucketMax is the mask.
struct EssHash {
    EssDList* pHashTable;
    uint32_t dwBucketMax;
    EssDList stDListFree;
};
struct EssHashEntry {
    EssDList stDListHash;
};

int32_t EssHash_Init(EssHash* pHash, EssDList* pHashTable, int32_t dwBucketCount);
void EssHash_Add(EssHash* pHash, uint32_t dwHashVal, EssHashEntry* pEntry);
void EssHash_Remove(EssHashEntry* pEntry);
void EssHash_MoveToHead(EssHash* pHash, uint32_t dwHashVal, EssHashEntry* pEntry);
EssHashEntry* EssHash_Lookup(EssHash* pHash, uint32_t dwHashVal, void* pTarget, EssCmpFunc pfCmp);
void EssHash_AddToFree(EssHash* pHash, EssHashEntry* pEntry);
void EssHash_MoveToFree(EssHash* pHash, EssHashEntry* pEntry);
EssHashEntry* EssHash_GetFree(EssHash* pHash);
inline void ESS_HASH_INIT_ENTRY(EssHashEntry* e) { ESS_DLIST_INIT(&e->stDListHash); }
inline constexpr auto* ESS_HASH_INIT = &EssHash_Init;
inline constexpr auto* ESS_HASH_ADD = &EssHash_Add;
inline constexpr auto* ESS_HASH_REMOVE = &EssHash_Remove;
inline constexpr auto* ESS_HASH_MOVE_TO_HEAD = &EssHash_MoveToHead;
inline constexpr auto* ESS_HASH_LOOKUP = &EssHash_Lookup;
inline constexpr auto* ESS_HASH_ADD_TO_FREE = &EssHash_AddToFree;
inline constexpr auto* ESS_HASH_MOVE_TO_FREE = &EssHash_MoveToFree;
inline constexpr auto* ESS_HASH_GET_FREE = &EssHash_GetFree;

// Private stacks: a 20-byte header at the start of the buffer (on the phone), then the data
// in 4-byte words.
struct EssPStack {
    uint32_t dwMaxDepth;  // capacity in words
    uint32_t dwDepth;     // words in use
    uint8_t* pHeapData;
    EssDList stList;
};
struct EssPStackMain {
    EssDList stListFree;  // ascending capacity
    EssDList stListBusy;
    EssPStack* pDefaultPStack;
};
constexpr uint32_t ESS_PSTACK_META_SIZE = sizeof(EssPStack);
constexpr uint32_t ESS_PSTACK_ALIGN_BYTE = 4, ESS_PSTACK_ALIGN_MASK = 3;
constexpr uint32_t ESS_PSTACK_DEFAULT_SIZE = 24 * 1024;

int32_t EssPStack_Init();
int32_t EssPStack_InitMain(EssPStackMain* pPM);
int32_t ESSPStack_initPStack(EssPStack** ppPS, void* pBuff, uint32_t dwSize);
int32_t EssPStack_Add(EssPStackMain* pPM, void* pBuff, uint32_t dwSize);
int32_t EssPStack_AddDefault(EssPStackMain* pPM, void* pBuff, uint32_t dwSize);
EssPStack* EssPStack_GetDefault(EssPStackMain* pPM);
int32_t EssPStack_RemoveDefault(EssPStackMain* pPM);
EssPStack* EssPStack_GetFree(EssPStackMain* pPM, uint32_t dwSize);
int32_t EssPStack_Release(EssPStackMain* pPM, EssPStack* pPStack);
int32_t EssPStack_Remove(EssPStack* pPStack);
void* EssPStack_Alloc(EssPStackMain* pPM, EssPStack* pPStack, uint32_t dwSize);
uint32_t EssPStack_Free(EssPStackMain* pPM, EssPStack* pPStack, void* p, uint32_t dwSize);
