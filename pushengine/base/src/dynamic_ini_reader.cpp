#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ini_text.h"
#include "yx/base/allocator.h"
#include "yx/base/hash.h"
#include "yx/base/ini.h"

namespace {

constexpr uint32_t kPiece = 512;
constexpr const char* kBlanks = " \t";

bool lessIgnoringCase(const std::u16string& a, const char16_t* b) { return qxv_wcsicmp(a.c_str(), b) < 0; }

// "key = value" split at its first '=', both trimmed; false without one.
bool splitLine(const YxNarrowBuilder& line, YxString& key, YxString& value)
{
    const char* text = line.data();
    const uint32_t equals = line.find('=');
    if (equals == yx::kNpos)
        return false;
    uint32_t keyBegin = 0, keyEnd = equals, valueBegin = equals + 1, valueEnd = line.length();
    yx::ini::trim(text, keyBegin, keyEnd, kBlanks);
    yx::ini::trim(text, valueBegin, valueEnd, kBlanks);
    key = yx::ini::decodeText(text + keyBegin, keyEnd - keyBegin, YxStringEncoding::UTF8);
    value = yx::ini::decodeText(text + valueBegin, valueEnd - valueBegin, YxStringEncoding::UTF8);
    return true;
}

}  // namespace

struct YxDynamicIniReader::Section {
    std::vector<std::u16string> keys;  // while parsing, sorted without regard to case
    std::vector<uint32_t> offsets;     // of the key lines, in the keys' order
};

void* YxDynamicIniReader::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxDynamicIniReader::operator delete(void* block) noexcept { yx_free(block); }

YxDynamicIniReader::YxDynamicIniReader(YxAbstractFile* file)
    : file_(file), sections_(YxWcharIHashCodeFunction, YxwcharIComparatorFunction)
{}

YxDynamicIniReader::~YxDynamicIniReader()
{
    yx::ini::freeTable(sections_, [](char16_t* name, Section* section) {
        delete section;
        yx_free(name);
    });
    file_->close();
    file_->release();
}

YxDynamicIniReader* YxDynamicIniReader::createIniReader(const YxString& path)
{
    YxAbstractFile* file = YxAbstractFile::instantiate(path);
    if (!file)
        return nullptr;
    if (!file->exists() || !file->open(0, YxAbstractFile::kRead)) {
        file->release();
        return nullptr;
    }
    auto* reader = new YxDynamicIniReader(file);
    if (!reader) {
        file->release();
        return nullptr;
    }
    if (!reader->parseFile()) {
        delete reader;
        return nullptr;
    }
    return reader;
}

bool YxDynamicIniReader::readLineAt(uint32_t offset, YxNarrowBuilder& line, uint32_t& next, uint32_t& start)
{
    line.clear();
    outOfMemory_ = false;
    if (file_->seek(static_cast<int32_t>(offset), YxAbstractFile::kFromStart) != static_cast<int32_t>(offset))
        return false;
    char piece[kPiece];
    start = offset;
    uint32_t at = offset;
    bool any = false;
    for (;;) {
        const int32_t n = file_->read(piece, sizeof piece);
        if (n <= 0) {
            next = at;
            return any;
        }
        for (int32_t i = 0; i < n; ++i, ++at) {
            const auto c = static_cast<uint8_t>(piece[i]);
            any = true;
            if (c == '\n' || c == '\r') {
                // A LF after a CR is blank space before the next line.
                next = at + 1;
                return true;
            }
            if (line.length() == 0 && c < 0x21) {
                start = at + 1;
                continue;
            }
            // A line cut short by a refused allocation would read as another key.
            if (!line.append(static_cast<char>(c))) {
                outOfMemory_ = true;
                return false;
            }
        }
    }
}

YxDynamicIniReader::Section* YxDynamicIniReader::section(const char16_t* name, bool create)
{
    return yx::ini::findOrMakeSection(sections_, name, create, [] { return new (std::nothrow) Section; });
}

bool YxDynamicIniReader::parseFile()
{
    uint8_t mark[3] = {};
    uint32_t offset = file_->read(mark, 3) == 3 && std::memcmp(mark, yx::ini::kByteOrderMark, 3) == 0 ? 3 : 0;
    Section* current = nullptr;
    YxNarrowBuilder line;
    for (uint32_t next = 0, start = 0; readLineAt(offset, line, next, start); offset = next) {
        const char* text = line.data();
        uint32_t begin = 0, end = line.length();
        yx::ini::trim(text, begin, end, kBlanks);
        if (begin == end || text[begin] == '#' || text[begin] == ';')
            continue;
        if (text[begin] == '[' && text[end - 1] == ']' && end - begin >= 2) {
            uint32_t nameBegin = begin + 1, nameEnd = end - 1;
            yx::ini::trim(text, nameBegin, nameEnd, kBlanks);
            const YxString name = yx::ini::decodeText(text + nameBegin, nameEnd - nameBegin, YxStringEncoding::UTF8);
            if (name.isNull() || !(current = section(name.c_str(), true)))
                return false;
            continue;
        }
        if (!current && !(current = section(u"", true)))
            return false;
        YxString key, value;
        if (!splitLine(line, key, value))
            continue;
        if (key.isNull() || value.isNull())
            return false;
        auto at = std::lower_bound(current->keys.begin(), current->keys.end(), key.c_str(), lessIgnoringCase);
        if (at != current->keys.end() && qxv_wcsicmp(at->c_str(), key.c_str()) == 0)
            continue;  // the first value wins
        current->offsets.insert(current->offsets.begin() + (at - current->keys.begin()), start);
        current->keys.insert(at, std::u16string(key.c_str(), key.length()));
    }
    if (outOfMemory_)
        return false;
    YxIterator<char16_t> names(sections_.iterateKeys());
    if (!names.isValid())
        return false;
    for (char16_t* name = nullptr; names.getNext(name);)
        std::vector<std::u16string>().swap(sections_.get(name)->keys);
    return true;
}

YxString YxDynamicIniReader::getValue(const YxString& sectionName, const YxString& key)
{
    outOfMemory_ = sectionName.isNull() || key.isNull();
    const Section* found = outOfMemory_ ? nullptr : section(sectionName.c_str(), false);
    if (!found)
        return YxString(YxObject());
    size_t low = 0, high = found->offsets.size();
    YxNarrowBuilder line;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        uint32_t next = 0, start = 0;
        YxString lineKey, value;
        if (!readLineAt(found->offsets[middle], line, next, start) || !splitLine(line, lineKey, value))
            break;
        if (lineKey.isNull() || value.isNull()) {
            outOfMemory_ = true;
            break;
        }
        const int order = qxv_wcsicmp(key.c_str(), lineKey.c_str());
        if (order == 0)
            return value;
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return YxString(YxObject());
}
