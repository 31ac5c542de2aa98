#include <cstring>

#include "yx/base/allocator.h"
#include "yx/base/file_appenders.h"
#include "yx/base/logger.h"

using yx::log::forEachChild;

YxBasicAppender::~YxBasicAppender()
{
    if (layout_)
        layout_->release();
    for (int32_t i = 0; i < pending_.size(); ++i)
        yx_free(pending_.get(i));
}

bool YxBasicAppender::setLayout(YxLayout* layout)
{
    if (layout_ && layout_ != layout)
        layout_->release();
    layout_ = layout;
    return true;
}

YxBaseLogInfoProvider* YxBasicAppender::addBaseLogInfoProvider(YxBaseLogInfoProvider* provider)
{
    for (int32_t i = 0; i < providers_.size(); ++i)
        if (providers_.get(i) == provider)
            return nullptr;
    return providers_.add(provider) ? provider : nullptr;
}

bool YxBasicAppender::removeBaseLogInfoProvider(YxBaseLogInfoProvider* provider)
{
    for (int32_t i = 0; i < providers_.size(); ++i)
        if (providers_.get(i) == provider)
            return providers_.remove(i);
    return false;
}

void YxBasicAppender::logEvent(const YxLogEvent& event)
{
    if (isBelowThreshold(event))
        return;
    if (!headerPrinted_) {
        headerPrinted_ = true;
        for (int32_t i = 0; i < providers_.size(); ++i) {
            inProvider_ = true;
            providers_.get(i)->printBaseLogInfo(this);
            inProvider_ = false;
        }
        if (layout_)
            if (const char* header = layout_->getHeader())
                printLine(header);
    }
    const char* text = layout_ ? layout_->format(&event) : event.getMessage();
    if (inProvider_) {
        // Logged while a provider prints: after the provider's lines.
        const size_t n = std::strlen(text) + 1;
        if (char* copy = yx::allocateArray<char>(n)) {
            std::memcpy(copy, text, n);
            if (!pending_.add(copy))
                yx_free(copy);
        }
        return;
    }
    printLine(text);
    for (int32_t i = 0; i < pending_.size(); ++i) {
        printLine(pending_.get(i));
        yx_free(pending_.get(i));
    }
    pending_.initialize();
}

void YxBasicAppender::printFooter()
{
    if (headerPrinted_ && layout_)
        if (const char* footer = layout_->getFooter())
            printLine(footer);
}

bool YxBasicAppender::applyConfiguration(YxConfigurationProvider* element)
{
    const char16_t* name = element ? element->getAttribute(u"name") : nullptr;
    if (!name)
        return false;
    setName(name);
    forEachChild(element, u"param", [this](YxConfigurationProvider* param) {
        processConfigurationParameter(param);
        return true;
    });
    setLayout(nullptr);
    bool configured = true;
    forEachChild(element, u"layout", [&](YxConfigurationProvider* layoutElement) {
        const char16_t* factory = layoutElement->getAttribute(u"factory-name");
        if (!factory)
            return true;
        YxLayout* layout = root_ ? root_->createLayoutInstance(factory) : nullptr;
        if (!layout || !layout->applyConfiguration(layoutElement)) {
            if (layout)
                layout->release();
            configured = false;
        } else {
            setLayout(layout);
        }
        return false;
    });
    return configured;
}

bool YxBasicAppender::processConfigurationParameter(YxConfigurationProvider* param)
{
    const char16_t* name = param->getAttribute(u"name");
    const char16_t* value = param->getAttribute(u"value");
    if (!name || !value || !YxWideString(name).equalsIgnoreCase(YxWideString(u"Threshold")))
        return false;
    threshold_ = root_ ? root_->getLogLevel(value) : yx::log::kNotSet;
    thresholdSet_ = true;
    return true;
}
