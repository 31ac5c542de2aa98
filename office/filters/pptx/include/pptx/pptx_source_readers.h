// The readers of the source package's parts for the re-writer: each parses one part of the
// opened package ("ppt/presentation.xml", an edited slide, an edited notes slide) and
// writes, element by element, the part it becomes. What they do not understand they copy;
// what the edit changed they replace (a moved shape's offset and extent, an edited text, a
// restyled text body, shape or table); what the edit removed they drop (deleted shapes and
// the click groups that animate them).
//
// Element kinds the readers hand down to an element's children (the callback record's first
// word) tell a list builder or a shape's or the timing's reader from the part's own elements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"

class CFrame;
class CLineList;
class CPage;
class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class CXmlRelItemArray;
class FennikDoc;
class CPPTXShapeLoader;
class CPPTXSlideCreater;
class CPPTXTimingLoader;

namespace pptx_source {
constexpr int32_t kSlideList = 1;
constexpr int32_t kSlideMasterList = 2;
constexpr int32_t kShape = 22;
constexpr int32_t kNotesMasterList = 47;
constexpr int32_t kHandoutMasterList = 48;
constexpr int32_t kTiming = 49;
constexpr int32_t kEmbeddedFontList = 50;
constexpr int32_t kCustomDataList = 51;
// Alternate content, copied whole.
constexpr int32_t kVerbatim = 52;
// The first slide-master id and slide id a rebuilt list gives.
constexpr uint32_t kFirstMasterId = 2147483648u;
constexpr int32_t kFirstSlideId = 256;
}  // namespace pptx_source

// A free-standing copy of the element: its qualified name, every attribute in source order
// ("typeface", "action" and "char" decoded from UTF-8, as font names, hyperlink actions and
// bullet characters may be non-ASCII) and its collected text up to the first NUL; null when
// an attribute or the text cannot be made.
std::unique_ptr<CTqXmlElement> createElement(const TQ_XML_Parser_Callback_Info* info, CTqXmlWriter* writer);

// The reader of one whole part.
class CPPTXLoader : public TqCallbackBase {
public:
    CPPTXLoader();
    ~CPPTXLoader() override;
    CPPTXLoader(const CPPTXLoader&) = delete;
    CPPTXLoader& operator=(const CPPTXLoader&) = delete;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    // The callback record, the writer of the output part and the page re-emitted (none for
    // the presentation part).
    void setData(tagCallbackParam* param, CTqXmlWriter* writer, CPage* page);
    // The output part's relationship list: the presentation's, which its id lists are
    // rebuilt from, or the re-emitted slide's.
    void setRelationList(CXmlRelItemArray* list);
    CXmlRelItemArray* relationList() const;
    // Where the pictures of regenerated shapes are written.
    void setPackage(CTqXmlPackage* output);
    CTqXmlPackage* outputPackage() const { return package; }
    // Names of media parts taken in the output or the source package, which pictures of
    // regenerated shapes must not take.
    void setMediaNameTaken(std::function<bool(const std::string&)> taken) { mediaTaken = std::move(taken); }
    const std::function<bool(const std::string&)>& mediaNameTaken() const { return mediaTaken; }
    // The part is a notes slide.
    void setNotesMode(bool on);
    bool isNotesMode() const { return notesMode; }
    // After the parse: the largest shape id read, and the output's "p:spTree" (null for none).
    int32_t largestShapeId() const;
    CTqXmlElement* shapeTree() const;
    // An element or a text that could not be made: the parse went on skipping everything, and
    // the part is not whole.
    bool failed() const { return failure; }

    // The list builders: at a list's first child the whole list from the relationship list.
    int createSlideList(TQ_XML_Parser_Callback_Info* info);
    int createMasterSlideList(TQ_XML_Parser_Callback_Info* info);
    int createNoteMasterSlideList(TQ_XML_Parser_Callback_Info* info);
    int createHandoutMasterList(TQ_XML_Parser_Callback_Info* info);
    int createEmbeddedFontLst(TQ_XML_Parser_Callback_Info* info);
    int createCustDataLst(TQ_XML_Parser_Callback_Info* info);

