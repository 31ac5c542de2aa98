#include <gtest/gtest.h>

#include <string>

#include "record_texts.h"
#include "yx/records/resource_records.h"

namespace {

TEST(ResourceRecords, ListsAreMadeOnTheFirstAddAndReadAbsentOutsideThem)
{
    YxResourceInfoResponse response;
    EXPECT_FALSE(response.hasResources());
    EXPECT_EQ(response.getResourceCount(), 0u);
    EXPECT_TRUE(response.getResource(0).isNull());
    EXPECT_EQ(response.removeResource(0), yx::kNotFound);
    EXPECT_EQ(response.addResource(YxResourceObject(YxIntArrayMap())), yx::kOk);
    EXPECT_EQ(response.getList(3).getSize(), 1u) << "the list goes under key 3";
    EXPECT_EQ(response.getResourceCount(), 1u);

    YxResourceObject resource;
    resource.addContentType(YxString(u"image/png"));
    resource.addContentType(YxString(u"image/gif"));
    const struct {
        uint32_t index;
        const char16_t* type;
        YxResult removal;
    } rows[] = {{1, u"image/gif", yx::kOk}, {5, nullptr, yx::kNotFound}, {2, nullptr, yx::kNotFound}};
    for (const auto& row : rows) {
        const YxString type = resource.getContentType(row.index);
        EXPECT_EQ(type.isNull(), row.type == nullptr) << row.index;
        if (row.type)
            EXPECT_TRUE(type.text().equals(row.type)) << row.index;
    }
    EXPECT_EQ(resource.removeContentType(5), yx::kNotFound);
    EXPECT_EQ(resource.getContentTypeCount(), 2u);
    EXPECT_EQ(resource.removeContentType(0), yx::kOk);
    EXPECT_TRUE(resource.getContentType(0).text().equals(u"image/gif"));
}

TEST(ResourceRecords, AValueOfAnotherTypeReadsAsAbsent)
{
    YxResourceObject resource;
    resource.put(YxResourceObject::kTimestampKey, YxString(u"2027-01-02"));
    resource.put(YxResourceObject::kDataSizeKey, YxString(u"12"));
    resource.put(YxResourceObject::kBaseIdKey, YxInteger(42));
    resource.put(YxResourceObject::kDataKey, YxString(u"bytes"));
    EXPECT_TRUE(resource.hasTimestamp());
    EXPECT_TRUE(resource.getTimestamp().isNull());
    EXPECT_EQ(resource.getDataSize(), 0);
    EXPECT_TRUE(resource.getResourceBaseId().isNull());
    EXPECT_TRUE(resource.getData().isNull());

    // A server's resource may carry its one content type as a string: it is no list.
    resource.put(YxResourceObject::kContentTypeKey, YxString(u"image/png"));
    EXPECT_EQ(resource.getContentTypeCount(), 0u);
    EXPECT_TRUE(resource.getContentType(0).isNull());

    YxResourceInfoResponse response;
    response.put(YxResourceInfoResponse::kResourcesKey, YxObjectList());
    response.getList(3).add(YxString(u"not a resource"));
    EXPECT_EQ(response.getResourceCount(), 1u);
    EXPECT_TRUE(response.getResource(0).isNull()) << "an element that is no map reads null";
}

TEST(ResourceRecords, ARequestCarriesItsVersionBoundAndResources)
{
    YxResourceInfoRequest request(1);
    EXPECT_EQ(request.getProtocolVersion(), 1);
    EXPECT_FALSE(request.hasMaximumResponseDataSize());
    EXPECT_EQ(request.getMaximumResponseDataSize(), 0);
    request.setMaximumResponseDataSize(65536);
    YxResourceObject resource;
    resource.setResourceBaseId(YxString(u"42"));
    request.addResource(resource);
    EXPECT_EQ(request.getInt(2, -1), 65536);
    EXPECT_TRUE(request.getResource(0).getResourceBaseId().text().equals(u"42"));

    YxResourceInfoResponse failed;
    EXPECT_FALSE(failed.hasErrorInformation());
    failed.setErrorInformation(YxError(100, yx::kFailed));
    EXPECT_EQ(failed.getErrorInformation().getCode(), 100);
}

// The IPC's XML form shows these small keys by their ids: the engine's key-name table has no
// name for them (its names start at 0x100000).
TEST(ResourceRecords, TheXmlFormShowsTheKeysByIdOnly)
{
    YxResourceInfoRequest request(1);
    request.setMaximumResponseDataSize(4096);
    YxResourceObject resource;
    resource.setResourceBaseId(YxString(u"42"));
    resource.addContentType(YxString(u"image/png"));
    request.addResource(resource);
    yx::test::records::EngineKeyNames names;
    const std::string xml = yx::test::records::xmlText(request, names);
    for (const int key : {1, 2, 3, 102, 105})
        EXPECT_NE(xml.find("\"" + std::to_string(key) + "\""), std::string::npos) << key << " in " << xml;
    EXPECT_EQ(xml.find("name=\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("image/png"), std::string::npos) << xml;
}

}  // namespace
