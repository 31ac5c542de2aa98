// The memory card on "/e/": mounted and unmounted on request, failures counted.
#include "core/Qtl4PfsHDL.h"
#include "fs/qtl4_api.h"
#include "package_fixture.h"

namespace {

TEST_F(PackageTest, TheMemoryCardMountsOnEAndItsFailuresAreCounted)
{
    EXPECT_EQ(MemoryCardMount(), 0u) << "no card";
    EXPECT_EQ(gMemoryCardError, 1u);

    DiskImage card(16u << 20);
    ASSERT_TRUE(MakeFat(card, 16, 4));
    ASSERT_EQ(qtl4_pdev_host_image_attach(&card.ctx, card.Path().c_str(), u"/dev/mmc", HOST_IMAGE_DEFAULT_SECTOR_SIZE),
              0);
    Devices().card = &card;
    ASSERT_EQ(MemoryCardMount(), 1u);
    const int32_t fd = qtl4_open(u"/e/photo.jpg", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(qtl4_write(fd, "jpg", 3), 3);
    ASSERT_EQ(qtl4_close(fd), 0);
    EXPECT_EQ(MemoryCardUnmount(), 1u);
    EXPECT_EQ(MemoryCardUnmount(), 0u) << "nothing left to unmount";
    EXPECT_EQ(gMemoryCardError, 2u);
    std::string bytes;
    EXPECT_TRUE(ImageFileBytes(card.Path(), "/photo.jpg", &bytes) && bytes == "jpg");
    Devices().card = nullptr;
    qtl4_pdev_host_image_detach(&card.ctx);
}

}  // namespace
