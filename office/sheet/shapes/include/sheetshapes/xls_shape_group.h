// The drawing-object group: a shape that holds other drawing objects (groups among them) and
// lays them out into its own frame, scaled from the children's extent and turned and
// flipped with every enclosing group. It is also the base of every preset class.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetshapes/xls_shape.h"

// One level of grouping: a group's turn, place, size, flips and scales for its children.
struct GroupXlsShapesPosInfo {
    uint32_t rotation = 0;
    BPoint origin{0, 0};  // top-left in the coordinates of the outermost group
    int32_t width = 0;
    int32_t height = 0;
    uint8_t flipH = 0;
    uint8_t flipV = 0;
    double ratioX = 1.0;
    double ratioY = 1.0;
};

class xlsShapeGroup : public xlsShape {
public:
    // The shape type of group objects.
    static constexpr int kGroupShapeType = 209;
    // Groups nest at most this deep: a layout leaves deeper ones (and a group met again
    // inside itself) as they are.
    static constexpr int kMaxNesting = 64;

    // A group object.
    explicit xlsShapeGroup(xlsSheet* sheet);
    // The base of a preset class: a shape that holds no children.
    xlsShapeGroup(xlsSheet* sheet, int shapeType, int objectType);

    // A group clones with its members: the copy holds their copies (nested groups with
    // theirs) until a list takes it, when they become objects of that list behind it. Null
    // when a member clones nothing, or groups nest past kMaxNesting: never a group short of
    // a member.
    using xlsShape::clone;
    xlsGRObject* clone(xlsSheet* sheet, xlsCopyInfo* info) const override;
    // From another group its own data and, into each member of the same place, id and class,
    // that member's (an undo step's copy puts the members back with the group).
    using xlsShape::copy;
    void copy(const xlsObj* other, xlsCopyInfo* info) override;
    // Each member once, in order: not null, not the group, and naming the group its own.
    std::vector<xlsGRObject*> getMembers() const;
    // The members, theirs and so on down to kMaxNesting, each once.
    std::vector<xlsGRObject*> getMembersAtEveryDepth() const;
    // A group's members at every depth go where the group goes, scaled with it when it is
    // resized; any other shape moves alone.
    void move(xlsGRObjectHost* host, BRect rect) override;

    // The layout, in its order: the group's information, the children's and the ratios,
    // quarter turns, the level records, sizes and places, turns and flips.
    void MakeGroupInfo();
    void MakeObjectInfo();
    void GetRatio(double& rx, double& ry, int w, int h) const;
    static void SwapPosAndWH(BPoint& pos, ShapeSize_Xls& size);
    void GetMinMaxPos(int& minX, int& minY, int& maxX, int& maxY) const;
    void GetGroupRatio();
    void SwapGroupWidthHeightByRotate();
    void SaveGroupInfo(xlsShapeGroup* parent);
    void ChangeObjectPosAndWidthHeight();
    void ChangeObjectPosByRotateFlip();

    const std::vector<GroupXlsShapesPosInfo>& getLevelList() const { return levelList; }
    bool isLayoutLocked() const { return layoutLocked; }
    void setLayoutLocked(bool on) { layoutLocked = on; }
    double getRatioX() const { return ratioX; }
    double getRatioY() const { return ratioY; }
    // minX, minY, maxX, maxY.
    const int32_t* getChildExtent() const { return childExtent; }

    // What the layout reads and writes of any drawing object.
    static void makeObjectGroupInfo(xlsGRObject* object);
    static void makeObjectFromInfo(xlsGRObject* object);

private:
    xlsGRObject* cloneGroup(xlsSheet* sheet, xlsCopyInfo* info, int depth) const;
    void copyGroup(const xlsShapeGroup& other, xlsCopyInfo* info, int depth);
    // A plain group (no preset, whose class is only the base), null for any other object.
    static const xlsShapeGroup* asPlainGroup(const xlsGRObject* object);
    void getGroupRatio(int depth);
    void swapGroupWidthHeightByRotate(int depth);
    void saveGroupInfo(xlsShapeGroup* parent, int depth);
    void changeObjectPosAndWidthHeight(int depth);
    void changeObjectPosByRotateFlip(int depth);
    // The children the layout visits: not null, not the group itself.
    std::vector<xlsGRObject*> layoutChildren() const;
    static xlsShapeGroup* asGroup(xlsGRObject* object);

    std::vector<GroupXlsShapesPosInfo> levelList;
    bool layoutLocked = false;
    int32_t childExtent[4] = {INT32_MAX, INT32_MAX, 0, 0};
    double ratioX = 1.0;
    double ratioY = 1.0;
};
