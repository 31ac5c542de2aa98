// Fields of the document: plain fields, hyperlinks and record fields in the document's
// field table, kept in id order; a field's marks in the text carry its 16-bit id.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

class CFrame;

class CField {
public:
    enum Kind : int32_t { kPlain = 28, kHyperlink = 43, kRecord = 58 };

    CField() = default;
    CField(const CField&) = delete;
    CField& operator=(const CField&) = delete;
    virtual ~CField() = default;
    virtual int isEditable() const { return 0; }
    virtual int isSplitable() const { return 1; }
    // Copies kind, id, name and presentation data.
    virtual void setData(const CField& other);
    void setFieldName(const BString& text) { name = text; }
    // The presentation data: the units the field shows.
    void setPresentation(const BString& text) { presentation = text; }

    int32_t kind = kPlain;
    int32_t id = 0;
    BString name;
    BString presentation;
};

class CFieldHyper : public CField {
public:
    enum LinkType : int32_t { kDocumentStart = 0, kBookmark = 1, kAddress = 2, kEmail = 3, kScript = 4 };

    CFieldHyper() { kind = kHyperlink; }
    CFieldHyper(int32_t linkType, int32_t value, const BString& display, const BString& target, const BString& tip);
    int isEditable() const override { return 1; }
    void setData(const CField& other) override;
    void setData(int32_t linkType, int32_t value, const BString& display, const BString& target, const BString& tip);
    // The display text becomes the presentation data when it has content.
    void makePresentationData();
    BString getDispText() const { return display_; }
    void setDispText(const BString& text) { display_ = text; }
    BString getTarget() const { return target_; }
    void setTarget(const BString& text) { target_ = text; }

    int32_t linkType = kDocumentStart;
    int32_t value = 0;  // the id of the frame that carries the link, for links on frames

private:
    BString display_;
    BString target_;
    BString tooltip_;
};

class CFieldRecord : public CField {
public:
    CFieldRecord() { kind = kRecord; }
    void setData(const CField& other) override;

    BString text;
    int16_t recordValue = 0;
};

class CFieldArray {
public:
    CFieldArray() { init(); }
    CFieldArray(const CFieldArray&) = delete;
    CFieldArray& operator=(const CFieldArray&) = delete;
    ~CFieldArray();
    // Deletes every field and puts back the plain field of id 0.
    void init();
    static CField* newFieldByType(int kind);
    CField* getField(int id) const;
    int getMaxID() const;
    int gotoFieldPos() const { return 1; }
    CField* TqDuplicate(const CField& field) const;
    int isLinkToStartDoc() const;
    // The first gap in the ids: the field takes that slot and id; -1 when memory fails.
    int getFieldID(CField* field);
    // Takes the field (named "FIELD" when unnamed) into the table; its id, or -1.
    int insertField(CField* field, int flag);
    // A field on a frame: a hyperlink's value is the frame's id and the frame is marked.
    int insertField(CField* field, CFrame* frame, int flag);
    uint32_t count() const { return fields_.count(); }
    CField* at(uint32_t i) const { return i < fields_.count() ? fields_[i] : nullptr; }
    // The hyperlink a frame carries (its field-frame bit set): the one whose value is the
    // frame's id; null otherwise.
    CFieldHyper* getFieldOfFrame(const CFrame* frame) const;
    // Takes the field out of the table (its id free again) and deletes it.
    void removeField(int id);

private:
    BArray<CField*> fields_;
};
