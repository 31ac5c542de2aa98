#include "docx_kinds.h"
#include "docx/docx_loader.h"

#include <cstring>

#include "docx/docx_level.h"
#include "docx/docx_note.h"
#include "docx/docx_para_att.h"
#include "docx/docx_section.h"
#include "docx/docx_style_att.h"
#include "docx/docx_util.h"
#include "docx/docx_conv.h"
#include "opc/fennik_package.h"
#include "rt/engine_context.h"
#include "wordproc/frame.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

}  // namespace

CDocxLoader::CDocxLoader(FennikPackage* owner) : package(owner) {}

CDocxLoader::~CDocxLoader() { delete docDefaults; }

int CDocxLoader::OpenDocumentXML(tagCallbackParam* param)
{
    // A part lost to a refused heap request would open the document without its fonts,
    // styles or numbering: the open fails instead.
    const int refusedBefore = Tqcontext.fatalErrorPending;
    param->importer = this;
    param->word1 = 0;
    package->ReadFontTable_DOCX(param);
    package->ReadNumbering_DOCX(param);
    package->ReadSettings_DOCX(param);
    readTheme();
    param->importer = this;
    const int read = package->ReadDocument_DOCX(param, false);
    if (read == 0 || sections.empty()) {
        return 0;
    }
    documentRtl = sections.front()->rtl != 0;
    param->importer = this;
    stylesRead = package->ReadStyle_DOCX(param) != 0 && !styles.empty();
    if (!styles.empty()) {
        indexStyle(styles.back().get());
    }
    return Tqcontext.fatalErrorPending != 0 && refusedBefore == 0 ? 0 : 1;
}

void CDocxLoader::readTheme()
{
    theme = std::make_unique<FennikDrawingCompImporter::BCOfficeXThemeX>(package);
    const tagCallbackParam param{theme.get(), 0, 0};
    if (package->ReadTheme_DOCX(&param) == 0) {
        theme.reset();
        return;
    }
    // Theme colours resolve through the document's own mapping of the scheme's names.
    if (settings != nullptr && settings->mappings > 0 && theme->colorScheme != nullptr) {
        FennikOfficexColorMap& map = theme->colorScheme->colorMap;
        for (int i = 0; i < settings->mappings && i < kSchemeSlotCount; ++i) {
            DocxCopyText(map.entries[i].name, settings->mapping[i].name);
            map.entries[i].slot = settings->mapping[i].index;
        }
    }
}

int CDocxLoader::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word1) {
        case kFontTable: return readFonts(info);
        case kStyles: return readStyles(info);
        case kNumberingPart: return readNumbering(info);
        case kSectionScan: return scanSections(info);
        case kFootnotes: return readNotes(info);
        default: break;
    }
    const char* e = info->element->name;
    if (expectedRoot != nullptr) {
        if (std::strcmp(e, expectedRoot) != 0 || conv == nullptr) {
            info->flags |= kTqXmlSkip;
            return 1;
        }
        if (std::strcmp(e, "w:hdr") == 0 || std::strcmp(e, "w:ftr") == 0) {
            return conv->startHeaderFooterPart(info);
        }
        info->word1 = kFootnotes;
        return 1;
    }
    if (std::strcmp(e, "w:fonts") == 0) {
        info->word1 = kFontTable;
    } else if (std::strcmp(e, "w:styles") == 0) {
        info->word1 = kStyles;
    } else if (std::strcmp(e, "w:numbering") == 0) {
        info->word1 = kNumberingPart;
    } else if (std::strcmp(e, "w:settings") == 0) {
        settings = std::make_unique<CDocxSettings>();
        info->handler = settings.get();
        info->word1 = 0;
    } else if (std::strcmp(e, "w:document") == 0) {
        info->word1 = kSectionScan;
    } else {
        // Themes are read by the theme layer; other parts hold nothing the loader keeps.
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int CDocxLoader::readHeaderFooterFile(const char* id, int kind)
{
    const tagCallbackParam param{this, 0, 0};
    const bool header = kind == CFrame::kHeader;
    expectedRoot = header ? "w:hdr" : "w:ftr";
    const int read = header ? package->ReadHeader_DOCX(&param, id) : package->ReadFooter_DOCX(&param, id);
    expectedRoot = nullptr;
    return read;
}

int CDocxLoader::ReadFootEndNodeFile(char footnotes)
{
    const tagCallbackParam param{this, 0, 0};
    expectedRoot = footnotes != 0 ? "w:footnotes" : "w:endnotes";
    const int read = footnotes != 0 ? package->ReadFootnotes_DOCX(&param) : package->ReadEndnotes_DOCX(&param);
    expectedRoot = nullptr;
    return read;
}

// A note of its own text goes to the converter; the separators' only mark where notes start.
int CDocxLoader::readNotes(TQ_XML_Parser_Callback_Info* info)
{
    if (!DocxIs(info->element->name, "w:footnote") && !DocxIs(info->element->name, "w:endnote")) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    const char* type = TqXmlAttribute(info, "w:type");
    if (DocxEquals(type, "separator") || DocxEquals(type, "continuationSeparator") ||
        DocxEquals(type, "continuationNotice")) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    const char* id = TqXmlAttribute(info, "w:id");
    currentNote = std::make_unique<CDocxFootEndNote>(conv);
    conv->beginNote(DocxNoteId(id));
    info->handler = currentNote.get();
    info->word1 = kFootnotes;
    info->flags |= kTqXmlWantEnd;
    return 1;
}

int CDocxLoader::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (currentNote != nullptr &&
        (DocxIs(info->element->name, "w:footnote") || DocxIs(info->element->name, "w:endnote"))) {
        conv->endNote();
        currentNote.reset();
        return 1;
    }
    if (insideBody && std::strcmp(info->element->name, "w:body") == 0) {
        if (sections.empty()) {
            sections.push_back(std::make_unique<CDocxSection>());
        }
        insideBody = false;
    }
    return 1;
}

