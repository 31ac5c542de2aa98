// Seeded records and seeded condition trees and chains, queried through the object database:
// the ids it returns must be those Python's sqlite3 selects with the same SQL over the same
// file, and those a model of SQL's rules selects over the records themselves
// (judges/sql_query_judge.py). YX_SQL_JUDGE_CASES sets the records, trees and chains of a
// run (300 by default) and YX_SQL_JUDGE_SEED its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "json_text.h"
#include "kwdhost/host.h"
#include "python_judge.h"
#include "store_fixture.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/sql_conditions.h"

namespace simple_db_query_judge_test {

constexpr uint32_t kCount = 0x101C01;
constexpr uint32_t kSize = 0x101C02;
constexpr uint32_t kSubject = 0x101C03;
constexpr uint32_t kRead = 0x101C04;
constexpr uint32_t kFrom = 0x101C05;  // a nested record
constexpr uint32_t kAddress = 0x101C06;
constexpr int64_t kBase = 1000;

struct Field {
    YxKeyPath path;
    YxObjectType type;
};

const std::vector<Field>& indexedFields()
{
    static const std::vector<Field> fields = {
        {YxKeyPath(kCount), YX_TYPE_INTEGER},
        {YxKeyPath(kSize), YX_TYPE_LONG},
        {YxKeyPath(kSubject), YX_TYPE_STRING},
        {YxKeyPath(kRead), YX_TYPE_BOOLEAN},
        {YxKeyPath(kFrom, kAddress, -1), YX_TYPE_STRING},
    };
    return fields;
}

int64_t numberFromEnvironment(const char* name, int64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoll(text, nullptr, 10) : fallback;
}

// Values that make the SQL differ where a fault would: LIKE's special characters, letters
// in both cases (ASCII and not), 64-bit sizes, texts that look like SQL.
class Values {
public:
    explicit Values(uint32_t seed) : random_(seed) {}

    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    YxObject of(YxObjectType type)
    {
        switch (type) {
            case YX_TYPE_INTEGER: return YxInteger(pick(16) - 3);
            case YX_TYPE_LONG: {
                static const int64_t sizes[] = {-(int64_t{1} << 40), 0, 5, int64_t{1} << 33, (int64_t{1} << 33) + 1, 7,
                                                4294967296 + 5};
                return YxLong(sizes[pick(7)]);
            }
            case YX_TYPE_BOOLEAN: return YxBoolean(chance(0.5));
            default: return text();
        }
    }

