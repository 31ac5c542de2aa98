// The page's open and close operations of lists, forms, rules, pictures, frames and
// drawings.
#include <cstring>
#include <memory>

#include "html/html_form.h"
#include "html/html_frames.h"
#include "html/html_image.h"
#include "html/html_list.h"
#include "html/html_page.h"
#include "html/html_tag_values.h"
#include "html/html_vml.h"
#include "wordproc/html_tags.h"

namespace {

int32_t ElementTagId(const char* name) { return CHtmlTagTable::Search_Tag(name); }

struct ElementTags {
    int32_t ol = ElementTagId("ol"), ul = ElementTagId("ul"), dl = ElementTagId("dl"), li = ElementTagId("li"),
            dt = ElementTagId("dt"), dd = ElementTagId("dd"), input = ElementTagId("input"),
            select = ElementTagId("select"), option = ElementTagId("option"), textarea = ElementTagId("textarea"),
            hr = ElementTagId("hr"), img = ElementTagId("img"), image = ElementTagId("image"),
            frameset = ElementTagId("frameset"), frame = ElementTagId("frame"), iframe = ElementTagId("iframe"),
            shapetype = ElementTagId("v:shapetype"), fill = ElementTagId("v:fill"), shadow = ElementTagId("v:shadow"),
            imagedata = ElementTagId("v:imagedata"), polyline = ElementTagId("v:polyline"),
            group = ElementTagId("v:group");
};

const ElementTags& ElementTagIds()
{
    static const ElementTags tags;
    return tags;
}

bool IsList(int32_t id) { return id == ElementTagIds().ol || id == ElementTagIds().ul || id == ElementTagIds().dl; }
// The tags read as CHtmlVML.
bool IsVmlShape(int32_t id)
{
    static const CHtmlTagSet kTags{"v:shape", "v:rect",  "v:roundrect", "v:oval",
                                   "v:line",  "v:image", "v:textbox",   "v:stroke"};
    return kTags.contains(id);
}

bool IsListItem(int32_t id) { return id == ElementTagIds().li || id == ElementTagIds().dt || id == ElementTagIds().dd; }

}  // namespace