    // What the shape readers use.
    CPage* page() const { return currentPage; }
    FennikDoc* document() const;
    std::vector<int32_t>& keptIds() { return keptShapeIds; }
    // Stops the part: everything after is skipped.
    int fail(TQ_XML_Parser_Callback_Info* info);

private:
    // The element copied under the current element, which it becomes.
    int CopyElement(TQ_XML_Parser_Callback_Info* info);
    int StartList(TQ_XML_Parser_Callback_Info* info, int32_t kind);
    int StartShape(TQ_XML_Parser_Callback_Info* info, bool group);
    int StartTiming(TQ_XML_Parser_Callback_Info* info);
    void EndShape();
    // The frames whose positions the shape slots follow, in order, until `each` says stop:
    // the page's frames of the document's list, or in notes mode its notes frames.
    void ForEachSlotFrame(const std::function<bool(const CFrame*)>& each) const;
    void FillShapeSlots();
    // The shapes read, in slot order, into the shape tree.
    void AppendShapeSlots();
    int BuildListOnce(TQ_XML_Parser_Callback_Info* info, bool& done, int32_t kind);
    // Writes the entries of the list kind from the relationship list, each named as the first
    // child `info` names.
    int WriteListEntries(TQ_XML_Parser_Callback_Info* info, int32_t kind);

    CTqXmlWriter* writer = nullptr;
    CTqXmlElement* root = nullptr;  // the writer's
    CTqXmlElement* current = nullptr;
    CTqXmlElement* spTree = nullptr;
    CPage* currentPage = nullptr;
    CXmlRelItemArray* relations = nullptr;  // the caller's
    uint32_t nextMasterId = pptx_source::kFirstMasterId;
    int32_t nextSlideId = pptx_source::kFirstSlideId;
    int32_t notesShapes = 0;
    int32_t largestId = 0;
    int32_t nextFontRelation = 0;
    bool masterListDone = false;
    bool notesMasterListDone = false;
    bool handoutMasterListDone = false;
    bool slideListDone = false;
    bool embeddedFontsDone = false;
    bool customDataDone = false;
    bool notesMode = false;
    bool failure = false;
    std::unique_ptr<CPPTXShapeLoader> shapeReader;
    CTqXmlPackage* package = nullptr;  // the caller's
    std::function<bool(const std::string&)> mediaTaken;
    std::unique_ptr<CPPTXTimingLoader> timingReader;
    std::vector<int32_t> keptShapeIds;
    // The output shapes in the order they are written; empty entries stand for frames no
    // shape was read for.
    std::vector<std::unique_ptr<CTqXmlElement>> shapeSlots;
    bool slotsFilled = false;
};

// The reader of one shape of a slide or a notes slide.
class CPPTXShapeLoader : public TqCallbackBase {
public:
    CPPTXShapeLoader(CPPTXLoader* owner, CTqXmlWriter* writer);
    ~CPPTXShapeLoader() override;
    CPPTXShapeLoader(const CPPTXShapeLoader&) = delete;
    CPPTXShapeLoader& operator=(const CPPTXShapeLoader&) = delete;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    // The copy of the shape's element (taken); a root named "p:graphicFrame" marks a graphic
    // frame.
    void setData(std::unique_ptr<CTqXmlElement> shapeRoot, int pageNumber);
    void setNotesMode(bool on) { notesMode = on; }
    void setGroup(bool on) { group = on; }
    // The frame of the document that stands for the shape: on the page, imported with its id.
    CFrame* isCurrentSaveFrame();
    // The frame's text as the content of `text`: every character of every line, paragraph
    // ends and soft breaks included but the one closing the last line.
    int saveText(CTqXmlElement* text, CLineList* lines);
    // A run holding the frame's whole text added to a paragraph that had none.
    int createTextData(CTqXmlElement* paragraph);

