// The frames of the editable presentation as DrawingML for the re-written package: whole
// slides and notes slides made in the editor, frames made in the editor appended to a
// re-emitted slide, and a regenerated shape, text body or table graphic. It converts through
// the from-scratch writer's frame conversion, with the re-written package's own rules:
// masters, layouts and backgrounds stay the source package's; drawing objects other than
// pictures and lines are not written; shape ids stay unique within the part; pictures are
// related from the part's own relationship list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFrame;
class CFrameList;
class CPage;
class CPptxWriter;
struct CTqDMLGraphic;
struct CTqDMLTextBody;
class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class CXmlRelItem;
class CXmlRelItemArray;
class FennikDoc;

class CPPTXSlideCreater {
public:
    // The table style of a new, modified table without one handed over.
    static constexpr const char* kNewTableStyle = "{5940675A-B579-460E-94D1-54222C63F5DA}";

    // Writes into `writer` (the caller's) the frames of `document`.
    CPPTXSlideCreater(FennikDoc& document, CTqXmlWriter* writer);
    ~CPPTXSlideCreater();
    CPPTXSlideCreater(const CPPTXSlideCreater&) = delete;
    CPPTXSlideCreater& operator=(const CPPTXSlideCreater&) = delete;

    // The part's relationship list (the caller's), which picture relationships join.
    void setRelationList(CXmlRelItemArray* list) { relations = list; }
    // Where pictures are written: at once by convertFrame's write-media flag, or by createMedia.
    void setPackage(CTqXmlPackage* output);
    // Names of media parts the package holds or will hold (the source package's): a picture
    // takes another name.
    void setMediaNameTaken(std::function<bool(const std::string&)> taken);
    // Shapes converted from here on take ids past `largest` (the part's largest shape id).
    void setShapeCounter(int32_t largest) { shapeCounter = largest; }
    int32_t getShapeCounter() const { return shapeCounter; }
    // The table style id the next table takes (the source table's); empty gives none.
    void setTableStyleId(std::string id) { tableStyleId = std::move(id); }
    void setPage(CPage* page) { currentPage = page; }

    // A whole "p:sld" part of the page's frames; 1/0 (a root that cannot be made: error -1).
    int createOneSlide(CPage* page);
    // A whole "p:notes" part holding the slide image and the notes body.
    int createOneNote(CFrame* notes);
    // One frame under `parent` (a shape tree, or a shape's root being regenerated): 1 also
    // for kinds not written; 0 when a DrawingML write failed. `writeMedia`: the frame's
    // pictures go into the package at once.
    int convertFrame(CTqXmlElement* parent, CFrame* frame, uint8_t writeMedia);
    // The frames of the list on the current page, in order, into the current shape tree.
    int convertFrameList(CFrameList* frames);
    // The frame's text body record, the caller's; null when it cannot be made.
    std::unique_ptr<CTqDMLTextBody> setDMLTextBody(CFrame* frame);
    // The graphic holding a table frame's table (the table style as handed over); null for
    // other kinds or when it cannot be made.
    std::unique_ptr<CTqDMLGraphic> setDMLGraphic(CFrame* frame);
    // The pictures added into the package as "ppt/media/<file name>": 1, 0 for none or a
    // picture the package refused.
    int createMedia(CTqXmlPackage* output);
    // Whether pictures were added.
    bool hasPictures() const;

    // What the part holds besides its frames.
    int createPrePr(CTqXmlElement* tree);
    int createclrMapOvr(CTqXmlElement* root);
    int createNotePreSp(CTqXmlElement* tree);
    // The picture relationships the conversion made for the page, as image items of the
    // part's list under the ids their shapes name: 1, or 0 when memory is short.
    int makeImageRelationInfo(int pageNumber);

    FennikDoc& doc;

private:
    // A part of `rootName` for the page: its root, shape tree and tree properties, then
    // `convert`, then the colour map; 1/0.
    int createWholePart(const char* rootName, CPage* page, bool notes, const std::function<int()>& convert);

    CPage* currentPage = nullptr;
    CTqXmlElement* shapeTree = nullptr;
    CTqXmlWriter* writer = nullptr;  // the caller's
    // Each named shape takes the counter + 1; the part's largest id for appended frames.
    int32_t shapeCounter = 0;
    uint8_t notesMode = 0;
    uint8_t notesMasterMode = 0;            // never set by the re-writer
    CXmlRelItemArray* relations = nullptr;  // the caller's
    CTqXmlPackage* package = nullptr;       // the caller's
    std::string tableStyleId;
    size_t writtenMedia = 0;  // pictures already in the package
    // The from-scratch writer's frame conversion (its text state, pictures, names).
    std::unique_ptr<CPptxWriter> frames;
};
