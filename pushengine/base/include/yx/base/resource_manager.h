// The engine's texts and built-in configuration defaults: language files (ini files named
// like strings-en_US.lan) in a resource directory, the one that best matches the device's
// locale chosen, values overridden one by one by the platform layer.
#pragma once

#include <cstdint>
#include <utility>

#include "yx/base/containers.h"
#include "yx/base/ini.h"
#include "yx/base/maps.h"
#include "yx/base/string.h"

// One value in both widths, owned.
struct YxStringPair {
    char* utf8 = nullptr;
    char16_t* utf16 = nullptr;
};

// The values of one locale read so far, by section and key (ISO-8859-1, with case).
class YxStringContainer {
public:
    explicit YxStringContainer(const char16_t* locale);
    ~YxStringContainer();
    YxStringContainer(const YxStringContainer&) = delete;
    YxStringContainer& operator=(const YxStringContainer&) = delete;
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    const char16_t* getLocale() const { return locale_.c_str(); }
    using Section = YxHashTable<YxNarrowString, YxStringPair>;
    Section* getSection(const char16_t* name);
    const char16_t* getStringW(const char16_t* section, const char16_t* key);
    const char* getStringA(const char16_t* section, const char16_t* key);
    // The first value stored for a key stays; a section "[name]" loses its brackets.
    YxStringPair* addString(const char16_t* section, const char16_t* key, const YxString& value);

private:
    YxStringPair* find(const char16_t* section, const char16_t* key);

    YxWideString locale_;
    YxHashTable<YxNarrowString, Section> cache_;
};

class YxStringProvider {
public:
    // A locale that is neither 5 nor 2 characters long (or none) becomes "en_US".
    YxStringProvider(const char16_t* currentLocale, const char16_t* defaultLocale);
    ~YxStringProvider();
    YxStringProvider(const YxStringProvider&) = delete;
    YxStringProvider& operator=(const YxStringProvider&) = delete;
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    bool addLocale(const YxString& path, const char16_t* locale, bool onlyDefaultLocale);
    // Texts owned by the provider's cache; null when no language file applies.
    const char16_t* getStringW(const char16_t* section, const char16_t* key);
    const char* getStringA(const char16_t* section, const char16_t* key);
    // The text, or the default when it is missing or empty.
    YxString getString(const char16_t* section, const char16_t* key, const YxString& defaultValue);
    const char16_t* getCurrentLocale() const { return current_.c_str(); }
    // Whether the file of that locale was added.
    bool hasLocale(const char16_t* locale) const;
    // Whether a read since the last call found no text for want of memory; clears the mark.
    bool takeOutOfMemory() { return std::exchange(outOfMemory_, false); }

private:
    YxStringPair* lookup(const char16_t* section, const char16_t* key);
    YxStringPair* lookupIn(int32_t index, const char16_t* section, const char16_t* key);
    // Marks the read short of memory: no text.
    YxStringPair* ranOutOfMemory();

    YxWideString current_;
    YxWideString default_;
    YxDynamicArray<YxStringContainer> containers_;
    YxDynamicArray<YxDynamicIniReader> readers_;
    bool outOfMemory_ = false;
};

class YxResourceManager {
public:
    YxResourceManager(const YxString& directory, bool onlyDefaultLocale);
    virtual ~YxResourceManager();
    YxResourceManager(const YxResourceManager&) = delete;
    YxResourceManager& operator=(const YxResourceManager&) = delete;
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // "en_US" here; the platform's subclass asks the device.
    virtual YxString getDeviceLocaleString();
    // The platform's manager over the directory. Defined by the port.
    static YxResourceManager* createResourceManager(const YxString& directory);

    // OK (also when done before), "Failed" without a locale file, "Utility error" when
    // none could be loaded.
    YxResult initialize();
    // The override, else the language file's text; null for none or an empty text.
    const char16_t* getString(const char* section, const char* key);
    const char16_t* getString(const char16_t* section, const char16_t* key);
    YxString getString(const char* section, const char* key, const YxString& defaultValue);
    int32_t getInt(const char* section, const char* key, int32_t defaultValue);
    // True when the number the text starts with is not 0: "1" is true, "true" is false.
    bool getBoolean(const char* section, const char* key, bool defaultValue);
    // Whether a read since the last call answered none, or the default, for want of memory
    // rather than for want of the key; clears the mark. A caller that keeps what it read (the
    // start-up) fails instead: the default would pass for the configured value.
    bool takeReadOutOfMemory() { return std::exchange(readOutOfMemory_, false); }
    // False when memory ran out and the value is not taken.
    bool setOverloadedValue(const char16_t* section, const char16_t* key, const char16_t* value);

    bool findBestMatchedLocale(YxString& locale);
    int32_t loadLocaleFiles(const char16_t* locale);
    static bool isLocaleFile(const char16_t* fileName);
    // The locale a file name carries: strings-en_US.lan gives en_US.
    static YxString getLocaleOf(const YxString& fileName);

private:
    // Marks the read short of memory: no text.
    const char16_t* ranOutOfMemory();

    bool initialized_ = false;
    YxStringProvider* provider_ = nullptr;
    YxString directory_;
    bool onlyDefaultLocale_;
    YxArrayMap overrides_;
    bool readOutOfMemory_ = false;
};

namespace yx {

namespace config {
// Where nearly every configuration value sits (the keys: config_defaults.h).
inline constexpr const char* kSection = "common_strings";
}  // namespace config

// Decodes \/ \r \n and \\ of a language file's value in one pass; other backslashes stay.
YxString decodeResourceEscapes(const YxString& value);

}  // namespace yx
