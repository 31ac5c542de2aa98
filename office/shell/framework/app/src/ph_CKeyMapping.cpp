#include "vantor/ph_CKeyMapping.h"

#include "vantor/ph_CGlVarMgr.h"

namespace {

constexpr int kHandledEditMode = 2;

}  // namespace

ph_CKeyMapping* ph_CKeyMapping::instance()
{
    return ph_CGlVarMgr_held(&ph_CGlVarContainer::keyMapping, [] { return new ph_CKeyMapping; });
}

bool ph_CKeyMapping::GetEditMode(int* mode) const
{
    if (handles_[0] == nullptr || handles_[1] == nullptr || mode == nullptr) {
        return false;
    }
    *mode = kHandledEditMode;
    return true;
}

bool ph_CKeyMapping::SetEditMode(int) { return handles_[0] != nullptr && handles_[1] != nullptr; }

bool ph_CKeyMapping::Update(int, int) { return handles_[0] != nullptr && handles_[1] != nullptr; }