bool CHtmlPage::openReadElement(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes)
{
    const ElementTags& t = ElementTagIds();
    const CHtmlTagValues tag(attributes, rowId);
    if (IsList(tagId)) {
        auto list = std::make_unique<CHtmlList>();
        list->SetType(CHtmlList::TypeOf(CHtmlTagTable::g_HtmlTag_TagStruct[tagId].name, tag["type"]));
        Push(list.release(), tagId, attributes);
    } else if (IsListItem(tagId)) {
        auto item = std::make_unique<CHtmlListItem>();
        item->m_nItemType = tagId == t.dt   ? CHtmlListItem::kTerm
                            : tagId == t.dd ? CHtmlListItem::kDefinitionItem
                                            : CHtmlListItem::TypeOf(tag["type"]);
        Push(item.release(), tagId, attributes);
    } else if (tagId == t.input) {
        auto input = std::make_unique<CHtmlInput>();
        input->set(tag["type"], tag["value"], tag.present("checked") ? "1" : nullptr,
                   tag.present("size") ? (tag["size"] != nullptr ? tag["size"] : "") : nullptr);
        input->m_nTagId = tagId;
        input->setAllAttribute(attributes.globalValues);
        PushAndClose(doc, input.release());
    } else if (tagId == t.select) {
        auto select = std::make_unique<CHtmlSelect>();
        select->set(tag["size"]);
        Push(select.release(), tagId, attributes);
    } else if (tagId == t.option) {
        // An option ends the one before it: their end tags are mostly left out.
        closeHtmlObject(doc, kHtmlOption);
        auto option = std::make_unique<CHtmlOption>();
        option->set(tag.present("selected"));
        Push(option.release(), tagId, attributes);
    } else if (tagId == t.textarea) {
        auto area = std::make_unique<CHtmlTextArea>();
        area->set(tag["cols"], tag["rows"], tag.global(CHtmlTagValues::kStyle));
        Push(area.release(), tagId, attributes);
    } else if (tagId == t.hr) {
        auto rule = std::make_unique<CHtmlDraw>();
        rule->set(tag["align"], tag["color"], tag.present("noshade"), tag["size"], tag["width"]);
        rule->m_nTagId = tagId;
        PushAndClose(doc, rule.release());
    } else if (tagId == t.img || tagId == t.image) {
        auto picture = std::make_unique<CHtmlImage>();
        picture->set(tag["align"], tag["alt"], tag["border"], tag["controls"], tag["dynsrc"], tag["height"],
                     tag["hspace"], tag["ismap"], tag["loop"], tag["src"], tag.global(CHtmlTagValues::kStyle),
                     tag["usemap"], tag["vspace"], tag["width"]);
        picture->m_nTagId = tagId;
        picture->setAllAttribute(attributes.globalValues);
        PushAndClose(doc, picture.release());
    } else if (tagId == t.frameset) {
        auto set = std::make_unique<CHtmlFrameSet>();
        const char* cols = tag["cols"];
        set->m_bColumns = cols != nullptr && std::strcmp(cols, "*") != 0 ? 1 : 0;
        set->setWidth(set->m_bColumns != 0 ? cols : tag["rows"]);
        Push(set.release(), tagId, attributes);
    } else if (tagId == t.frame) {
        auto frame = std::make_unique<CHtmlFrame>();
        frame->m_src = tag["src"] != nullptr ? tag["src"] : "";
        frame->m_name = tag["name"] != nullptr ? tag["name"] : "";
        frame->m_nTagId = tagId;
        frame->addSrcContent(doc, this);
        PushAndClose(doc, frame.release());
    } else if (tagId == t.iframe) {
        auto frame = std::make_unique<CHtmlInlineFrame>();
        frame->set(tag["align"], tag["frameborder"], tag["height"], tag["marginheight"], tag["marginwidth"],
                   tag["name"], tag["scrolling"], tag["src"], tag["width"]);
        Push(frame.release(), tagId, attributes);
    } else if (IsVmlShape(tagId)) {
        auto shape = std::make_unique<CHtmlVML>();
        shape->set(m_pOpenGroup, CHtmlTagTable::g_HtmlTag_TagStruct[tagId].name, tag.global(0),
                   tag.global(CHtmlTagValues::kStyle), tag["q:anchor"], tag["q:ra"], tag["o:spt"], tag["fillcolor"],
                   tag["filled"], tag["strokecolor"], tag["stroked"], tag["strokeweight"], tag["dashstyle"],
                   tag["linestyle"], tag["src"], tag["from"], tag["to"], tag["startarrow"], tag["endarrow"],
                   tag["q:arrowsize"], tag["type"], tag["adj"], tag["coordsize"]);
        Push(shape.release(), tagId, attributes);
    } else if (tagId == t.shapetype) {
        auto type = std::make_unique<CHtmlVMLShapeType>();
        type->set(tag.global(CHtmlTagValues::kId), tag["path"], tag["o:spt"], tag["adj"], tag["coordsize"]);
        Push(type.release(), tagId, attributes);
    } else if (tagId == t.fill) {
        auto fill = std::make_unique<CHtmlVMLFill>();
        fill->set(tag["q:gradid"], tag["o:title"], tag["color2"], tag["type"], tag["focus"], tag["angle"]);
        fill->m_nTagId = tagId;
        PushAndClose(doc, fill.release());
    } else if (tagId == t.shadow) {
        auto shadow = std::make_unique<CHtmlVMLShadow>();
        shadow->set(tag["color"], tag["offset"]);
        shadow->m_nTagId = tagId;
        PushAndClose(doc, shadow.release());
    } else if (tagId == t.imagedata) {
        auto data = std::make_unique<CHtmlVMLImageData>();
        data->set(tag["src"]);
        data->m_nTagId = tagId;
        PushAndClose(doc, data.release());
    } else if (tagId == t.polyline) {
        auto line = std::make_unique<CHtmlVMLPolyLine>();
        line->set(tag["fillcolor"], tag["points"], tag["strokecolor"], tag["strokeweight"], tag.global(0));
        line->m_nTagId = tagId;
        PushAndClose(doc, line.release());
    } else if (tagId == t.group) {
        auto group = std::make_unique<CHtmlVMLGroup>();
        group->set(tag.global(0), tag["coordorigin"], tag["coordsize"], tag.global(CHtmlTagValues::kStyle),
                   tag["q:anchor"], tag["q:ra"]);
        group->m_pOuter = m_pOpenGroup;
        CHtmlVMLGroup* opened = group.get();
        Push(group.release(), tagId, attributes);
        if (getStackLastElement() == opened) {
            m_pOpenGroup = opened;
        }
    } else {
        return false;
    }
    return true;
}

