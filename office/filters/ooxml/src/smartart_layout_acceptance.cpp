// Whether a layout is one the engine lays out (by its category and priority), and the start
// of the layout engine on the root node.
#include <initializer_list>

#include "ooxml/smartart_layout.h"

int BCOfficeXDMLayoutProperty::GetCatID(int16_t type) const
{
    for (const _tagXCATEGORY& category : categories) {
        if (category.type == type) {
            return type + category.priority / 1000;
        }
    }
    return 0;
}

bool BCOfficeXDMLayoutProperty::CheckCatType(int16_t type) const
{
    const int id = GetCatID(type);
    auto within = [id](int low, int high, std::initializer_list<int> except) {
        if (id < low || id > high) {
            return false;
        }
        for (int refused : except) {
            if (id == refused) {
                return false;
            }
        }
        return true;
    };
    // Hierarchy layouts (400 and up) are never accepted.
    return within(101, 122, {}) || within(201, 232, {224, 228}) || within(301, 313, {}) ||
           within(501, 531, {503, 510, 512, 515, 520}) || within(603, 604, {}) || within(701, 703, {}) ||
           within(801, 820, {807, 809});
}

int BCOfficeXDMLayoutProperty::MakeLayout()
{
    if (root == nullptr || tooDeep || !CheckCatType(dataModel->catType) || root->frame == nullptr) {
        return 0;
    }
    if (!root->frame->SetPresPointOffset(dataModel->x, dataModel->y, dataModel->cx, dataModel->cy)) {
        return 0;
    }
    return root->MakeLayoutUnit();
}
