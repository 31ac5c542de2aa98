// A schema database that fails the Nth call made on it, its statements or its cursors, as a
// database that refuses a statement, a bind, a row or a transaction would; every other call
// goes to the real database underneath. A rollback is never failed: it is what every failure
// path relies on, and the real database keeps its transaction open when one is refused.
#pragma once

#include <cstdint>
#include <memory>

#include "yx/stores/schema_db.h"

namespace yx::test {

// The calls counted over one database and everything made from it.
struct CallFaults {
    long calls = 0;
    long failAt = 0;  // 0: none fails

    bool fails() { return ++calls == failAt; }
    void failNth(long n)
    {
        calls = 0;
        failAt = n;
    }
};

class FailingSchemaDbCursor : public YxSchemaDbCursor {
public:
    FailingSchemaDbCursor(YxSchemaDbCursor* real, CallFaults& faults) : real_(real), faults_(faults) {}
    ~FailingSchemaDbCursor() override { delete real_; }

    int32_t getColumnCount() override { return real_->getColumnCount(); }
    YxString getColumnName(int32_t index) override { return real_->getColumnName(index); }
    int32_t getColumnType(int32_t index) override { return real_->getColumnType(index); }
    YxResult getAt(int32_t index, YxObject& value) override { return read(index, value); }
    YxResult getAt(int32_t index, YxString& value) override { return read(index, value); }
    YxResult getAt(int32_t index, int32_t& value) override { return read(index, value); }
    YxResult getAt(int32_t index, int64_t& value) override { return read(index, value); }
    YxResult next() override { return faults_.fails() ? yx::kFailed : real_->next(); }

private:
    template <typename T>
    YxResult read(int32_t index, T& value)
    {
        return faults_.fails() ? yx::kFailed : real_->getAt(index, value);
    }

    YxSchemaDbCursor* real_;
    CallFaults& faults_;
};

class FailingSchemaDbStmt : public YxSchemaDbStmt {
public:
    FailingSchemaDbStmt(YxSchemaDbStmt* real, CallFaults& faults) : real_(real), faults_(faults) {}
    ~FailingSchemaDbStmt() override { delete real_; }

    YxResult bindInt(int32_t index, int32_t value) override
    {
        return bind([&] { return real_->bindInt(index, value); });
    }
    YxResult bindInt64(int32_t index, int64_t value) override
    {
        return bind([&] { return real_->bindInt64(index, value); });
    }
    YxResult bindString(int32_t index, const YxString& value) override
    {
        return bind([&] { return real_->bindString(index, value); });
    }
    YxResult bindObject(int32_t index, const YxObject& value) override
    {
        return bind([&] { return real_->bindObject(index, value); });
    }
    YxResult bindNull(int32_t index) override
    {
        return bind([&] { return real_->bindNull(index); });
    }

    YxSchemaDbStmt* real() const { return real_; }

private:
    template <typename Bind>
    YxResult bind(Bind call)
    {
        return faults_.fails() ? yx::kFailed : call();
    }

    YxSchemaDbStmt* real_;
    CallFaults& faults_;
};

class FailingSchemaDb : public YxSchemaDb {
public:
    FailingSchemaDb(YxSchemaDb* real, CallFaults& faults) : real_(real), faults_(faults) {}
    ~FailingSchemaDb() override { delete real_; }

    YxResult beginTransaction() override { return faults_.fails() ? yx::kFailed : real_->beginTransaction(); }
    YxResult commitTransaction() override { return faults_.fails() ? yx::kFailed : real_->commitTransaction(); }
    YxResult rollbackTransaction() override { return real_->rollbackTransaction(); }
    YxResult execute(const YxString& sql) override { return faults_.fails() ? yx::kFailed : real_->execute(sql); }
    YxResult execute(YxSchemaDbStmt* statement) override
    {
        return faults_.fails() ? yx::kFailed : real_->execute(unwrapped(statement));
    }
    YxResult execute(YxSchemaDbStmt* statement, YxSchemaDbCursor** cursor) override
    {
        *cursor = nullptr;
        if (faults_.fails())
            return yx::kFailed;
        YxSchemaDbCursor* rows = nullptr;
        const YxResult run = real_->execute(unwrapped(statement), &rows);
        if (rows && !(*cursor = new FailingSchemaDbCursor(rows, faults_))) {
            delete rows;
            return yx::kOutOfMemory;
        }
        return run;
    }
    YxResult createStatement(const YxString& sql, YxSchemaDbStmt** statement) override
    {
        *statement = nullptr;
        if (faults_.fails())
            return yx::kFailed;
        YxSchemaDbStmt* made = nullptr;
        const YxResult created = real_->createStatement(sql, &made);
        if (made && !(*statement = new FailingSchemaDbStmt(made, faults_))) {
            delete made;
            return yx::kOutOfMemory;
        }
        return created;
    }
    YxResult getLastInsertRowId(int64_t& rowId) override
    {
        return faults_.fails() ? yx::kFailed : real_->getLastInsertRowId(rowId);
    }

private:
    static YxSchemaDbStmt* unwrapped(YxSchemaDbStmt* statement)
    {
        return static_cast<FailingSchemaDbStmt*>(statement)->real();
    }

    YxSchemaDb* real_;
    CallFaults& faults_;
};

}  // namespace yx::test
