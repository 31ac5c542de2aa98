// Readers of ini files: [section] lines, key=value lines, '#' and ';' comments. Sections and
// keys compare without regard to case (A-Z only); a section named again continues; the first
// value of a key wins. A UTF-8 byte-order mark at the start of the file is dropped.
#pragma once

#include <cstdint>

#include "yx/base/abstract_file.h"
#include "yx/base/containers.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"

// The whole file in memory.
class YxIniReader {
public:
    static constexpr uint32_t kBufferSize = 4096;

    // latin1: the text is ISO-8859-1, not UTF-8. keepLeadingKeys: keys before the first
    // section go to the section with the empty name instead of being dropped.
    YxIniReader(YxAbstractFile* file, bool latin1, bool keepLeadingKeys);
    YxIniReader(YxInputStream* stream, bool latin1, bool keepLeadingKeys);
    ~YxIniReader();
    YxIniReader(const YxIniReader&) = delete;
    YxIniReader& operator=(const YxIniReader&) = delete;
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Owned by the reader; null when missing.
    const char16_t* get(const char16_t* section, const char16_t* key) const;
    // Whether memory ran out while the file was read: the reader then holds nothing, since
    // a line cut short would read as another value.
    bool ranOutOfMemory() const { return outOfMemory_; }
    // Iterators the caller releases, over names owned by the reader; null for a missing
    // section.
    YxIteratorBase* getSectionNames() const;
    YxIteratorBase* getKeyNames(const char16_t* section) const;

private:
    using Section = YxHashTable<char16_t, char16_t>;

    void parse(YxInputStream* stream);
    bool readLine(YxInputStream* stream);
    // False when memory ran out.
    bool parseLine();
    void freeSections();
    Section* section(const char16_t* name, bool create);
    char16_t* decode(const char* text, uint32_t length) const;

    YxHashTable<char16_t, Section> sections_;
    uint8_t buffer_[kBufferSize];
    uint32_t filled_ = 0;
    uint32_t position_ = 0;
    bool atStart_ = true;
    YxNarrowBuilder line_;  // grown by doubling: a long line costs no copy per byte
    Section* current_ = nullptr;
    bool latin1_;
    bool keepLeadingKeys_;
    bool outOfMemory_ = false;
};

// One ini file with typed getters: the configuration files of the port.
class YxIniFile {
public:
    explicit YxIniFile(const char16_t* path);
    ~YxIniFile();
    YxIniFile(const YxIniFile&) = delete;
    YxIniFile& operator=(const YxIniFile&) = delete;
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Each true, with the value set, when the key exists; else false and the value untouched.
    bool getString(const char16_t* section, const char16_t* key, YxString& value) const;
    bool getInt(const char16_t* section, const char16_t* key, int& value) const;
    // "1" and "true" exactly are true; every other text is false.
    bool getBool(const char16_t* section, const char16_t* key, bool& value) const;

private:
    YxAbstractFile* file_ = nullptr;
    YxIniReader* reader_ = nullptr;
};

// Keeps only the file offset of each key and reads a value from the file when asked: large
// language files cost one offset per key.
class YxDynamicIniReader {
public:
    struct Section;

    // Null when the file cannot be opened for reading.
    static YxDynamicIniReader* createIniReader(const YxString& path);
    ~YxDynamicIniReader();
    YxDynamicIniReader(const YxDynamicIniReader&) = delete;
    YxDynamicIniReader& operator=(const YxDynamicIniReader&) = delete;
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // A new string, or a null one when the section or key is missing.
    YxString getValue(const YxString& section, const YxString& key);
    // Whether the last getValue found no value because memory ran out, not because the file
    // has none.
    bool ranOutOfMemory() const { return outOfMemory_; }

private:
    explicit YxDynamicIniReader(YxAbstractFile* file);
    bool parseFile();
    // The line at `offset`, without its line end; false at the end of the file.
    bool readLineAt(uint32_t offset, YxNarrowBuilder& line, uint32_t& next, uint32_t& start);
    Section* section(const char16_t* name, bool create);

    YxAbstractFile* file_;
    YxHashTable<char16_t, Section> sections_;
    bool outOfMemory_ = false;  // the last line or value read could not be held whole
};
