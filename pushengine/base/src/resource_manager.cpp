#include "yx/base/resource_manager.h"

#include "ini_text.h"

#include <cstring>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "yx/base/allocator.h"
#include "yx/base/hash.h"
#include "yx/base/logger.h"
#include "util_log.h"

namespace {

constexpr const char16_t* kFallbackLocale = u"en_US";

using yx::util::utilLog;

YxNarrowString latin1(const char16_t* text)
{
    YxNarrowString out;
    YxString(text ? text : u"").getNonUnicodeChars(&out, YxStringEncoding::ISO88591);
    return out;
}

template <typename T>
T* heapCopy(const T* text, uint32_t length)
{
    T* copy = yx::allocateArray<T>(length + 1);
    if (copy) {
        std::memcpy(copy, text, length * sizeof(T));
        copy[length] = 0;
    }
    return copy;
}

// Whether the string holds all of the text: a refused growth leaves it empty or short.
bool heldWhole(const YxString& made, const char16_t* text)
{
    return !made.isNull() && made.length() == (text ? YxWideString::_strlen(text) : 0);
}

// Whether the string holds all of the UTF-8 text (valid UTF-8: one unit for each byte that
// starts a character, two for each that starts a four-byte one).
bool heldWhole(const YxString& made, const char* text)
{
    uint32_t units = 0;
    for (const char* at = text ? text : ""; *at; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        units += (byte & 0xC0) != 0x80;
        units += (byte & 0xF8) == 0xF0;
    }
    return !made.isNull() && made.length() == units;
}

bool validLocaleLength(const char16_t* locale)
{
    const uint32_t n = locale ? YxWideString::_strlen(locale) : 0;
    return n == 5 || n == 2;
}

bool sameLanguage(const char16_t* a, const char16_t* b) { return qxv_wcsnicmp(a, b, 2) == 0; }

bool hasLocaleExtension(const YxString& name)
{
    const uint32_t dot = name.isNull() ? yx::kNpos : name.findLast(u'.');
    return dot != yx::kNpos && qxv_wcsicmp(name.c_str() + dot, u".lan") == 0;
}

void freeSection(YxNarrowString* name, YxStringContainer::Section* section)
{
    yx::ini::freeTable(*section, [](YxNarrowString* key, YxStringPair* pair) {
        yx_free(pair->utf8);
        yx_free(pair->utf16);
        delete pair;
        delete key;
    });
    delete section;
    delete name;
}

}  // namespace

namespace yx {

YxString decodeResourceEscapes(const YxString& value)
{
    if (value.find(u'\\') == yx::kNpos)
        return value;
    YxString out;
    uint32_t made = 0;
    const char16_t* text = value.c_str();
    for (uint32_t i = 0; i < value.length(); ++i, ++made) {
        const char16_t next = i + 1 < value.length() ? text[i + 1] : 0;
        if (text[i] != u'\\' || (next != u'/' && next != u'r' && next != u'n' && next != u'\\')) {
            out.append(text[i]);
            continue;
        }
        out.append(next == u'r' ? u'\r' : next == u'n' ? u'\n' : next);
        ++i;
    }
    // A unit the heap refused would leave another value, not a shorter one.
    return out.length() == made ? out : YxString(YxObject());
}

}  // namespace yx

// YxStringContainer

void* YxStringContainer::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxStringContainer::operator delete(void* block) noexcept { yx_free(block); }

YxStringContainer::YxStringContainer(const char16_t* locale)
    : locale_(locale), cache_(YxNonRefStringHashCodeFunctionA, YxNonRefStringComparatorFunctionA)
{}

YxStringContainer::~YxStringContainer() { yx::ini::freeTable(cache_, freeSection); }

YxStringContainer::Section* YxStringContainer::getSection(const char16_t* name)
{
    const YxNarrowString key = latin1(name);
    return cache_.get(&key);
}

YxStringPair* YxStringContainer::find(const char16_t* section, const char16_t* key)
{
    Section* found = getSection(section);
    const YxNarrowString name = latin1(key);
    return found ? found->get(&name) : nullptr;
}

const char16_t* YxStringContainer::getStringW(const char16_t* section, const char16_t* key)
{
    const YxStringPair* pair = find(section, key);
    return pair ? pair->utf16 : nullptr;
}

const char* YxStringContainer::getStringA(const char16_t* section, const char16_t* key)
{
    const YxStringPair* pair = find(section, key);
    return pair ? pair->utf8 : nullptr;
}

