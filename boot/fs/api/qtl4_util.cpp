// The per-task store of last error numbers: 8 tasks; when all are taken, the task whose
// number was set least recently loses its entry.
#include "fs/ess_dlist.h"
#include "fs/rz_misc.h"
#include "qtl4_api_internal.h"

namespace {
struct qtl4TNode {
    EssDList link;
    uint32_t key;   // task id
    int32_t value;  // last error number
};

struct qtl4Table {
    int32_t isInit;
    EssDList free, used;  // used: most recently set first
    int32_t (*cmp)(uint32_t, uint32_t);
    qtl4TNode* pNode;
};

struct t_info_threadNode {
    qtl4Table stThreadTable;
    qtl4TNode pThreadNode[QTL4_MAX_THREADS];
};

t_info_threadNode stInfoThreadNode;

qtl4TNode* NodeOf(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, qtl4TNode, link); }
int32_t cmpareUin32(uint32_t a, uint32_t b) { return a == b ? 0 : 1; }

void SetUpOnce()
{
    qtl4Table& t = stInfoThreadNode.stThreadTable;
    if (t.isInit != 0)
        return;
    ESS_DLIST_INIT(&t.free);
    ESS_DLIST_INIT(&t.used);
    t.pNode = stInfoThreadNode.pThreadNode;
    for (qtl4TNode& n : stInfoThreadNode.pThreadNode)
        ESS_DLIST_ADD_TAIL(&t.free, &n.link);
    t.cmp = cmpareUin32;
    t.isInit = 1;
}

qtl4TNode* FindNode(uint32_t key)
{
    qtl4Table& t = stInfoThreadNode.stThreadTable;
    for (EssDList* p = t.used.pNext; p != &t.used; p = p->pNext)
        if (t.cmp(NodeOf(p)->key, key) == 0)
            return NodeOf(p);
    return nullptr;
}

void util_addNodeToThreadTable(uint32_t key, int32_t value)
{
    qtl4Table& t = stInfoThreadNode.stThreadTable;
    qtl4TNode* n = FindNode(key);
    if (n == nullptr) {
        EssDList* victim = ESS_DLIST_IS_EMPTY(&t.free) ? ESS_DLIST_GET_TAIL(&t.used) : ESS_DLIST_GET_TAIL(&t.free);
        n = NodeOf(victim);
        n->key = key;
    }
    n->value = value;
    ESS_DLIST_MOVE_HEAD(&t.used, &n->link);
}
}  // namespace

t_int32 qtl4_util_init()
{
    stInfoThreadNode = t_info_threadNode{};
    return 0;
}

t_int32 qtl4_util_reset() { return 0; }

t_int32 qtl4_util_set_errno(t_int32 dwErrno)
{
    SetUpOnce();
    util_addNodeToThreadTable(RtlGetCurrentTaskId(), dwErrno);
    return 0;
}

t_int32 qtl4_util_get_errno()
{
    SetUpOnce();
    qtl4TNode* n = FindNode(RtlGetCurrentTaskId());
    return n != nullptr ? n->value : 0;
}

t_boolean qtl4_util_isValid() { return true; }
