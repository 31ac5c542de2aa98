// Path resolution: the path cache of recently used names, the walk from a base directory
// through native lookups and symbolic links, and the reserved device names.
#pragma once

#include <cstdint>

#include "fs/rz_nativefs.h"

constexpr uint32_t PCACHE_ENTRY_COUNT = 128;
constexpr uint32_t PCACHE_HASH_COUNT = PCACHE_ENTRY_COUNT / 4;
constexpr uint32_t PCACHE_NAME_LENGTH = 64;
constexpr uint32_t RESERVED_NAME_COUNT = 22;
constexpr uint32_t RESERVED_NAME_LENGTH = 5;

FERROR PchInitialize();
FERROR PchUninitialize();
VNODE* PchLookup(VNODE* pParent, const wchar16* pwsName, uint32_t cchName);
void PchAddNode(VNODE* pParent, const wchar16* pwsName, uint32_t cchName, VNODE* pVnode);
void PchInvalidateNode(VNODE* pVnode);

void UtiReservedName(const wchar16 (*pSet)[RESERVED_NAME_LENGTH]);
uint32_t UtlIsReservedName(const wchar16* pwsName, uint32_t cchName);

FERROR PathLookupChild(VNODE* pDir, const wchar16* pwsName, uint32_t cchName, LOOKUP_FLAG dwFlag, bool bLast,
                       VNODE** ppVnode);
FERROR PathResolveLink(VNODE* pVnode, uint32_t* pdwNested, const wchar16* pwszRest, wchar16* pwszResolved);
FERROR PathOpenParent(const wchar16* pwszPath, VNODE* pBase, uint32_t* pdwNested, const wchar16** ppwsLast,
                      uint32_t* pcchLast, VNODE** ppParent, VNODE** ppGrandParent, VNODE* pExclude);
FERROR PathOpenName(const wchar16* pwszPath, VOLUME_CONTROL_BLOCK* pVcb, VNODE* pBase, VNODE** ppVnode,
                    bool bLinkItself);
