#include <cstdlib>
#include <cstring>

#include "yx/base/appender.h"
#include "yx/base/hash.h"
#include "yx/base/layout.h"
#include "yx/base/logger.h"
#include "yx/base/string_encoding.h"
#include "yx/base/string_tokenizer.h"

namespace {

struct LevelWord {
    const char* word;
    YxLogLevel level;
};

constexpr LevelWord kLevelWords[] = {
    {"FATAL_ERROR", yx::log::kFatalError},
    {"ERROR", yx::log::kError},
    {"WARN", yx::log::kWarning},
    {"WARNING", yx::log::kWarning},
    {"INFO", yx::log::kInfo},
    {"INFORMATION", yx::log::kInfo},
    {"DEBUG", yx::log::kDebug},
    {"TRACE", yx::log::kTrace},
    {"FINE_TRACE", yx::log::kFineTrace},
};

char* heapCopy(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = yx::allocateArray<char>(n);
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

void* threadKey(uint32_t threadId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(threadId)); }

bool sameName(const char16_t* a, const char16_t* b) { return a && b && YxWideString(a) == b; }

template <typename Factory>
Factory* findFactory(YxDynamicArray<Factory>& factories, const char16_t* name, int32_t* index = nullptr)
{
    for (int32_t i = 0; i < factories.size(); ++i)
        if (sameName(factories.get(i)->getName(), name)) {
            if (index)
                *index = i;
            return factories.get(i);
        }
    return nullptr;
}

template <typename Factory>
bool unregisterFactory(YxDynamicArray<Factory>& factories, const char16_t* name)
{
    int32_t i = 0;
    Factory* factory = findFactory(factories, name, &i);
    if (!factory)
        return false;
    factories.remove(i);
    factory->release();
    return true;
}

// The wide text of a configuration attribute as 8-bit text, in UTF-8.
YxNarrowString narrow(const char16_t* text)
{
    YxNarrowString out;
    YxUTF8StringEncoding utf8;
    unsigned char* bytes = nullptr;
    int32_t length = 0;
    if (text && yx::succeeded(utf8.encode(text, -1, &bytes, &length))) {
        out.append(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(length));
        delete[] bytes;
    }
    return out;
}

using yx::log::forEachChild;

YxRootLogger* makeInitialRoot() { return new YxRootLogger; }

}  // namespace

YxRootLogger::YxRootLogger()
    : YxLogger(nullptr, "root"),
      loggersByName_(YxcharHashCodeFunction, YxcharComparatorFunction),
      threadLabels_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction)
{
    if (!registerLayoutFactory(new YxSimpleLayoutFactory))
        return;
    registerLayoutFactory(new YxPatternLayoutFactory);
}

YxRootLogger::~YxRootLogger()
{
    for (int32_t i = 0; i < appenderFactories_.size(); ++i)
        appenderFactories_.get(i)->release();
    for (int32_t i = 0; i < configuredAppenders_.size(); ++i)
        configuredAppenders_.get(i)->release();
    for (int32_t i = 0; i < layoutFactories_.size(); ++i)
        layoutFactories_.get(i)->release();
    // The owned texts, freed slot by slot: the tables own nothing themselves.
    for (int32_t i = loggersByName_.nextUsed(0); i < loggersByName_.capacity(); i = loggersByName_.nextUsed(i + 1))
        yx_free(loggersByName_.slotAt(i).key_);
    for (int32_t i = threadLabels_.nextUsed(0); i < threadLabels_.capacity(); i = threadLabels_.nextUsed(i + 1))
        yx_free(threadLabels_.slotAt(i).value);
}

bool YxRootLogger::registerLayoutFactory(YxLayoutFactory* factory)
{
    if (!factory || findFactory(layoutFactories_, factory->getName()))
        return false;
    return layoutFactories_.add(factory);
}

bool YxRootLogger::unregisterLayoutFactory(const char16_t* name) { return unregisterFactory(layoutFactories_, name); }

bool YxRootLogger::registerAppenderFactory(YxAppenderFactory* factory)
{
    if (!factory)
        return false;
    if (findFactory(appenderFactories_, factory->getName()) || !appenderFactories_.add(factory)) {
        factory->release();
        return false;
    }
    return true;
}

bool YxRootLogger::unregisterAppenderFactory(const char16_t* name)
{
    return unregisterFactory(appenderFactories_, name);
}

YxLayout* YxRootLogger::createLayoutInstance(const char16_t* name)
{
    YxLayoutFactory* factory = findFactory(layoutFactories_, name);
    return factory ? factory->createLayoutInstance() : nullptr;
}

const char* YxRootLogger::getThreadLabel(uint32_t threadId) { return threadLabels_.get(threadKey(threadId)); }

void YxRootLogger::setThreadLabel(uint32_t threadId, const char* label)
{
    char* old = nullptr;
    if (threadLabels_.remove(threadKey(threadId), &old))
        yx_free(old);
    if (!label)
        return;
    char* copy = heapCopy(label);
    if (copy && !threadLabels_.put(threadKey(threadId), copy))
        yx_free(copy);
}

