#include <cstring>

#include "ini_text.h"
#include "yx/base/allocator.h"
#include "yx/base/file_streams.h"
#include "yx/base/hash.h"
#include "yx/base/ini.h"

namespace yx::ini {

YxString decodeText(const char* text, uint32_t length, YxStringEncoding::Type type)
{
    // Only memory running out fails: a value cut to nothing would read as another value. Bytes
    // that are no text in the encoding read as an empty text and cost no other line.
    if (length == 0)
        return YxString(u"");
    YxResult result = yx::kOk;
    int32_t units = 0;
    char16_t* decoded = YxString::decode(text, static_cast<int32_t>(length), type, &result, &units);
    if (!decoded || yx::failed(result)) {
        delete[] decoded;
        return result == yx::kOutOfMemory ? YxString(YxObject()) : YxString(u"");
    }
    const YxString made(decoded, units);
    delete[] decoded;
    return made.length() == static_cast<uint32_t>(units) ? made : YxString(YxObject());
}

char16_t* decodeCopy(const char* text, uint32_t length, YxStringEncoding::Type type)
{
    const YxString decoded = decodeText(text, length, type);
    if (decoded.isNull())
        return nullptr;
    char16_t* copy = yx::allocateArray<char16_t>(decoded.length() + 1);
    if (copy) {
        std::memcpy(copy, decoded.c_str(), decoded.length() * sizeof(char16_t));
        copy[decoded.length()] = 0;
    }
    return copy;
}

}  // namespace yx::ini

void* YxIniReader::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxIniReader::operator delete(void* block) noexcept { yx_free(block); }

YxIniReader::YxIniReader(YxAbstractFile* file, bool latin1, bool keepLeadingKeys)
    : sections_(YxWcharIHashCodeFunction, YxwcharIComparatorFunction),
      latin1_(latin1),
      keepLeadingKeys_(keepLeadingKeys)
{
    if (!file || !file->open(0, YxAbstractFile::kRead))
        return;
    YxAbstractFileInputStream stream(file, false);
    parse(&stream);
    file->close();
}

YxIniReader::YxIniReader(YxInputStream* stream, bool latin1, bool keepLeadingKeys)
    : sections_(YxWcharIHashCodeFunction, YxwcharIComparatorFunction),
      latin1_(latin1),
      keepLeadingKeys_(keepLeadingKeys)
{
    if (stream)
        parse(stream);
}

YxIniReader::~YxIniReader() { freeSections(); }

void YxIniReader::freeSections()
{
    current_ = nullptr;
    yx::ini::freeTable(sections_, [](char16_t* name, Section* section) {
        yx::ini::freeTable(*section, [](char16_t* key, char16_t* value) {
            yx_free(key);
            yx_free(value);
        });
        delete section;
        yx_free(name);
    });
}

void YxIniReader::parse(YxInputStream* stream)
{
    while (!outOfMemory_ && readLine(stream))
        outOfMemory_ = !parseLine();
    if (outOfMemory_)
        freeSections();
}

bool YxIniReader::readLine(YxInputStream* stream)
{
    line_.clear();
    if (atStart_) {
        // Only a whole byte-order mark is dropped; every other byte is text.
        atStart_ = false;
        for (uint32_t got = 1; filled_ < sizeof yx::ini::kByteOrderMark && got;) {
            got = 0;
            stream->read(buffer_ + filled_, sizeof buffer_ - filled_, &got);
            filled_ += got;
        }
        if (filled_ >= 3 && std::memcmp(buffer_, yx::ini::kByteOrderMark, 3) == 0)
            position_ = 3;
    }
    for (;;) {
        if (position_ == filled_) {
            uint32_t got = 0;
            stream->read(buffer_, sizeof buffer_, &got);
            filled_ = got;
            position_ = 0;
            if (got == 0)
                return line_.length() > 0;
        }
        const uint8_t c = buffer_[position_++];
        if (line_.length() == 0 && c < 0x20)
            continue;
        if (c == '\r' || c == '\n')
            return true;
        if (!line_.append(static_cast<char>(c))) {
            outOfMemory_ = true;
            return false;
        }
    }
}

char16_t* YxIniReader::decode(const char* text, uint32_t length) const
{
    return yx::ini::decodeCopy(text, length, latin1_ ? YxStringEncoding::ISO88591 : YxStringEncoding::UTF8);
}

YxIniReader::Section* YxIniReader::section(const char16_t* name, bool create)
{
    return yx::ini::findOrMakeSection(sections_, name, create,
                                      [] { return new Section(YxWcharIHashCodeFunction, YxwcharIComparatorFunction); });
}

bool YxIniReader::parseLine()
{
    const char* text = line_.data();
    uint32_t begin = 0, end = line_.length();
    yx::ini::trim(text, begin, end, " ");
    if (begin == end)
        return true;
    if (text[begin] == '[' && text[end - 1] == ']' && end - begin >= 2) {
        char16_t* name = decode(text + begin + 1, end - begin - 2);
        current_ = name ? section(name, true) : nullptr;
        yx_free(name);
        return current_ != nullptr;
    }
    if (!current_) {
        if (!keepLeadingKeys_)
            return true;
        current_ = section(u"", true);
        if (!current_)
            return false;
    }
    if (text[begin] == '#' || text[begin] == ';')
        return true;
    const char* equals = static_cast<const char*>(std::memchr(text + begin, '=', end - begin));
    if (!equals)
        return true;
    const auto at = static_cast<uint32_t>(equals - text);
    char16_t* key = decode(text + begin, at - begin);
    if (!key || current_->containsKey(key)) {
        yx_free(key);
        return key != nullptr;
    }
    uint32_t valueBegin = at + 1, valueEnd = end;
    if (valueBegin < valueEnd && (text[valueBegin] == ' ' || text[valueEnd - 1] == ' '))
        yx::ini::trim(text, valueBegin, valueEnd, " ");
    char16_t* value = decode(text + valueBegin, valueEnd - valueBegin);
    if (!value || !current_->put(key, value)) {
        yx_free(key);
        yx_free(value);
        return false;
    }
    return true;
}

const char16_t* YxIniReader::get(const char16_t* section, const char16_t* key) const
{
    const Section* found = section && key ? sections_.get(section) : nullptr;
    return found ? found->get(key) : nullptr;
}

YxIteratorBase* YxIniReader::getSectionNames() const { return sections_.iterateKeys(); }

YxIteratorBase* YxIniReader::getKeyNames(const char16_t* section) const
{
    const Section* found = section ? sections_.get(section) : nullptr;
    return found ? found->iterateKeys() : nullptr;
}

void* YxIniFile::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxIniFile::operator delete(void* block) noexcept { yx_free(block); }

YxIniFile::YxIniFile(const char16_t* path) : file_(YxAbstractFile::instantiate(YxString(path)))
{
    if (file_ && file_->exists())
        reader_ = new YxIniReader(file_, false, true);
}

YxIniFile::~YxIniFile()
{
    delete reader_;
    if (file_)
        file_->release();
}

bool YxIniFile::getString(const char16_t* section, const char16_t* key, YxString& value) const
{
    return yx::ini::lookUp(reader_, section, key, [&](const char16_t* text) { value = YxString(text); });
}

bool YxIniFile::getInt(const char16_t* section, const char16_t* key, int& value) const
{
    return yx::ini::lookUp(reader_, section, key, [&](const char16_t* text) { value = qxv_wtoi(text); });
}

bool YxIniFile::getBool(const char16_t* section, const char16_t* key, bool& value) const
{
    return yx::ini::lookUp(reader_, section, key, [&](const char16_t* text) { value = yx::ini::isTrue(text); });
}