YxStringPair* YxStringContainer::addString(const char16_t* section, const char16_t* key, const YxString& value)
{
    YxWideString sectionName(section);
    if (sectionName.length() >= 2 && sectionName[0] == u'[')
        sectionName = sectionName.substring(1, sectionName.length() - 2);
    const YxNarrowString sectionKey = latin1(sectionName.c_str());
    Section* target = cache_.get(&sectionKey);
    if (!target) {
        auto* name = new (std::nothrow) YxNarrowString(sectionKey);
        target = new Section(YxNonRefStringHashCodeFunctionA, YxNonRefStringComparatorFunctionA);
        if (!name || !target || !cache_.put(name, target)) {
            delete name;
            delete target;
            return nullptr;
        }
    }
    const YxNarrowString name = latin1(key);
    if (YxStringPair* existing = target->get(&name))
        return existing;
    // A value not made, or not narrowed, for want of memory would be cached as empty text and
    // read so for as long as the engine runs.
    YxResult narrowed = yx::kOk;
    const YxNarrowString utf8 =
        value.isNull() ? YxNarrowString() : value.getNonUnicodeChars(YxStringEncoding::UTF8, &narrowed);
    if (value.isNull() || narrowed == yx::kOutOfMemory)
        return nullptr;
    auto* pair =
        new (std::nothrow) YxStringPair{heapCopy(utf8.data(), utf8.length()), heapCopy(value.c_str(), value.length())};
    auto* pairKey = new (std::nothrow) YxNarrowString(name);
    if (!pair || !pair->utf8 || !pair->utf16 || !pairKey || !target->put(pairKey, pair)) {
        if (pair) {
            yx_free(pair->utf8);
            yx_free(pair->utf16);
        }
        delete pair;
        delete pairKey;
        return nullptr;
    }
    return pair;
}

// YxStringProvider

void* YxStringProvider::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxStringProvider::operator delete(void* block) noexcept { yx_free(block); }

YxStringProvider::YxStringProvider(const char16_t* currentLocale, const char16_t* defaultLocale)
{
    for (auto [locale, kind, field] :
         {std::tuple{currentLocale, "current", &current_}, std::tuple{defaultLocale, "default", &default_}}) {
        if (validLocaleLength(locale)) {
            *field = locale;
            continue;
        }
        if (YxLogger* log = utilLog())
            log->error("Invalid %s locale '%ws'", kind, locale ? locale : u"null");
        *field = kFallbackLocale;
    }
}

YxStringProvider::~YxStringProvider()
{
    for (int32_t i = 0; i < containers_.size(); ++i)
        delete containers_.get(i);
    for (int32_t i = 0; i < readers_.size(); ++i)
        delete readers_.get(i);
}

bool YxStringProvider::addLocale(const YxString& path, const char16_t* locale, bool onlyDefaultLocale)
{
    if (onlyDefaultLocale && !(default_ == locale))
        return false;
    if (hasLocale(locale))
        return false;
    YxDynamicIniReader* reader = YxDynamicIniReader::createIniReader(path);
    if (!reader)
        return false;
    auto* container = new YxStringContainer(locale);
    if (!container || !containers_.add(container)) {
        delete container;
        delete reader;
        return false;
    }
    if (!readers_.add(reader)) {
        containers_.remove(containers_.size() - 1);
        delete container;
        delete reader;
        return false;
    }
    if (YxLogger* log = utilLog())
        log->info("Locale file '%ws' loaded.", path.c_str());
    return true;
}

bool YxStringProvider::hasLocale(const char16_t* locale) const
{
    for (int32_t i = 0; i < containers_.size(); ++i)
        if (YxWideString(containers_.get(i)->getLocale()) == locale)
            return true;
    return false;
}

YxStringPair* YxStringProvider::lookupIn(int32_t index, const char16_t* section, const char16_t* key)
{
    YxStringContainer* container = containers_.get(index);
    const YxNarrowString name = latin1(key);
    if (YxStringContainer::Section* cached = container->getSection(section))
        if (YxStringPair* pair = cached->get(&name))
            return pair;
    if (name.length() == 0 && !(key && *key))
        return nullptr;  // no key, no value
    const YxString sectionName(section), keyName(key);
    // Out of memory: nothing is cached for a key that was not read, nor read under a name cut
    // short, which would find another key or none.
    if (name.length() == 0 || !heldWhole(sectionName, section) || !heldWhole(keyName, key))
        return ranOutOfMemory();
    YxDynamicIniReader* reader = readers_.get(index);
    YxString value = reader->getValue(sectionName, keyName);
    if (value.isNull() && reader->ranOutOfMemory())
        return ranOutOfMemory();
    if (value.isNull())
        value = YxString();  // a missing key reads as empty text
    // Only memory keeps a pair from being made.
    YxStringPair* pair = container->addString(section, key, yx::decodeResourceEscapes(value));
    return pair ? pair : ranOutOfMemory();
}

