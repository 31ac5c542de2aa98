// The name search of a node lookup: the short name of the sought name, the plain search
// of a directory, and the full scan of a lookup for create that also finds free room for
// a new entry set and the lowest free numeric tail.
#pragma once

#include "qfat_core.h"

QFatErr qfat_node_lookupName(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, uint32_t dwOffset,
                             uint32_t dwFlag, void* pAddonInfo, ComCxt* pCxt);
// Whether a set read from the directory holds the child's name: its long name equal
// (ignoring case unless the volume keeps it), or, for a name that needs no numeric tail,
// the same short name. psScratch holds a name of 256 units.
bool qfat_node_setHoldsName(QFatNode* pChild, const FatGetNodeDe& nde, const wchar16* psName, wchar16* psScratch);
// The short name with numeric tail dwTail in place of the end of its name part.
void qfat_node_insertNumericTail(const QFatNode* pNode, uint32_t dwTail, uint8_t* psName11);
constexpr uint32_t NODE_NUMERIC_TAIL_MAX = 8191;
