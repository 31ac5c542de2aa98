// How a record takes a child element: the child's code in its list, and a new record stored
// in its member (the last occurrence kept) or appended, made the handler of the child's content.
#pragma once

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "chartimport/xlsx_chart_import_values.h"

namespace chart_import {

using Util = BCOfficeXElementUtil;

template <class Record, class Owned, class... Args>
Record* Open(TQ_XML_Parser_Callback_Info* info, std::unique_ptr<Owned>& slot, Args&&... args)
{
    auto made = std::make_unique<Record>(std::forward<Args>(args)...);
    Record* record = made.get();
    slot = std::move(made);
    info->handler = record;
    return record;
}

template <class Record, class Owned, class... Args>
Record* Append(TQ_XML_Parser_Callback_Info* info, std::vector<std::unique_ptr<Owned>>& list, Args&&... args)
{
    auto made = std::make_unique<Record>(std::forward<Args>(args)...);
    Record* record = made.get();
    list.push_back(std::move(made));
    info->handler = record;
    return record;
}

// The code of the element in a record's list of children.
template <size_t N>
int Code(const TQ_XML_Parser_Callback_Info* info, const char* const (&names)[N])
{
    return Util::GetElement(names, Util::LocalName(info));
}

inline bool Named(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return std::strcmp(Util::LocalName(info), name) == 0;
}

// The end of a text child `name`: its text into `text`; 0 for any other element.
inline int TakeText(const TQ_XML_Parser_Callback_Info* info, const char* name, BString& text)
{
    if (!Named(info, name)) {
        return 0;
    }
    text = Util::GetBStringData(info, name);
    return 1;
}

}  // namespace chart_import