YxStringPair* YxStringProvider::ranOutOfMemory()
{
    outOfMemory_ = true;
    return nullptr;
}

YxStringPair* YxStringProvider::lookup(const char16_t* section, const char16_t* key)
{
    for (int32_t i = 0; i < containers_.size(); ++i)
        if (current_ == containers_.get(i)->getLocale())
            return lookupIn(i, section, key);
    for (int32_t i = 0; i < containers_.size(); ++i) {
        const char16_t* locale = containers_.get(i)->getLocale();
        if (sameLanguage(locale, current_.c_str()) && !(current_ == locale))
            return lookupIn(i, section, key);
    }
    if (sameLanguage(current_.c_str(), default_.c_str()))
        return nullptr;
    for (int32_t i = 0; i < containers_.size(); ++i)
        if (default_ == containers_.get(i)->getLocale())
            return lookupIn(i, section, key);
    return nullptr;
}

const char16_t* YxStringProvider::getStringW(const char16_t* section, const char16_t* key)
{
    const YxStringPair* pair = lookup(section, key);
    return pair ? pair->utf16 : nullptr;
}

const char* YxStringProvider::getStringA(const char16_t* section, const char16_t* key)
{
    const YxStringPair* pair = lookup(section, key);
    return pair ? pair->utf8 : nullptr;
}

YxString YxStringProvider::getString(const char16_t* section, const char16_t* key, const YxString& defaultValue)
{
    const char16_t* text = getStringW(section, key);
    return text && *text ? YxString(text) : defaultValue;
}

// YxResourceManager

void* YxResourceManager::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxResourceManager::operator delete(void* block) noexcept { yx_free(block); }

YxResourceManager::YxResourceManager(const YxString& directory, bool onlyDefaultLocale)
    : directory_(directory.c_str(), static_cast<int32_t>(directory.length())), onlyDefaultLocale_(onlyDefaultLocale)
{}

YxResourceManager::~YxResourceManager() { delete provider_; }

YxString YxResourceManager::getDeviceLocaleString() { return YxString(kFallbackLocale); }

YxString YxResourceManager::getLocaleOf(const YxString& fileName)
{
    YxString id = fileName;
    const uint32_t dot = id.findLast(u'.');
    if (dot != yx::kNpos)
        id = id.substring(0, dot);
    const uint32_t dash = id.findLast(u'-');
    if (dash != yx::kNpos)
        id = id.substring(dash + 1, id.length() - dash - 1);
    const uint32_t underscore = id.findLast(u'_');
    if (underscore != yx::kNpos && underscore >= 2)
        id = id.substring(underscore - 2, 5);
    return id;
}

bool YxResourceManager::isLocaleFile(const char16_t* fileName)
{
    const YxString name(fileName ? fileName : u"");
    return hasLocaleExtension(name) && getLocaleOf(name).length() == 5;
}

bool YxResourceManager::findBestMatchedLocale(YxString& locale)
{
    const YxString detected = getDeviceLocaleString();
    if (detected.isNull())
        return false;
    YxAbstractFile* folder = YxAbstractFile::instantiate(directory_);
    if (!folder || !folder->exists()) {
        if (YxLogger* log = utilLog())
            log->error("Failed to create resource dir file");
        if (folder)
            folder->release();
        return false;
    }
    YxString first, english, language, exact;
    for (YxAbstractFile* child = folder->getFirstChildFile(); child; child = folder->getNextChildFile()) {
        const YxString name = child->getFileName();
        child->release();
        // A name or locale text that could not be made would pass a file over or match none:
        // the choice would then rest on what memory was left, not on the files.
        const YxString id = name.isNull() ? YxString(YxObject()) : getLocaleOf(name);
        if (id.isNull()) {
            folder->release();
            return false;
        }
        if (!hasLocaleExtension(name) || id.length() != 5)
            continue;
        if (first.length() == 0)
            first = id;
        if (english.length() == 0 && qxv_wcsnicmp(id.c_str(), u"en", 2) == 0)
            english = id;
        if (qxv_wcsicmp(id.c_str(), detected.c_str()) == 0) {
            exact = id;
            if (YxLogger* log = utilLog())
                log->debug("found exact locale and file match");
            break;
        }
        if (sameLanguage(id.c_str(), detected.c_str())) {
            language = id;
            if (YxLogger* log = utilLog())
                log->debug("found best locale only");
        }
    }
    folder->release();
    if (first.length() == 0) {
        if (YxLogger* log = utilLog())
            log->error("findBestMatchedLocale: There are no files available");
        return false;
    }
    locale = exact.length() ? exact : language.length() ? language : english.length() ? english : first;
    if (YxLogger* log = utilLog())
        log->info("findBestMatchedLocale: Returning locale '%ws' which is best match for detected locale '%ws'",
                  locale.c_str(), detected.c_str());
    return true;
}

