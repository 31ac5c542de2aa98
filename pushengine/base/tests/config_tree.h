// A configuration tree for tests: elements with attributes and children, as a provider.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "yx/base/containers.h"
#include "yx/base/hash.h"
#include "yx/base/logger.h"

namespace yx::test {

// One element of a configuration tree.
class Node : public YxConfigurationProvider {
public:
    Node(const char16_t* name, std::map<std::u16string, std::u16string> attributes = {})
        : name_(name), attributes_(std::move(attributes))
    {}
    ~Node() override
    {
        for (Node* child : children_)
            child->release();
    }
    Node* add(Node* child)
    {
        children_.push_back(child);
        return this;
    }
    const char16_t* getNodeName() override { return name_.c_str(); }
    const char16_t* getAttribute(const char16_t* name) override
    {
        auto it = attributes_.find(name);
        return it == attributes_.end() ? nullptr : it->second.c_str();
    }
    // The attribute's text as a decimal number, 0 without one.
    int32_t getIntegerAttribute(const char16_t* name) override
    {
        const char16_t* text = getAttribute(name);
        return text ? qxv_wtoi(text) : 0;
    }
    bool getBooleanAttribute(const char16_t* name) override
    {
        const char16_t* text = getAttribute(name);
        return text && std::u16string(text) == u"true";
    }
    YxIteratorBase* getChildren(const char16_t* elementName) override
    {
        auto* matching = new YxDynamicArrayBase;
        for (Node* child : children_)
            if (child->name_ == elementName)
                matching->add(child);
        return new Children(matching);
    }

private:
    // Iterates over its own array of the matching children.
    class Children : public YxIteratorBase {
    public:
        explicit Children(YxDynamicArrayBase* array) : array_(array), inner_(array->iterate()) {}
        ~Children() override
        {
            inner_->release();
            delete array_;
        }
        bool getNext(void** out) override { return inner_->getNext(out); }
        bool getNext(const void** out) override { return inner_->getNext(out); }
        bool hasNext() override { return inner_->hasNext(); }
        bool remove() override { return false; }
        void reset() override { inner_->reset(); }

    private:
        YxDynamicArrayBase* array_;
        YxIteratorBase* inner_;
    };

    std::u16string name_;
    std::map<std::u16string, std::u16string> attributes_;
    std::vector<Node*> children_;
};

}  // namespace yx::test