    YxString text()
    {
        static const char16_t* words[] = {u"invoice",   u"Inventory", u"INV 50%", u"a_b", u"a\\b",       u"50%_a\\b",
                                          u"caf\u00e9", u"CAF\u00c9", u"",        u"x'y", u"re: Invoice"};
        if (chance(0.5))
            return YxString(words[pick(11)]);
        static const char16_t letters[] = u"aAb_%\\\u00e9 ";
        YxString made(u"");
        for (int n = pick(4); n > 0; --n)
            made.append(letters[pick(8)]);
        return made;
    }

private:
    std::mt19937 random_;
};

YxIntArrayMap makeRecord(Values& values, int32_t serial)
{
    YxIntArrayMap record;
    record.putInt(0x100C01, serial);  // a field never indexed
    for (const Field& field : indexedFields()) {
        if (!values.chance(0.8))
            continue;
        if (field.path.getLength() == 1) {
            record.put(static_cast<int32_t>(field.path.getAt(0)), values.of(field.type));
        } else if (values.chance(0.85)) {
            YxIntArrayMap from;
            from.put(kAddress, values.of(field.type));
            record.put(kFrom, from);
        } else {
            record.putInt(kFrom, 5);  // not a map: the path leads nowhere
        }
    }
    return record;
}

std::string jsonOf(const YxObject& value)
{
    switch (value.getType()) {
        case YX_TYPE_NULL: return "null";
        case YX_TYPE_BOOLEAN: return YxBoolean(value).getValue() ? "true" : "false";
        case YX_TYPE_INTEGER: return std::to_string(YxInteger(value).getValue());
        case YX_TYPE_LONG: return std::to_string(YxLong(value).getValue());
        case YX_TYPE_STRING: return yx::test::jsonQuoted(YxString(value));
        case YX_TYPE_INT_ARRAY_MAP: {
            const YxIntArrayMap map(value);
            std::string text = "{";
            for (int32_t i = 0; i < map.getCount(); ++i)
                text += (i ? ", \"" : "\"") + std::to_string(map.getKeyAt(i)) + "\": " + jsonOf(map.getAt(i));
            return text + "}";
        }
        default: ADD_FAILURE() << "no JSON for type " << value.getType(); return "null";
    }
}

// As SQL binds it: booleans are integers.
std::string parameterJson(const YxObject& value)
{
    return value.getType() == YX_TYPE_BOOLEAN ? (YxBoolean(value).getValue() ? "1" : "0") : jsonOf(value);
}

std::string pathJson(const YxKeyPath& path)
{
    std::string text = "[";
    for (int32_t i = 0; i < path.getLength(); ++i)
        text += (i ? ", " : "") + std::to_string(path.getAt(i));
    return text + "]";
}

YxObject conditionValue(Values& values, YxObjectType type)
{
    return values.chance(0.15) ? YxObject() : values.of(type);
}

// A random tree and its JSON for the model; the tree holds one reference for the caller.
YxObjectTestExpression* makeTree(Values& values, int depth, std::string& json)
{
    if (depth == 3 || (depth > 0 && values.chance(0.45))) {
        const Field& field = indexedFields()[values.pick(static_cast<int>(indexedFields().size()))];
        const uint8_t op = static_cast<uint8_t>(values.pick(7));
        const YxObject value = conditionValue(values, field.type);
        json = "{\"path\": " + pathJson(field.path) + ", \"op\": " + std::to_string(op) +
               ", \"value\": " + jsonOf(value) + "}";
        return new YxObjectComparison(field.path, value, op);
    }
    const uint8_t logic = static_cast<uint8_t>(values.pick(4));
    auto* node = new YxObjectTestCondition(logic);
    json = "{\"logic\": " + std::to_string(logic) + ", \"children\": [";
    const int children = values.chance(0.05) ? 0 : 1 + values.pick(3);
    for (int i = 0; i < children; ++i) {
        std::string childJson;
        YxObjectTestExpression* child = makeTree(values, depth + 1, childJson);
        node->addExpression(child);
        child->release();
        json += (i ? ", " : "") + childJson;
    }
    json += "]}";
    return node;
}

std::vector<YxCondition> makeChain(Values& values, std::string& json)
{
    std::vector<YxCondition> chain(1 + values.pick(4));
    const bool mixed = values.chance(0.3);
    const uint8_t joiner = values.chance(0.5) ? uint8_t{Yx_LOGICAL_AND} : uint8_t{Yx_LOGICAL_OR};
    json = "[";
    for (size_t i = 0; i < chain.size(); ++i) {
        const Field& field = indexedFields()[values.pick(static_cast<int>(indexedFields().size()))];
        YxCondition& element = chain[i];
        element.path = field.path;
        element.comparison = YxComparisonOperator(static_cast<uint8_t>(values.pick(7)));
        element.value = conditionValue(values, field.type);
        uint8_t logical = joiner;
        if (i + 1 == chain.size())
            logical = Yx_LOGICAL_NONE;
        else if (mixed)
            logical = static_cast<uint8_t>(1 + values.pick(2));
        element.logicalOperator = logical;
        json += (i ? ", [" : "[") + pathJson(element.path) + ", " + std::to_string(element.comparison.getType()) +
                ", " + jsonOf(element.value) + ", " + std::to_string(element.logicalOperator) + "]";
    }
    return chain;
}

std::string listed(std::vector<int64_t> ids)
{
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (int64_t id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text.empty() ? "-" : text;
}

std::vector<int64_t> rowIdsOf(const YxObjectList& ids)
{
    std::vector<int64_t> rows;
    for (uint32_t i = 0; i < ids.getSize(); ++i)
        rows.push_back(YxLong(ids.getAt(i)).getValue() - kBase);
    return rows;
}

std::string sqlCase(const YxString& sql, const YxObjectList& parameters)
{
    std::string params = "[";
    for (uint32_t i = 0; i < parameters.getSize(); ++i)
        params += (i ? ", " : "") + parameterJson(parameters.getAt(i));
    return "{\"sql\": " + yx::test::jsonQuoted(sql) + ", \"params\": " + params + "]";
}

class SimpleDbQueryJudge : public testing::Test {
protected:
    SimpleDbQueryJudge() : host(std::string(), "yxjudge")
    {
        std::filesystem::create_directories(host.HostPath("/Home/yx"));
        EXPECT_EQ(YxSimpleDb::open(YxString(u"/Home/yx/judge.db"), true, kBase, &store), yx::kOk);
    }
    ~SimpleDbQueryJudge() override { delete store; }

    kwdhost::Host host;
    YxSimpleDb* store = nullptr;
};

TEST_F(SimpleDbQueryJudge, StoreSqliteAndTheModelSelectTheSameRows)
{
    ASSERT_NE(store, nullptr);
    const int64_t cases = numberFromEnvironment("YX_SQL_JUDGE_CASES", 300);
    Values values(static_cast<uint32_t>(numberFromEnvironment("YX_SQL_JUDGE_SEED", 95)));
    for (const Field& field : indexedFields())
        ASSERT_TRUE(store->addIndex(field.path, field.type));

    std::map<int64_t, YxIntArrayMap> records;
    std::string recordsJson;
    for (int32_t serial = 0; serial < cases; ++serial) {
        const YxIntArrayMap record = makeRecord(values, serial);
        int64_t id = 0;
        ASSERT_TRUE(store->addRecord(id, record));
        records[id - kBase] = record;
        recordsJson += (recordsJson.empty() ? "\"" : ", \"") + std::to_string(id - kBase) + "\": " + jsonOf(record);
    }

    YxKeyPathList paths;
    for (const Field& field : indexedFields())
        paths.add(field.path);

    std::vector<std::string> lines = {
        "{\"db\": " +
        yx::test::jsonQuoted(YxString(host.HostPath("/Home/yx/judge.db").c_str(), -1, YxStringEncoding::UTF8)) +
        ", \"table\": \"judge_table0\", \"records\": {" + recordsJson + "}}"};
    std::vector<std::string> ours = {"ready"};
    for (int64_t n = 0; n < cases; ++n) {
        std::string json;
        YxObjectTestExpression* tree = makeTree(values, 0, json);
        YxSqlConditionVisitor visitor;
        tree->accept(&visitor);
        ASSERT_EQ(visitor.getResult(), yx::kOk);
        lines.push_back(sqlCase(visitor.getSql(), visitor.getParameters()) + ", \"tree\": " + json + "}");

        YxObjectList found;
        YxObjectList ids;
        ASSERT_EQ(store->query(paths, found, &ids, YxKeyPath(), true, false, tree), yx::kOk) << json;
        tree->release();
        const std::vector<int64_t> rows = rowIdsOf(ids);
        ours.push_back(listed(rows));

        // Each row's fields come back where their paths lead.
        ASSERT_EQ(found.getSize(), ids.getSize());
        for (uint32_t i = 0; i < found.getSize() && i < 20; ++i) {
            for (const Field& field : indexedFields()) {
                const YxObject stored = YxKeyPath::extract(records[rows[i]], field.path);
                if (!stored.isNull()) {
                    EXPECT_EQ(jsonOf(YxKeyPath::extract(found.getAt(i), field.path)), jsonOf(stored)) << json;
                }
            }
        }
    }
    for (int64_t n = 0; n < cases / 2; ++n) {
        std::string json;
        std::vector<YxCondition> chain = makeChain(values, json);
        YxString sql(u"");
        YxObjectList parameters;
        ASSERT_EQ(yxAppendSqlConditionChain(chain.data(), sql, parameters), yx::kOk);
        lines.push_back(sqlCase(sql, parameters) + ", \"chain\": " + json + "]}");

        YxObjectList ids;
        ASSERT_EQ(store->query(ids, 0, true, chain.data()), yx::kOk) << json;
        ours.push_back(listed(rowIdsOf(ids)));
    }

    const std::vector<std::string> answers = yx::test::askPython("sql_query_judge.py", lines);
    ASSERT_EQ(answers.size(), lines.size());
    EXPECT_EQ(answers[0], "ready");
    for (size_t i = 1; i < answers.size(); ++i) {
        const std::string expected = ours[i] + "|" + ours[i];
        EXPECT_EQ(answers[i], expected) << "ours " << ours[i] << "\n" << lines[i];
    }
}

}  // namespace simple_db_query_judge_test