int32_t YxResourceManager::loadLocaleFiles(const char16_t*)
{
    YxAbstractFile* folder = YxAbstractFile::instantiate(directory_);
    if (!folder)
        return 0;
    int32_t added = 0;
    for (YxAbstractFile* child = folder->getFirstChildFile(); child; child = folder->getNextChildFile()) {
        const YxString name = child->getFileName();
        if (!child->isDirectory() && isLocaleFile(name.c_str()) &&
            provider_->addLocale(child->getFullFileName(), getLocaleOf(name).c_str(), onlyDefaultLocale_))
            ++added;
        child->release();
    }
    folder->release();
    if (added == 0)
        if (YxLogger* log = utilLog())
            log->error("There were no valid locale files available in '%ws'", directory_.c_str());
    return added;
}

YxResult YxResourceManager::initialize()
{
    if (initialized_)
        return yx::kOk;
    YxString locale;
    if (!findBestMatchedLocale(locale))
        return yx::kFailed;
    delete provider_;
    provider_ = new YxStringProvider(locale.c_str(), locale.c_str());
    if (!provider_)
        return yx::kOutOfMemory;
    // The chosen file is there (it was just found): without it no read would find its text.
    if (loadLocaleFiles(locale.c_str()) == 0 || !provider_->hasLocale(locale.c_str())) {
        if (YxLogger* log = utilLog())
            log->error("Couldn't read locale files");
        return yx::kUtilityError;
    }
    initialized_ = true;
    return yx::kOk;
}

bool YxResourceManager::setOverloadedValue(const char16_t* section, const char16_t* key, const char16_t* value)
{
    if (overrides_.isNull())
        overrides_ = YxArrayMap();
    const YxString sectionName(section), keyName(key), text(value);
    if (overrides_.isNull() || sectionName.isNull() || keyName.isNull() || text.isNull())
        return false;
    YxArrayMap values(overrides_.get(sectionName));
    if (values.isNull()) {
        values = YxArrayMap();
        if (values.isNull())
            return false;
        overrides_.put(sectionName, values);
    }
    values.put(keyName, text);
    // A map that could not grow does not hold this text under the key.
    return values.get(keyName).getData() == text.getData();
}

const char16_t* YxResourceManager::getString(const char16_t* section, const char16_t* key)
{
    if (!overrides_.isNull()) {
        // An override not looked up for want of memory would give the file's text instead.
        const YxString sectionName(section), keyName(key);
        if (!heldWhole(sectionName, section) || !heldWhole(keyName, key))
            return ranOutOfMemory();
        const YxArrayMap values(overrides_.get(sectionName));
        const YxObject value = values.isNull() ? YxObject() : values.get(keyName);
        if (!value.isNull())
            return YxString(value).c_str();  // the map keeps the text alive
    }
    if (!provider_)
        return nullptr;
    const char16_t* text = provider_->getStringW(section, key);
    if (provider_->takeOutOfMemory())
        return ranOutOfMemory();
    return text && *text ? text : nullptr;
}

const char16_t* YxResourceManager::getString(const char* section, const char* key)
{
    const YxString wideSection(section, -1, YxStringEncoding::UTF8), wideKey(key, -1, YxStringEncoding::UTF8);
    // A text cut short would name another key, or none.
    if (!heldWhole(wideSection, section) || !heldWhole(wideKey, key))
        return ranOutOfMemory();
    return getString(wideSection.c_str(), wideKey.c_str());
}

const char16_t* YxResourceManager::ranOutOfMemory()
{
    readOutOfMemory_ = true;
    return nullptr;
}

YxString YxResourceManager::getString(const char* section, const char* key, const YxString& defaultValue)
{
    const char16_t* text = provider_ ? getString(section, key) : nullptr;
    if (!text)
        return defaultValue;
    YxString found(text);
    if (!heldWhole(found, text)) {
        ranOutOfMemory();
        return defaultValue;
    }
    found.trim();
    return found;
}

int32_t YxResourceManager::getInt(const char* section, const char* key, int32_t defaultValue)
{
    const char16_t* text = provider_ ? getString(section, key) : nullptr;
    return text ? qxv_wtoi(text) : defaultValue;
}

bool YxResourceManager::getBoolean(const char* section, const char* key, bool defaultValue)
{
    const char16_t* text = provider_ ? getString(section, key) : nullptr;
    if (!text)
        return defaultValue;
    YxString trimmed(text);
    if (!heldWhole(trimmed, text)) {
        ranOutOfMemory();
        return defaultValue;
    }
    trimmed.trim();
    return trimmed.length() == 0 ? defaultValue : qxv_wtoi(trimmed.c_str()) != 0;
}
