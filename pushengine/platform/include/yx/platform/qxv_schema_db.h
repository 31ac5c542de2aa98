// The engine's SQL database classes over the platform's database, statement and enumerator.
#pragma once

#include <cstdint>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/collection/templates.h"
#include "kwd/io/database.h"
#include "yx/stores/schema_db.h"

class YxQXVSchemaDb : public YxSchemaDb {
public:
    YxQXVSchemaDb() = default;
    ~YxQXVSchemaDb() override;
    YxQXVSchemaDb(const YxQXVSchemaDb&) = delete;
    YxQXVSchemaDb& operator=(const YxQXVSchemaDb&) = delete;

    YxResult beginTransaction() override;
    YxResult commitTransaction() override;
    YxResult rollbackTransaction() override;
    YxResult execute(const YxString& sql) override;
    YxResult execute(YxSchemaDbStmt* statement) override;
    YxResult execute(YxSchemaDbStmt* statement, YxSchemaDbCursor** cursor) override;
    YxResult createStatement(const YxString& sql, YxSchemaDbStmt** statement) override;
    YxResult getLastInsertRowId(int64_t& rowId) override;
    // Opens the file (made first when `create`, an existing one opened as it is).
    virtual YxResult initialize(const YxString& path, bool create);

private:
    Kwd::Io::Database* database_ = nullptr;
    bool inTransaction_ = false;
    YxSchemaDbStmt* lastInsertRowIdStatement_ = nullptr;
};

class YxQXVSchemaDbStmt : public YxSchemaDbStmt {
public:
    // Takes the platform statement.
    YxQXVSchemaDbStmt(Kwd::Io::DbStatement* statement, const YxString& sql);
    ~YxQXVSchemaDbStmt() override;
    YxQXVSchemaDbStmt(const YxQXVSchemaDbStmt&) = delete;
    YxQXVSchemaDbStmt& operator=(const YxQXVSchemaDbStmt&) = delete;

    YxResult bindInt(int32_t index, int32_t value) override;
    YxResult bindInt64(int32_t index, int64_t value) override;
    YxResult bindString(int32_t index, const YxString& value) override;
    YxResult bindObject(int32_t index, const YxObject& value) override;
    YxResult bindNull(int32_t index) override;
    // Makes the map of bound buffers.
    virtual YxResult initialize();

    // Takes the buffer, which stays valid until the statement goes (or another is bound at
    // `index`). When the bind fails the caller keeps it.
    YxResult bindBuffer(int32_t index, Kwd::Base::ByteBuffer* buffer);

    Kwd::Io::DbStatement& platformStatement() const { return *statement_; }
    const YxString& getSql() const { return sql_; }

private:
    Kwd::Io::DbStatement* statement_;
    YxString sql_;
    Kwd::Base::Collection::HashMapT<int, Kwd::Base::ByteBuffer*>* boundBuffers_ = nullptr;
};

class YxQXVSchemaDbCursor : public YxSchemaDbCursor {
public:
    // Takes the platform enumerator.
    explicit YxQXVSchemaDbCursor(Kwd::Io::DbEnumerator* enumerator) : enumerator_(enumerator) {}
    ~YxQXVSchemaDbCursor() override;
    YxQXVSchemaDbCursor(const YxQXVSchemaDbCursor&) = delete;
    YxQXVSchemaDbCursor& operator=(const YxQXVSchemaDbCursor&) = delete;

    int32_t getColumnCount() override;
    YxString getColumnName(int32_t index) override;
    int32_t getColumnType(int32_t index) override;
    YxResult getAt(int32_t index, YxObject& value) override;
    YxResult getAt(int32_t index, YxString& value) override;
    YxResult getAt(int32_t index, int32_t& value) override;
    YxResult getAt(int32_t index, int64_t& value) override;
    YxResult next() override;

private:
    bool isNullColumn(int32_t index) const;

    Kwd::Io::DbEnumerator* enumerator_;
};
