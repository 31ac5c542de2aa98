// The reader of a re-emitted slide's timing: every click group is built apart and kept only
// when the shape it animates was written; the build entries of the groups left out go with
// them, and a timing with no group left is not written at all.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "opc/utf8_text.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_source_readers.h"
#include "pptx_source_readers_util.h"

using pptx_source::IsLocal;
using pptx_source::kBecameCurrent;

namespace {

// The nesting of time-node lists at which a slide's click groups stand: the root's list
// holds the main sequence, whose list holds the groups.
constexpr int32_t kClickGroupDepth = 2;

}  // namespace

CPPTXTimingLoader::CPPTXTimingLoader(CTqXmlWriter* xmlWriter) : writer(xmlWriter) {}

CPPTXTimingLoader::~CPPTXTimingLoader() = default;

void CPPTXTimingLoader::setData(std::unique_ptr<CTqXmlElement> timingRoot, const std::vector<int32_t>* kept)
{
    timing = std::move(timingRoot);
    current = timing.get();
    keptShapeIds = kept;
}

int CPPTXTimingLoader::Fail(TQ_XML_Parser_Callback_Info* info)
{
    failure = true;
    info->flags |= kTqXmlSkip;
    return 0;
}

int CPPTXTimingLoader::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->handler = this;
    info->word2 = 0;
    if (failure || current == nullptr) {
        return Fail(info);
    }
    if (IsLocal(info, "childTnLst")) {
        CTqXmlElement* list = writer->createElement(current, info->element->name, 0);
        if (list == nullptr) {
            return Fail(info);
        }
        ++depth;
        if (depth == kClickGroupDepth && groupList == nullptr) {
            groupList = list;
        }
        return BecomeCurrent(info, list);
    }
    if (IsLocal(info, "par") && depth == kClickGroupDepth && clickGroup == nullptr) {
        clickGroup.reset(writer->createElement(info->element->name, 0, 0));
        groupParent = current;
        targetMissing = false;
        removedRecorded = false;
        ++keptGroups;
        return BecomeCurrent(info, clickGroup.get());
    }
    if (IsLocal(info, "spTgt")) {
        return StartTarget(info);
    }
    if (IsLocal(info, "bldLst")) {
        buildList = createElement(info, writer);
        return buildList != nullptr ? BecomeCurrent(info, buildList.get()) : Fail(info);
    }
    if (IsLocal(info, "bldP") && current == buildList.get() && buildList != nullptr) {
        build = createElement(info, writer);
        return build != nullptr ? BecomeCurrent(info, build.get()) : Fail(info);
    }
    return CopyElement(info);
}

int CPPTXTimingLoader::BecomeCurrent(TQ_XML_Parser_Callback_Info* info, CTqXmlElement* element)
{
    current = element;
    info->word2 = kBecameCurrent;
    info->flags |= kTqXmlWantEnd;
    return 1;
}

int CPPTXTimingLoader::CopyElement(TQ_XML_Parser_Callback_Info* info)
{
    std::unique_ptr<CTqXmlElement> element = createElement(info, writer);
    if (element == nullptr) {
        return Fail(info);
    }
    CTqXmlElement* copy = element.release();
    current->appendChild(copy);
    return BecomeCurrent(info, copy);
}

// The animated shape was written: the target stays, naming it alone. It was not: the group
// loses its target, and its build entries go with it.
int CPPTXTimingLoader::StartTarget(TQ_XML_Parser_Callback_Info* info)
{
    const char* spid = TqXmlAttribute(info, "spid");
    const int32_t id = spid != nullptr ? static_cast<int32_t>(std::strtol(spid, nullptr, 10)) : 0;
    const bool kept = spid != nullptr && keptShapeIds != nullptr &&
                      std::find(keptShapeIds->begin(), keptShapeIds->end(), id) != keptShapeIds->end();
    if (!kept) {
        targetMissing = true;
        if (!removedRecorded && spid != nullptr) {
            removedShapeIds.emplace_back(spid);
            removedRecorded = true;
        }
        return CopyElement(info);
    }
    targetMissing = false;
    CTqXmlElement* target = writer->createElement(current, info->element->name, 0);
    if (target == nullptr || target->addAttributeNode("spid", FromUtf8(spid)) == nullptr) {
        return Fail(info);
    }
    return BecomeCurrent(info, target);
}

// The elements built apart are known by what they are, the others by their local names:
// a timing under another prefix keeps its shape.
int CPPTXTimingLoader::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (failure) {
        return 0;
    }
    if (info->word2 != kBecameCurrent || current == nullptr) {
        return 1;
    }
    if (clickGroup != nullptr && current == clickGroup.get()) {
        return EndClickGroup();
    }
    if (build != nullptr && current == build.get()) {
        return EndBuild();
    }
    if (buildList != nullptr && current == buildList.get()) {
        return EndBuildList();
    }
    if (IsLocal(info, "childTnLst")) {
        --depth;
    } else if (IsLocal(info, "tnLst") && keptGroups == 0) {
        keep = false;
    } else if (IsLocal(info, "attrName")) {
        pptx_source::AddCollectedText(current, info->element->text);
    }
    ReturnToParent();
    return 1;
}

// Each kept group stays in the list it was read from.
int CPPTXTimingLoader::EndClickGroup()
{
    current = groupParent != nullptr ? groupParent : groupList;
    std::unique_ptr<CTqXmlElement> group = std::move(clickGroup);
    if (targetMissing || current == nullptr) {
        --keptGroups;
        return 1;
    }
    current->appendChild(group.release());
    return 1;
}

int CPPTXTimingLoader::EndBuild()
{
    current = buildList.get();
    std::unique_ptr<CTqXmlElement> entry = std::move(build);
    const BString* spid = entry->GetNodeValue("spid");
    for (const std::string& removed : removedShapeIds) {
        if (spid != nullptr && *spid == FromUtf8(removed)) {
            return 1;
        }
    }
    current->appendChild(entry.release());
    return 1;
}

int CPPTXTimingLoader::EndBuildList()
{
    current = timing.get();
    std::unique_ptr<CTqXmlElement> list = std::move(buildList);
    if (keep && list->childCount() > 0) {
        timing->appendChild(list.release());
    }
    return 1;
}

void CPPTXTimingLoader::ReturnToParent()
{
    if (current != timing.get() && current->getParent() != nullptr) {
        current = current->getParent();
    }
}