bool CHtmlPage::closeReadElement(FennikDoc* doc, int32_t tagId)
{
    const ElementTags& t = ElementTagIds();
    if (IsList(tagId)) {
        closeHtmlObject(doc, kHtmlListItem);
        closeHtmlObject(doc, kHtmlList);
    } else if (IsListItem(tagId)) {
        closeHtmlObject(doc, kHtmlListItem);
    } else if (tagId == t.select) {
        closeHtmlObject(doc, kHtmlOption);
        closeHtmlObject(doc, kHtmlSelect);
    } else if (tagId == t.option) {
        closeHtmlObject(doc, kHtmlOption);
    } else if (tagId == t.textarea) {
        closeHtmlObject(doc, kHtmlTextArea);
    } else if (IsVmlShape(tagId)) {
        closeHtmlObject(doc, kHtmlVML);
    } else if (tagId == t.shapetype) {
        if (CHtmlObject* open = getStackLastElement();
            open != nullptr && open->getType() == kHtmlVMLShapeType && m_shapeTypes.size() < kMaxShapeTypes) {
            const auto* type = static_cast<const CHtmlVMLShapeType*>(open);
            CHtmlVMLShapeTypeRecord record;
            record.id = type->m_id;
            record.path = type->m_path;
            record.shapeType = type->m_nShapeType;
            record.coordWidth = type->m_nCoordWidth;
            record.coordHeight = type->m_nCoordHeight;
            m_shapeTypes.push_back(record);
        }
        closeHtmlObject(doc, kHtmlVMLShapeType);
    } else if (tagId == t.group) {
        if (CHtmlObject* open = getStackLastElement(); open != nullptr && open == m_pOpenGroup) {
            m_pOpenGroup = m_pOpenGroup->m_pOuter;
            closeHtmlObject(doc, kHtmlVMLGroup);
        }
    } else if (tagId == t.frameset) {
        closeHtmlObject(doc, kHtmlFrameSet);
    } else if (tagId == t.iframe) {
        if (CHtmlObject* open = getStackLastElement(); open != nullptr && open->getType() == kHtmlInlineFrame) {
            static_cast<CHtmlInlineFrame*>(open)->addSrcContent(doc, this);
        }
        closeHtmlObject(doc, kHtmlInlineFrame);
    } else {
        return tagId == t.input || tagId == t.hr || tagId == t.img || tagId == t.image || tagId == t.frame ||
               tagId == t.fill || tagId == t.shadow || tagId == t.imagedata || tagId == t.polyline;
    }
    return true;
}

const CHtmlVMLShapeTypeRecord* CHtmlPage::getShapeType(const CHString& name) const
{
    const char* id = name;
    id += id[0] == '#' ? 1 : 0;
    for (const CHtmlVMLShapeTypeRecord& record : m_shapeTypes) {
        if (std::strcmp(record.id, id) == 0) {
            return &record;
        }
    }
    return nullptr;
}