int CDocxLoader::readFonts(TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(info->element->name, "w:font") == 0) {
        fonts.push_back(std::make_unique<CDocxFont>());
        DocxUtf16Name(fonts.back()->name, CDocxFont::kNameUnits, TqXmlAttribute(info, "w:name"));
        info->handler = fonts.back().get();
        info->word1 = kFont;
    }
    return 1;
}

int CDocxLoader::readStyles(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    CDocxStyleAtt* style = nullptr;
    if (std::strcmp(e, "w:docDefaults") == 0) {
        delete docDefaults;
        docDefaults = new CDocxStyleAtt(this);
        style = docDefaults;
    } else if (std::strcmp(e, "w:style") == 0) {
        if (!styles.empty()) {
            indexStyle(styles.back().get());  // read whole by now
        }
        styles.push_back(std::make_unique<CDocxStyleAtt>(this));
        style = styles.back().get();
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(e, "w:latentStyles") == 0) {
        info->flags |= kTqXmlSkip;
        return 1;
    } else {
        return 1;
    }
    DocxCopyText(style->type, TqXmlAttribute(info, "w:type"));
    DocxCopyText(style->styleId, TqXmlAttribute(info, "w:styleId"));
    const char* isDefault = TqXmlAttribute(info, "w:default");
    if (DocxEquals(isDefault, "on") || DocxEquals(isDefault, "1") || DocxEquals(isDefault, "true")) {
        style->isDefault = 1;
        if (std::strcmp(style->type, "paragraph") == 0) {
            defaultParagraphStyle = style;
        } else if (std::strcmp(style->type, "table") == 0) {
            defaultTableStyle = style;
        }
    }
    info->handler = style;
    info->word1 = kStyle;
    return 1;
}

int CDocxLoader::readNumbering(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:abstractNum") == 0) {
        abstractNums.push_back(std::make_unique<CDocxAbstractNum>(this));
        abstractNums.back()->id = DocxDecimal(TqXmlAttribute(info, "w:abstractNumId"));
        info->handler = abstractNums.back().get();
        info->word1 = kAbstractNumbering;
    } else if (std::strcmp(e, "w:num") == 0) {
        nums.push_back(std::make_unique<CDocxNum>(this));
        nums.back()->id = DocxDecimal(TqXmlAttribute(info, "w:numId"));
        info->handler = nums.back().get();
        info->word1 = kNumberingInstance;
        info->flags |= kTqXmlWantEnd;
    }
    return 1;
}

