// A diagram's data model and layout tree built in code for the layout engine's tests: named
// frames of presentation points bound to data points, layout nodes with algorithms,
// parameters and constraints, as the readers would leave them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ooxml/drawingml_text_body.h"
#include "ooxml/smartart_layout.h"

namespace smartart_testing {

class DiagramBuilder {
public:
    explicit DiagramBuilder(int32_t width, int32_t height) : model(nullptr) { model.SetBox(0, 0, width, height); }
    // The texts are the builder's (the model frees a point's text through the text reader).
    ~DiagramBuilder()
    {
        for (auto& point : model.points)
            point->text = nullptr;
    }

    // Gives the last data point `text`.
    void Text(std::unique_ptr<BCOfficeXShapeText> text)
    {
        model.points.back()->text = text.get();
        texts.push_back(std::move(text));
    }

    // Adds `count` presentation points of `name`, bound to data points of `ptType`.
    void Points(const std::string& name, int count, uint8_t ptType = smartart_point::kNode)
    {
        const int index = model.RegPresName(name.c_str());
        for (int k = 0; k < count; ++k) {
            model.points.push_back(std::make_unique<BCOfficeXDMPoint>(&model, nullptr, ptType));
            auto point = std::make_unique<BCOfficeXDMPresPoint>(&model, nullptr);
            point->propertySet = std::make_unique<BCOfficeXPropertySet>(&model, nullptr);
            point->propertySet->presName = static_cast<int16_t>(index);
            point->propertySet->presAssoc = model.points.back().get();
            model.AddPresFrame(index, point.get());
            model.presPoints.push_back(std::move(point));
        }
    }

    // A layout node of `name` under `parent` (null: the root) with algorithm `type`.
    BCOfficeXLayoutNode* Node(const std::string& name, uint8_t type, BCOfficeXLayoutNode* parent = nullptr)
    {
        auto node = std::make_unique<BCOfficeXLayoutNode>(&model, nullptr, parent);
        node->nameIndex = static_cast<int16_t>(model.GetRegPresName(name.c_str()));
        node->frame = model.GetPresFrame(node->nameIndex);
        if (node->frame != nullptr)
            node->frame->layoutNode = node.get();
        node->algorithm = std::make_unique<BCOfficeXAlgorithm>();
        node->algorithm->type = type;
        BCOfficeXLayoutNode* made = node.get();
        if (parent == nullptr)
            root = std::move(node);
        else
            parent->children.push_back(std::move(node));
        return made;
    }

    static void Param(BCOfficeXLayoutNode* node, uint8_t id, int32_t value)
    {
        node->algorithm->params.entries.push_back({id, _tagXALGPARA::kWord, value});
    }
    static void DoubleParam(BCOfficeXLayoutNode* node, uint8_t id, double value)
    {
        auto& params = node->algorithm->params;
        params.entries.push_back({id, _tagXALGPARA::kDouble, static_cast<int32_t>(params.doubles.size())});
        params.doubles.push_back(value);
    }

    // A constraint of `type` for the children named `forName` (or the node itself).
    _tagXCONSTATT Constraint(uint8_t type, const char* forName, uint8_t refType = 0, const char* refForName = nullptr,
                             double fact = 1) const
    {
        _tagXCONSTATT c;
        c.type = type;
        c.forName = forName != nullptr ? static_cast<int16_t>(model.GetRegPresName(forName)) : -2;
        c.refType = refType;
        c.refForName = refForName != nullptr ? static_cast<int16_t>(model.GetRegPresName(refForName)) : -1;
        c.fact = fact;
        return c;
    }

    // The boxes of the points of `name`, in order.
    std::vector<BCOfficeXConstBox> Boxes(const std::string& name) const
    {
        std::vector<BCOfficeXConstBox> boxes;
        const BCOfficeXDMPresFrame* frame = model.GetPresFrame(model.GetRegPresName(name.c_str()));
        if (frame == nullptr)
            return boxes;
        for (int k = 0; k <= frame->cursor; ++k) {
            BCOfficeXConstBox box{frame->points[k]->x, frame->points[k]->y, 0, 0};
            frame->GetPresPointExtent(k, box.w, box.h);
            boxes.push_back(box);
        }
        return boxes;
    }

    std::vector<std::unique_ptr<BCOfficeXShapeText>> texts;
    BCOfficeXDMDataProperty model;
    std::unique_ptr<BCOfficeXLayoutNode> root;
};

}  // namespace smartart_testing
