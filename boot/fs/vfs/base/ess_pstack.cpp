#include "base/debug.h"
#include "base/spin.h"
#include "fs/ess_containers.h"

namespace {
constexpr int32_t kMisaligned = -1, kTooSmall = -2;
uint32_t gdwPStackAlignBits = 2;

EssPStack* StackOf(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, EssPStack, stList); }

uint32_t WordsFor(uint32_t dwSize) { return (dwSize + ESS_PSTACK_ALIGN_MASK) >> gdwPStackAlignBits; }

// Kept in ascending order of capacity: before the first stack that is not smaller.
void InsertByCapacity(EssPStackMain* pPM, EssPStack* ps)
{
    EssDList* p = pPM->stListFree.pNext;
    while (p != &pPM->stListFree && StackOf(p)->dwMaxDepth < ps->dwMaxDepth)
        p = p->pNext;
    ESS_DLIST_ADD(p->pPrev, p, &ps->stList);
}

EssPStack* StackOrDefault(EssPStackMain* pPM, EssPStack* ps) { return ps != nullptr ? ps : pPM->pDefaultPStack; }
}  // namespace

int32_t EssPStack_Init()
{
    gdwPStackAlignBits = 2;  // log2 of ESS_PSTACK_ALIGN_BYTE
    return 0;
}

int32_t EssPStack_InitMain(EssPStackMain* pPM)
{
    ESS_DLIST_INIT(&pPM->stListFree);
    ESS_DLIST_INIT(&pPM->stListBusy);
    pPM->pDefaultPStack = nullptr;
    return 0;
}

int32_t ESSPStack_initPStack(EssPStack** ppPS, void* pBuff, uint32_t dwSize)
{
    if ((reinterpret_cast<uintptr_t>(pBuff) & ESS_PSTACK_ALIGN_MASK) != 0)
        return kMisaligned;
    if (dwSize < ESS_PSTACK_META_SIZE)
        return kTooSmall;
    auto* ps = static_cast<EssPStack*>(pBuff);
    ps->dwMaxDepth = (dwSize - ESS_PSTACK_META_SIZE) >> gdwPStackAlignBits;
    ps->dwDepth = 0;
    ps->pHeapData = static_cast<uint8_t*>(pBuff) + ESS_PSTACK_META_SIZE;
    ESS_DLIST_INIT(&ps->stList);
    *ppPS = ps;
    return 0;
}

int32_t EssPStack_Add(EssPStackMain* pPM, void* pBuff, uint32_t dwSize)
{
    EssPStack* ps = nullptr;
    int32_t err = ESSPStack_initPStack(&ps, pBuff, dwSize);
    if (err != 0)
        return err;
    InsertByCapacity(pPM, ps);
    return 0;
}

int32_t EssPStack_AddDefault(EssPStackMain* pPM, void* pBuff, uint32_t dwSize)
{
    if (pPM->pDefaultPStack != nullptr)
        return kMisaligned;
    return ESSPStack_initPStack(&pPM->pDefaultPStack, pBuff, dwSize);
}

EssPStack* EssPStack_GetDefault(EssPStackMain* pPM) { return pPM->pDefaultPStack; }

int32_t EssPStack_RemoveDefault(EssPStackMain* pPM)
{
    pPM->pDefaultPStack = nullptr;
    return 0;
}

EssPStack* EssPStack_GetFree(EssPStackMain* pPM, uint32_t dwSize)
{
    uint32_t words = dwSize >> gdwPStackAlignBits;
    for (EssDList* p = pPM->stListFree.pNext; p != &pPM->stListFree; p = p->pNext) {
        if (StackOf(p)->dwMaxDepth < words)
            continue;
        ESS_DLIST_DEL_INIT(p);
        return StackOf(p);
    }
    return nullptr;
}

int32_t EssPStack_Release(EssPStackMain* pPM, EssPStack* pPStack)
{
    if (pPStack == nullptr)
        return kTooSmall;
    pPStack->dwDepth = 0;
    ESS_DLIST_DEL_INIT(&pPStack->stList);
    InsertByCapacity(pPM, pPStack);
    return 0;
}

int32_t EssPStack_Remove(EssPStack* pPStack)
{
    if (pPStack->stList.pNext == nullptr || pPStack->stList.pPrev == nullptr)
        return kTooSmall;
    ESS_DLIST_DEL_INIT(&pPStack->stList);
    return 0;
}

void* EssPStack_Alloc(EssPStackMain* pPM, EssPStack* pPStack, uint32_t dwSize)
{
    EssPStack* ps = StackOrDefault(pPM, pPStack);
    uint32_t words = WordsFor(dwSize);
    if (ps == nullptr || words > ps->dwMaxDepth - ps->dwDepth)
        return nullptr;
    void* p = ps->pHeapData + (static_cast<uintptr_t>(ps->dwDepth) << gdwPStackAlignBits);
    ps->dwDepth += words;
    return p;
}

// Only the most recent allocation may be freed, with the size it was taken with; anything
// else would corrupt the stack, so the boot loader stops here.
uint32_t EssPStack_Free(EssPStackMain* pPM, EssPStack* pPStack, void* p, uint32_t dwSize)
{
    EssPStack* ps = StackOrDefault(pPM, pPStack);
    uint32_t words = WordsFor(dwSize);
    bool mostRecent = ps != nullptr && words <= ps->dwDepth &&
                      p == ps->pHeapData + (static_cast<uintptr_t>(ps->dwDepth - words) << gdwPStackAlignBits);
    if (!mostRecent) {
        DbgAssertReport("private-stack free of other than the most recent allocation", __FILE__, __LINE__);
        SpinForever();
    }
    ps->dwDepth -= words;
    return ps->dwDepth;
}
