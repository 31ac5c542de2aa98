// The porting API's families this platform does not provide: the native edit control, the
// sound and player entries and the resource texts answer their fixed words and leave their
// outputs empty; the edit control's size is measured on its grid without wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "common/pl_editbox.h"
#include "common/pl_resource.h"
#include "common/pl_sound.h"

namespace {

TEST(PlFixedFamilies, SoundsAndResourcesAnswerTheirWords)
{
    long handle = 77;
    EXPECT_EQ(pl_ISound_Create(&handle, 1), 0x80300000u);
    EXPECT_EQ(handle, 0) << "no sound handle to use later";
    for (uint32_t answer : {pl_ISound_Destroy(0), pl_ISound_SetData(0, nullptr), pl_ISound_Play(0, 1),
                            pl_ISound_Stop(0), pl_ISound_SetVolume(0, 5), pl_ISound_Resume(0), pl_ISound_Pause(0),
                            pl_ISound_Beep(1), pl_ISound_RegisterStatus(nullptr, nullptr)}) {
        EXPECT_EQ(answer, 0x80300000u);
    }
    for (uint32_t answer : {pl_ISoundPlayer_Play(), pl_ISoundPlayer_Resume(), pl_ISoundPlayer_Pause(),
                            pl_ISoundPlayer_Stop(), pl_ISoundPlayer_SetVolume(3), pl_ISoundPlayer_SetMedia("x")}) {
        EXPECT_EQ(answer, 0xC0300000u);
    }
    ASSERT_NE(pl_IResource_GetWString(), nullptr);
    EXPECT_EQ(pl_IResource_GetWString()[0], 0);
    EXPECT_EQ(pl_IResource_GetString(), nullptr);
}

TEST(PlFixedFamilies, TheEditControlAnswersItsWordsAndMeasuresOnAGrid)
{
    long handle = 5;
    EXPECT_EQ(pl_IEditBox_CreateControl(nullptr, nullptr, nullptr, 0, &handle, 0, 0), 0x40300000u);
    EXPECT_EQ(handle, 0);
    for (uint32_t answer : {pl_IEditBox_DeleteControl(0, 0), pl_IEditBox_SetData(0, "x"), pl_IEditBox_KeyDown(0, 1, 0),
                            pl_IEditBox_Focus(0, 0), pl_IEditBox_DeFocus(0, 0), pl_IEditBox_Paint(0),
                            pl_IEditBox_EditBlockChange(0, 1)}) {
        EXPECT_EQ(answer, 0x40300000u);
    }
    for (uint32_t answer :
         {pl_IEditBox_SetCursorPos(0, 1), pl_IEditBox_MoveControl(0, nullptr), pl_IEditBox_SetSelect(0, 0, 1),
          pl_IEditBox_OnLButtonUp(0, 1, 2), pl_IEditBox_AutomataCompelte(0)}) {
        EXPECT_EQ(answer, 0x80300000u);
    }
    tq_tagSIZE size{};
    EXPECT_EQ(pl_IEditBox_GetControlSize('a', 10, 3, &size), 0x40300000u);
    EXPECT_EQ(size.cx, 80);
    EXPECT_EQ(size.cy, 48);
    EXPECT_EQ(pl_IEditBox_GetControlSize('a', INT_MAX, INT_MIN, &size), 0x40300000u);
    EXPECT_EQ(size.cx, INT_MAX) << "held, not wrapped";
    EXPECT_EQ(size.cy, INT_MIN);
    EXPECT_EQ(pl_IEditBox_GetControlSize('a', 1, 1, nullptr), 0x80300000u);
    EXPECT_EQ(pl_IEditBox_GetMaxDataLen(1, nullptr), 0x40300000u);
    EXPECT_EQ(pl_IEditBox_GetMaxDataLen(0, nullptr), 0x80300000u);
}

}  // namespace
