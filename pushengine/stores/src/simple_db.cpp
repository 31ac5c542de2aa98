#include "yx/stores/simple_db.h"

YxSimpleDb::YxSimpleDb() = default;
YxSimpleDb::~YxSimpleDb() { delete ownedSchemaDb_; }

YxResult YxSimpleDb::open(const YxString&, bool, int64_t, YxSimpleDb** database)
{
    *database = nullptr;
    return yx::kUnsupported;
}
bool YxSimpleDb::exists(const YxString& path) { return YxSchemaDb::exists(path); }
YxResult YxSimpleDb::dlete(const YxString& path) { return YxSchemaDb::dlete(path); }
const char* YxSimpleDb::getColumnTypeString(uint8_t) { return "BLOB"; }
YxResult YxSimpleDb::initialize(const YxString&, int64_t, YxSchemaDb*) { return yx::kUnsupported; }
YxResult YxSimpleDb::reloadIndexInfo() { return yx::kUnsupported; }
bool YxSimpleDb::addIndex(const YxKeyPath&, YxObjectType) { return false; }
bool YxSimpleDb::hasIndex(const YxKeyPath&) const { return false; }
bool YxSimpleDb::addRecord(int64_t&, const YxObject&) { return false; }
bool YxSimpleDb::updateRecord(int64_t, const YxObject&) { return false; }
YxObject YxSimpleDb::getRecord(int64_t, const YxObject&) { return YxObject(); }
bool YxSimpleDb::removeRecord(int64_t) { return false; }
bool YxSimpleDb::removeRecords(const YxObjectList&) { return false; }
bool YxSimpleDb::removeRecords(const YxCondition*) { return false; }
bool YxSimpleDb::hasRecord(int64_t) { return false; }
int32_t YxSimpleDb::numRecords() { return 0; }
bool YxSimpleDb::clear() { return false; }
YxResult YxSimpleDb::query(const YxKeyPathList&, YxObjectList&, YxObjectList*, const YxKeyPath&, bool, bool,
                           YxObjectTestExpression*)
{
    return yx::kUnsupported;
}
YxResult YxSimpleDb::query(YxObjectList&, uint32_t, bool, const YxCondition*) { return yx::kUnsupported; }
YxResult yxBindByType(YxSchemaDbStmt&, int32_t, const YxObject&) { return yx::kUnsupported; }
YxResult YxSchemaDbCursor::getAtByType(int32_t, YxObjectType, YxObject&) { return yx::kUnsupported; }