int CDocxLoader::scanSections(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:body") == 0) {
        insideBody = true;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(e, "w:sectPr") == 0) {
        sections.push_back(std::make_unique<CDocxSection>());
        DocxCopyText(sections.back()->rsid, TqXmlAttribute(info, "w:rsidR"));
        info->handler = sections.back().get();
        info->word1 = kSection;
    } else if (std::strcmp(e, "w:p") != 0 && std::strcmp(e, "w:pPr") != 0 && std::strcmp(e, "w:sdt") != 0 &&
               std::strcmp(e, "w:sdtContent") != 0) {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

void CDocxLoader::indexStyle(const CDocxStyleAtt* style)
{
    if (stylesIndexed >= styles.size() || styles[stylesIndexed].get() != style) {
        return;  // indexed already
    }
    ++stylesIndexed;
    firstStyleById.emplace(style->styleId, style);
    lastStyleById[style->styleId] = style;
}

const CDocxStyleAtt* CDocxLoader::getDocSTD(const char* styleId) const
{
    if (styleId == nullptr) {
        return nullptr;
    }
    if (const auto found = firstStyleById.find(styleId); found != firstStyleById.end()) {
        return found->second;
    }
    // The one style not indexed yet: the last, while it is read.
    for (size_t i = stylesIndexed; i < styles.size(); ++i) {
        if (DocxEquals(styles[i]->styleId, styleId)) {
            return styles[i].get();
        }
    }
    return nullptr;
}

const CDocxStyleAtt* CDocxLoader::inheritedStyle(bool paragraphProperties) const
{
    const CDocxStyleAtt* style = defaultParagraphStyle;
    const bool read = style != nullptr && (paragraphProperties ? style->paraAtt != nullptr : style->textAtt != nullptr);
    return read ? style : docDefaults;
}

const CDocxStyleAtt* CDocxLoader::findStyleBackwards(const char* styleId, const CDocxStyleAtt* self) const
{
    if (styleId == nullptr) {
        return nullptr;
    }
    for (size_t i = styles.size(); i > stylesIndexed; --i) {
        if (styles[i - 1].get() != self && DocxEquals(styles[i - 1]->styleId, styleId)) {
            return styles[i - 1].get();
        }
    }
    const auto found = lastStyleById.find(styleId);
    if (found == lastStyleById.end()) {
        return nullptr;
    }
    if (found->second != self) {
        return found->second;
    }
    // Self indexed and the last of its id: the one before it of that id, by the scan.
    for (auto it = styles.rbegin(); it != styles.rend(); ++it) {
        if (it->get() != self && DocxEquals((*it)->styleId, styleId)) {
            return it->get();
        }
    }
    return nullptr;
}

CDocxAbstractNum* CDocxLoader::getAbstractNum(int numId, int level, int& startOverride, int& overridePosition) const
{
    startOverride = -1;
    overridePosition = -1;
    const CDocxNum* instance = nullptr;
    for (const auto& n : nums) {
        if (n->id == numId) {
            instance = n.get();
            break;
        }
    }
    if (instance == nullptr) {
        return nullptr;
    }
    CDocxAbstractNum* found = nullptr;
    for (const auto& a : abstractNums) {
        if (a->id == instance->abstractId) {
            found = a.get();
            break;
        }
    }
    if (found == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < instance->overrides.size(); ++i) {
        const CDocxlvlOverride& o = *instance->overrides[i];
        if (o.level == level) {
            startOverride = o.startOverride;
            if (o.replacement != nullptr) {
                overridePosition = static_cast<int>(i);
            }
        }
    }
    return found;
}

const CDocxLevel* CDocxLoader::resolveLevel(CDocxNumPr* numPr, int32_t* startOverride) const
{
    if (numPr == nullptr) {
        return nullptr;
    }
    int start = -1;
    int position = -1;
    CDocxAbstractNum* abstract = getAbstractNum(numPr->numId, numPr->level, start, position);
    // A style link is followed once: a linked style whose own numbering links back (or has
    // none) would otherwise resolve to the same numbering without end.
    if (abstract != nullptr && abstract->numStyleLink[0] != 0) {
        const CDocxStyleAtt* style = getDocSTD(abstract->numStyleLink);
        if (style != nullptr && style->paraAtt != nullptr && style->paraAtt->numPr != nullptr) {
            numPr->setDataOnlyExistValue(style->paraAtt->numPr);
            if (CDocxAbstractNum* linked = getAbstractNum(numPr->numId, numPr->level, start, position)) {
                abstract = linked;
            }
        }
    }
    if (abstract == nullptr) {
        return nullptr;
    }
    if (startOverride != nullptr) {
        *startOverride = start;
    }
    if (position >= 0) {
        for (const auto& n : nums) {
            if (n->id == numPr->numId && static_cast<size_t>(position) < n->overrides.size()) {
                return n->overrides[static_cast<size_t>(position)]->replacement.get();
            }
        }
    }
    return abstract->levelAt(numPr->level);
}
