#include "ui/dvEditorObject.h"

#include "ui/dvEditor.h"

dvEditorObject::~dvEditorObject() { UnsetInfo(); }

void dvEditorObject::UnsetInfo()
{
    delete info_;
    info_ = nullptr;
}

int dvEditorObject::SetInfo(const _tagEV_EDITOR_OBJECT_POINTARRAY* array)
{
    if (array == nullptr || array->type == kEditObjectNone) {
        UnsetInfo();
        if (editor_ != nullptr) {
            editor_->Repaint();
        }
        return 1;
    }
    const int type = array->type & dvObjectInfo::kTypeMask;
    const int kind = dvObjectInfo::GetCtrlType(type);
    bool changed = true;
    if (info_ != nullptr && dvObjectInfo::GetCtrlType(info_->GetType()) == kind) {
        changed = info_->GetObjectPtType(0) != array->points[0].type ||
                  info_->GetObjectPtType(1) != array->points[1].type || info_->GetType() != type;
    } else {
        UnsetInfo();
        info_ = dvObjectInfo::Make(kind);
        if (info_ == nullptr) {
            return 0;
        }
    }
    info_->SetType(type);
    info_->SetStartPos(array->startX, array->startY);
    info_->SetEndPos(array->endX, array->endY);
    info_->SetSize(array->width, array->height);
    info_->SetObjectPtInfo(0, array->points[0]);
    info_->SetObjectPtInfo(1, array->points[1]);
    dvRect client;
    if (editor_ != nullptr) {
        editor_->GetClientRect(&client);
    }
    info_->UpdateClipRect(client);
    if (changed) {
        info_->PrepareRes();
    }
    if (editor_ != nullptr) {
        editor_->Repaint();
    }
    return 1;
}

void dvEditorObject::Paint(mfDC* dc)
{
    if (info_ != nullptr && info_->GetType() != 0 && visible_ != 0) {
        info_->OnPaint(dc);
    }
}

void dvEditorObject::OnTouchDown(const dvTouchEventInfo& touch) { Touch(touch, &dvObjectInfo::OnTouchDown); }

void dvEditorObject::OnTouchUp(const dvTouchEventInfo& touch) { Touch(touch, &dvObjectInfo::OnTouchUp); }

void dvEditorObject::Touch(const dvTouchEventInfo& touch, void (dvObjectInfo::*handler)(const dvTouchEventInfo&))
{
    if (info_ == nullptr || info_->GetType() == 0) {
        return;
    }
    const int pressed = info_->GetPressed();
    (info_->*handler)(touch);
    // A handle pressed or let go is drawn in its other picture: the engine may send nothing
    // new (a lift where the handle was), so the editor is asked to paint it here.
    if (info_->GetPressed() != pressed && editor_ != nullptr) {
        editor_->Repaint();
    }
}
