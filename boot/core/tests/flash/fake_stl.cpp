#include "fake_stl.h"

#include "base/le_bytes.h"
#include "ftl/VLX_STL.h"

#include <cstring>

FakeStl& FakeStl::the()
{
    static FakeStl stl;
    return stl;
}

std::array<uint8_t, 512> FakeStl::sector(uint32_t part, uint32_t lsn) const
{
    auto it = sectors.find({part, lsn});
    if (it != sectors.end())
        return it->second;
    std::array<uint8_t, 512> blank;
    blank.fill(0xFF);
    return blank;
}

std::vector<StlCall> FakeStl::of(const std::string& op) const
{
    std::vector<StlCall> out;
    for (const StlCall& c : calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

namespace {

bool known(uint32_t part) { return FakeStl::the().log_scts.count(part) != 0; }

VLXResult note(const char* op, uint32_t part, uint32_t lsn, uint32_t count)
{
    FakeStl& s = FakeStl::the();
    s.calls.push_back({op, part, lsn, count});
    if (s.failing.count(op))
        return FakeStl::kFailure;
    if (!known(part) || uint64_t(lsn) + count > s.log_scts[part])
        return VLX_STL_INVALID_PARAM;
    return VLX_STL_SUCCESS;
}

}  // namespace

VLXResult VLX_STL_Init()
{
    ++FakeStl::the().inits;
    return FakeStl::the().init_result;
}

VLXResult VLX_STL_Open(uint32_t, uint32_t nPartID, VLXStlInfo*, uint32_t) { return note("open", nPartID, 0, 0); }
VLXResult VLX_STL_Close(uint32_t, uint32_t) { return VLX_STL_SUCCESS; }
VLXResult VLX_STL_Format(uint32_t, uint32_t nPartID, const VLXStlFmtInfo*) { return note("format", nPartID, 0, 0); }

VLXResult VLX_STL_Read(uint32_t, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf)
{
    const VLXResult r = note("read", nPartID, nLsn, nNumOfScts);
    for (uint32_t i = 0; r == VLX_STL_SUCCESS && i < nNumOfScts; ++i)
        std::memcpy(pBuf + i * 512, FakeStl::the().sector(nPartID, nLsn + i).data(), 512);
    return r;
}

VLXResult VLX_STL_Write(uint32_t, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts, const uint8_t* pBuf, uint32_t)
{
    const VLXResult r = note("write", nPartID, nLsn, nNumOfScts);
    for (uint32_t i = 0; r == VLX_STL_SUCCESS && i < nNumOfScts; ++i)
        std::memcpy(FakeStl::the().sectors[{nPartID, nLsn + i}].data(), pBuf + i * 512, 512);
    return r;
}

VLXResult VLX_STL_Delete(uint32_t, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts)
{
    const VLXResult r = note("delete", nPartID, nLsn, nNumOfScts);
    for (uint32_t i = 0; r == VLX_STL_SUCCESS && i < nNumOfScts; ++i)
        FakeStl::the().sectors.erase({nPartID, nLsn + i});
    return r;
}

VLXResult VLX_STL_IOCtl(uint32_t, uint32_t nPartID, uint32_t nCode, const uint8_t*, uint32_t, uint8_t* pBufOut,
                        uint32_t nLenOut, uint32_t* pBytesReturned)
{
    FakeStl& s = FakeStl::the();
    if (nCode != VLX_STL_IOCTL_LOG_SECTS || nLenOut < 4 || !known(nPartID) || s.failing.count("logscts"))
        return FakeStl::kFailure;
    le32_put(pBufOut, s.log_scts[nPartID]);
    if (pBytesReturned)
        *pBytesReturned = 4;
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_Defragment_Safe(uint32_t, uint32_t nPartID, uint32_t) { return note("defragment", nPartID, 0, 0); }
