#include "wordproc/field.h"

#include <memory>
#include <new>

#include "wordproc/frame.h"
#include "wordproc/owned_records.h"

namespace {

void NameIfUnnamed(CField* field)
{
    if (field->name.isEmpty()) {
        field->name = BString("FIELD");
    }
}

}  // namespace

void CField::setData(const CField& other)
{
    kind = other.kind;
    id = other.id;
    name = other.name;
    presentation = other.presentation;
}

CFieldHyper::CFieldHyper(int32_t type, int32_t v, const BString& display, const BString& target, const BString& tip)
    : CFieldHyper()
{
    setData(type, v, display, target, tip);
}

void CFieldHyper::setData(int32_t type, int32_t v, const BString& display, const BString& target, const BString& tip)
{
    linkType = type;
    value = v;
    if (!display.isEmpty()) {
        display_ = display;
    }
    if (!target.isEmpty()) {
        target_ = target;
    }
    if (!tip.isEmpty()) {
        tooltip_ = tip;
    }
    makePresentationData();
}

void CFieldHyper::setData(const CField& other)
{
    CField::setData(other);
    if (other.kind == kHyperlink) {
        const auto& link = static_cast<const CFieldHyper&>(other);
        linkType = link.linkType;
        value = link.value;
        display_ = link.display_;
        target_ = link.target_;
    }
}

void CFieldHyper::makePresentationData()
{
    if (!display_.isEmpty()) {
        presentation = display_;
    }
}

void CFieldRecord::setData(const CField& other)
{
    CField::setData(other);
    if (other.kind == kRecord) {
        const auto& record = static_cast<const CFieldRecord&>(other);
        text = record.text;
        recordValue = record.recordValue;
    }
}

CFieldArray::~CFieldArray() { DeleteOwned(fields_); }

void CFieldArray::init()
{
    DeleteOwned(fields_);
    std::unique_ptr<CField> first(new (std::nothrow) CField());
    if (first != nullptr && fields_.Add(first.get()) != nullptr) {
        first.release();
    }
}

CField* CFieldArray::newFieldByType(int kind)
{
    switch (kind) {
        case CField::kHyperlink: return new (std::nothrow) CFieldHyper();
        case CField::kRecord: return new (std::nothrow) CFieldRecord();
        default: return new (std::nothrow) CField();
    }
}

CField* CFieldArray::getField(int id) const
{
    // In id order (see getFieldID): a page's export asks for a link's field at each of its
    // links, which a scan would make quadratic in the links of a page.
    uint32_t i = 0;
    uint32_t end = fields_.count();
    while (i < end) {
        const uint32_t mid = i + (end - i) / 2;
        if (fields_[mid]->id < id) {
            i = mid + 1;
        } else {
            end = mid;
        }
    }
    return i < fields_.count() && fields_[i]->id == id ? fields_[i] : nullptr;
}

int CFieldArray::getMaxID() const
{
    int most = 0;
    for (uint32_t i = 0; i < fields_.count(); ++i) {
        most = fields_[i]->id > most ? fields_[i]->id : most;
    }
    return most;
}

CField* CFieldArray::TqDuplicate(const CField& field) const
{
    CField* copy = newFieldByType(field.kind);
    if (copy != nullptr) {
        copy->setData(field);
    }
    return copy;
}

int CFieldArray::isLinkToStartDoc() const
{
    for (uint32_t i = 0; i < fields_.count(); ++i) {
        const CField* f = fields_[i];
        if (f->kind == CField::kHyperlink &&
            static_cast<const CFieldHyper*>(f)->linkType == CFieldHyper::kDocumentStart) {
            return 1;
        }
    }
    return 0;
}

int CFieldArray::getFieldID(CField* field)
{
    // The table is in id order, ids distinct: an entry's id equals its index up to the first
    // free id and exceeds it after, so the first free id is found by halving (an import
    // adding tens of thousands of links would otherwise scan the table for each).
    uint32_t i = 0;
    uint32_t end = fields_.count();
    while (i < end) {
        const uint32_t mid = i + (end - i) / 2;
        if (fields_[mid]->id <= static_cast<int32_t>(mid)) {
            i = mid + 1;
        } else {
            end = mid;
        }
    }
    if (field == nullptr || fields_.InsertAt(i, field) == 0) {
        return -1;
    }
    field->id = static_cast<int32_t>(i);
    return field->id;
}

int CFieldArray::insertField(CField* field, int)
{
    if (field == nullptr) {
        return -1;
    }
    NameIfUnnamed(field);
    return getFieldID(field);
}

int CFieldArray::insertField(CField* field, CFrame* frame, int flag)
{
    if (field == nullptr || frame == nullptr) {
        return -1;
    }
    const int id = insertField(field, flag);
    if (id < 0) {
        return id;
    }
    if (field->kind == CField::kHyperlink) {
        static_cast<CFieldHyper*>(field)->value = frame->m_nID;
    }
    frame->m_flags[3] |= CFrame::kFieldFrameBit;
    return id;
}

CFieldHyper* CFieldArray::getFieldOfFrame(const CFrame* frame) const
{
    if (frame == nullptr || !frame->carriesField()) {
        return nullptr;
    }
    for (uint32_t i = 0; i < fields_.count(); ++i) {
        CField* f = fields_[i];
        if (f->kind == CField::kHyperlink && static_cast<CFieldHyper*>(f)->value == frame->m_nID) {
            return static_cast<CFieldHyper*>(f);
        }
    }
    return nullptr;
}

void CFieldArray::removeField(int id)
{
    for (uint32_t i = 1; i < fields_.count(); ++i) {
        if (fields_[i]->id == id) {
            delete fields_[i];
            fields_.RemoveAt(i);
            return;
        }
    }
}
