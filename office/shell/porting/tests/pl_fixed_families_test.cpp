// The porting API's families this platform does not provide: the sound and player entries and
// the resource texts answer their fixed words and leave their outputs empty.
#include <gtest/gtest.h>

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

}  // namespace