YxLogLevel YxRootLogger::getLogLevel(const char* text)
{
    if (!text)
        return yx::log::kNotSet;
    for (const LevelWord& word : kLevelWords)
        if (qxv_stricmp(word.word, text) == 0)
            return word.level;
    // A decimal level; anything else lets everything through.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && value >= 1 && value <= 7 ? static_cast<YxLogLevel>(value) : yx::log::kNotSet;
}

YxLogLevel YxRootLogger::getLogLevel(const char16_t* text)
{
    return text ? getLogLevel(narrow(text).c_str()) : yx::log::kNotSet;
}

YxLogger* YxRootLogger::findChild(YxLogger* parent, const YxNarrowString& name)
{
    for (int32_t i = 0; i < parent->children_.size(); ++i)
        if (parent->children_.get(i)->name_ == name)
            return parent->children_.get(i);
    return nullptr;
}

YxLogger* YxRootLogger::getLoggerV(const char* name, YxLoggerFactory* factory)
{
    if (YxLogger* known = loggersByName_.get(name))
        return known;
    YxStringTokenizerT<char> tokens(name, ".", 0);
    YxLogger* current = this;
    YxNarrowString path;
    while (tokens.hasMoreTokens()) {
        if (!path.isEmpty())
            path.append('.');
        path += tokens.getNextToken();
        YxLogger* child = findChild(current, path);
        if (!child)
            break;
        current = child;
        if (!tokens.hasMoreTokens())
            return current;
    }
    YxLogger* created = factory ? factory->createLoggerInstance(current, name) : new YxLogger(current, name);
    if (!created)
        return nullptr;
    // Loggers made earlier below the new one's name move under it.
    YxNarrowString prefix(name);
    prefix.append('.');
    for (int32_t i = 0; i < current->children_.size();) {
        YxLogger* child = current->children_.get(i);
        if (child->name_.startsWith(prefix) && created->children_.add(child)) {
            child->parent_ = created;
            current->children_.remove(i);
        } else {
            ++i;
        }
    }
    char* key = heapCopy(name);
    if (!current->children_.add(created) || !key || !loggersByName_.put(key, created)) {
        yx_free(key);
        if (current->children_.getIndex(created, YxSimpleComparatorFunction) < 0) {
            delete created;
            return nullptr;
        }
    }
    return created;
}

YxAppender* YxRootLogger::findConfiguredAppender(const char16_t* name)
{
    for (int32_t i = 0; i < configuredAppenders_.size(); ++i)
        if (sameName(configuredAppenders_.get(i)->getName(), name))
            return configuredAppenders_.get(i);
    return nullptr;
}

void YxRootLogger::applyLoggerElement(YxLogger* logger, YxConfigurationProvider* element)
{
    YxLogLevel level = yx::log::kNotSet;
    forEachChild(element, u"priority", [&](YxConfigurationProvider* priority) {
        level = getLogLevel(priority->getAttribute(u"value"));
        return false;  // the first only
    });
    logger->setLevel(level);
    logger->removeAllAppenders();
    forEachChild(element, u"appender-ref", [&](YxConfigurationProvider* ref) {
        const char16_t* name = ref->getAttribute(u"ref");
        YxAppender* appender = name ? findConfiguredAppender(name) : nullptr;
        if (appender && !logger->getAppender(name)) {
            appender->addRef();
            if (!logger->addAppender(appender))
                appender->release();
        }
        return true;
    });
}

bool YxRootLogger::applyConfiguration(YxConfigurationProvider* provider)
{
    if (!provider || !sameName(provider->getNodeName(), u"log4y"))
        return false;
    forEachChild(provider, u"appender", [&](YxConfigurationProvider* element) {
        const char16_t* name = element->getAttribute(u"name");
        const char16_t* factoryName = element->getAttribute(u"factory-name");
        if (!name || !factoryName)
            return true;
        if (YxAppender* existing = findConfiguredAppender(name)) {
            existing->applyConfiguration(element);
            return true;
        }
        YxAppenderFactory* factory = findFactory(appenderFactories_, factoryName);
        YxAppender* appender = factory ? factory->createAppenderInstance() : nullptr;
        if (!appender)
            return true;
        appender->setRoot(this);
        if (!appender->applyConfiguration(element) || !configuredAppenders_.add(appender))
            appender->release();
        return true;
    });
    forEachChild(provider, u"root", [&](YxConfigurationProvider* element) {
        applyLoggerElement(this, element);
        return false;
    });
    forEachChild(provider, u"category", [&](YxConfigurationProvider* element) {
        const char16_t* name = element->getAttribute(u"name");
        if (YxLogger* logger = name ? getLogger(narrow(name).c_str()) : nullptr)
            applyLoggerElement(logger, element);
        return true;
    });
    return true;
}

// The root exists from the moment the engine's code is loaded.
static const bool gRootInstalled = (YxLogger::setRootLogger(makeInitialRoot(), false), true);
