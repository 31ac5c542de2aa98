// The global variable list: where the layer's singletons are registered under fixed ids, so
// that every component finds the same instance. Ids 0 to 113 sit in a table, later ids in a tree.
#pragma once

#include <cstdint>

#include "common/tqVoidBTree.h"

using tqResult = uint32_t;

// The ids in use.
enum EPAL_IGVID : int32_t {
    kGlVarSingletonList = 9,
    kGlVarTrace = 10,
    kGlVarSkinManager = 11,
    kGlVarShell = 12,
    kGlVarNetworkManager = 13,
    kGlVarLanguage = 14,
    kGlVarFontManager = 19,
    kGlVarEIFManager = 20,
    kGlVarConfiguration = 23,
    kGlVarMemPool = 25,
    kGlVarFileManager = 26,
    kGlVarMedia = 27,
    kGlVarAutoFill = 28,
    kGlVarProfile = 29,
    kGlVarGraphicsFactory = 105,
    kGlVarTextRenderer = 106,
    kGlVarFontEngineRegistry = 115,
    kGlVarKDWHandle = 116,
};

class palCGlItem : public tqVoidBTreeItem {
public:
    palCGlItem(int32_t itemId, void* itemValue) : id(itemId), value(itemValue) {}
    int Compare(const void* key) const override;

    int32_t id;
    void* value;
};

class palCGlVarList {
public:
    static constexpr int32_t kTableIds = 114;

    // The list in the share object record's middleware global object; null without a record.
    static palCGlVarList* Instance();

    tqResult RegisterVar(int32_t id, void* value);
    tqResult GetVar(int32_t id, void** value) const;
    tqResult UnRegisterVar(int32_t id);
    tqResult DeleteAllVar();

private:
    void* table_[kTableIds] = {};
    tqVoidBTree tree_;
};

extern "C" {
tqResult palIGlVarMgr_RegisterVar(int32_t id, void* value);
tqResult palIGlVarMgr_GetVar(int32_t id, void** value);
tqResult palIGlVarMgr_UnRegisterVar(int32_t id);
tqResult palIGlVarMgr_DeleteAllVar();
}
