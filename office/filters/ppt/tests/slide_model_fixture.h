// What the slide model's tests share: the engine floor with one known font face (DejaVu
// Sans) behind every measurement, shapes and text built in C++, and the records a viewer
// page holds, found by kind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kdw_composer.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt/qbtext.h"

struct _TqFontManager;

namespace ppt_test {

extern const char* const kFace;

// The engine's heap pool and run-time floor, which every slide-model record is made from:
// up before the test's members are made and down after they are gone.
class EngineFloorTest : public ::testing::Test {
protected:
    EngineFloorTest();
    ~EngineFloorTest() override;
};

class SlideModelTest : public EngineFloorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A text attribute of the face at a size (points), added to the table; its index.
    int32_t Att(int32_t size, QbColor color = QbColor());
    // A paragraph of the text in one attribute.
    QbTextLine* Paragraph(const std::u16string& text, int32_t att);
    // A shape with a text box of the paragraphs (taken), no insets unless given.
    QbShape* TextShape(BPoint position, int32_t width, int32_t height, std::vector<QbTextLine*> paragraphs,
                       bool wrap = true);
    // Width in twips of the text at a size in the test face, as the layout measures it.
    int32_t Width(const std::u16string& text, int32_t size);
    int32_t Height(int32_t size);

    QbTextAttTable atts;
    QbTextEnv env;

private:
    _TqFontManager* manager_ = nullptr;
};

// The records of a page of one kind, in order.
template <class T>
std::vector<T*> Records(KDWPage* page, int8_t kind)
{
    std::vector<T*> out;
    for (int i = 0; page != nullptr && i < page->GetDataSize(); ++i) {
        KDWData* d = page->dataObjects[static_cast<uint32_t>(i)];
        if (d != nullptr && d->GetType() == kind) {
            out.push_back(static_cast<T*>(d));
        }
    }
    return out;
}

// The template property of a kind, or null.
template <class T>
T* Prop(KDWTemplate* tmpl, uint16_t kind)
{
    for (uint32_t i = 0; tmpl != nullptr && i < tmpl->props.count(); ++i) {
        if (tmpl->props[i] != nullptr && tmpl->props[i]->kind == kind) {
            return static_cast<T*>(tmpl->props[i]);
        }
    }
    return nullptr;
}

std::u16string Text(const KDWTextLine& line);

}  // namespace ppt_test