    // The shape's frame was found (or a diagram met) and an output shape is held.
    bool placeable() const { return (frameFound || diagram) && root != nullptr; }
    std::unique_ptr<CTqXmlElement> takeShape() { return std::move(root); }
    int32_t getShapeId() const { return shapeId; }
    CFrame* frame() const { return matched; }
    bool isDiagram() const { return diagram; }
    // The largest id of the shape and the shapes it holds.
    int32_t largestIdRead() const { return largestId; }
    bool failed() const { return failure; }

private:
    int StartNonVisual(TQ_XML_Parser_Callback_Info* info);
    int StartNotesElement(TQ_XML_Parser_Callback_Info* info);
    int RegenerateShape();
    int StartTextBody(TQ_XML_Parser_Callback_Info* info);
    int StartPlacement(TQ_XML_Parser_Callback_Info* info);
    int EndGraphic();
    int EndText(TQ_XML_Parser_Callback_Info* info);
    int EndParagraph();
    // The frame's text is to replace the shape's.
    bool TextEdited() const;
    // A slide creator for the part: its relationships, package, page and ids.
    std::unique_ptr<CPPTXSlideCreater> MakeCreator() const;
    int Fail(TQ_XML_Parser_Callback_Info* info);
    // The element copied under the current element, which it becomes.
    int CopyElement(TQ_XML_Parser_Callback_Info* info);
    // Whether the frame's text must be rewritten as a whole text body rather than in its runs.
    bool TextNeedsBody() const;
    int WriteTextBody();
    void ReturnToParent();

    BString name;
    CPPTXLoader* loader = nullptr;
    CTqXmlWriter* writer = nullptr;
    CTqXmlElement* current = nullptr;
    CFrame* matched = nullptr;
    bool frameFound = false;
    bool textRegenerated = false;
    bool shapeRegenerated = false;
    bool graphicRegenerated = false;
    bool notesMode = false;
    bool group = false;
    bool groupIdPending = true;
    bool hidden = false;
    bool textWritten = false;
    int32_t shapeId = 0;
    int32_t pageNumber = 0;
    std::unique_ptr<CTqXmlElement> root;
    // The source's shape while a regenerated one stands in its place; discarded at the end
    // of its non-visual properties.
    std::unique_ptr<CTqXmlElement> sourceRoot;
    std::string tableStyleId;
    bool graphicFrame = false;
    bool diagram = false;
    int32_t largestId = 0;
    bool failure = false;
};

// The reader of a slide's animation timing: the click groups whose targets are all kept,
// with their build entries; nothing when no group is left.
class CPPTXTimingLoader : public TqCallbackBase {
public:
    explicit CPPTXTimingLoader(CTqXmlWriter* writer);
    ~CPPTXTimingLoader() override;
    CPPTXTimingLoader(const CPPTXTimingLoader&) = delete;
    CPPTXTimingLoader& operator=(const CPPTXTimingLoader&) = delete;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    // The free-standing "p:timing" (taken) and the ids of the shapes written (the loader's).
    void setData(std::unique_ptr<CTqXmlElement> timingRoot, const std::vector<int32_t>* kept);
    bool keepsTiming() const { return keep && timing != nullptr; }
    std::unique_ptr<CTqXmlElement> takeTiming() { return std::move(timing); }
    bool failed() const { return failure; }

private:
    int CopyElement(TQ_XML_Parser_Callback_Info* info);
    int BecomeCurrent(TQ_XML_Parser_Callback_Info* info, CTqXmlElement* element);
    int StartTarget(TQ_XML_Parser_Callback_Info* info);
    int Fail(TQ_XML_Parser_Callback_Info* info);
    int EndClickGroup();
    int EndBuild();
    int EndBuildList();
    void ReturnToParent();

    CTqXmlWriter* writer = nullptr;
    CTqXmlElement* current = nullptr;
    std::unique_ptr<CTqXmlElement> timing;
    std::unique_ptr<CTqXmlElement> buildList;   // built detached
    CTqXmlElement* groupList = nullptr;         // the first time-node list at depth 2
    std::unique_ptr<CTqXmlElement> clickGroup;  // built detached
    CTqXmlElement* groupParent = nullptr;       // the list the click group was read in
    int32_t keptGroups = 0;
    int32_t depth = 0;
    bool targetMissing = false;
    bool keep = true;
    bool removedRecorded = false;
    bool failure = false;
    std::unique_ptr<CTqXmlElement> build;  // the "p:bldP" being read, built detached
    const std::vector<int32_t>* keptShapeIds = nullptr;
    std::vector<std::string> removedShapeIds;
};
