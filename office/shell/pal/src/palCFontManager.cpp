#include <algorithm>
#include <cstring>

#include "common/component_heap.h"
#include "framework/palCClassFactory.h"
#include "framework/palCGlVarList.h"
#include "framework/palConfiguration.h"
#include "pal/palCFont.h"
#include "shell_graphics/pl_font.h"

namespace {

constexpr uint32_t kBytesPerFont = 1024;
// Without a count limit, unreferenced fonts go once the cache passes this many bytes.
constexpr uint32_t kByteBudget = 102399;
constexpr const char* kFontSection = "FONT_SETTING";
constexpr const char* kCountLimitKey = "FONT_COUNT_LIMIT";

bool SameFaces(const std::string& a, const char* b) { return a == (b != nullptr ? b : ""); }

}  // namespace

palFontStyleFields palFontStyleFields::Of(const PAL_FONT_STYLE& style)
{
    palFontStyleFields fields;
    fields.kind = style.kind;
    fields.size = style.size;
    fields.faceName = style.faceName != nullptr ? style.faceName : "";
    fields.styleValue = style.weight;
    std::memcpy(fields.flags, style.flags, sizeof(fields.flags));
    std::memcpy(fields.flags2, style.flags2, sizeof(fields.flags2));
    fields.scale = style.scale;
    fields.last = style.last;
    return fields;
}

palCFontData::~palCFontData()
{
    for (__MW_FONT_WIDTH_HASH_ITEM*& chain : chains_) {
        while (chain != nullptr) {
            __MW_FONT_WIDTH_HASH_ITEM* next = chain->next;
            common_IHeapInl_Free(chain);
            chain = next;
        }
    }
}

bool palCFontData::SharesWidthsWith(const palFontStyleFields& style) const
{
    return style_.size == style.size && style_.styleValue == style.styleValue &&
           (style_.kind & 0xFF) == (style.kind & 0xFF) &&
           std::memcmp(&style_.scale, &style.scale, sizeof(float)) == 0 && style_.last == style.last &&
           style_.faceName == style.faceName && style_.flags[0] == style.flags[0] &&
           style_.flags[2] == style.flags[2] && style_.flags[3] == style.flags[3];
}

bool palCFontData::FindWidth(uint16_t character, uint16_t& width) const
{
    for (const __MW_FONT_WIDTH_HASH_ITEM* at = chains_[character & 0xFF]; at != nullptr; at = at->next) {
        if (at->character == character) {
            width = at->width;
            return true;
        }
    }
    return false;
}

bool palCFontData::AddWidth(uint16_t character, uint16_t width)
{
    auto* entry = static_cast<__MW_FONT_WIDTH_HASH_ITEM*>(common_IHeapInl_Alloc(sizeof(__MW_FONT_WIDTH_HASH_ITEM)));
    if (entry == nullptr) {
        return false;
    }
    *entry = {character, width, nullptr};
    __MW_FONT_WIDTH_HASH_ITEM** end = &chains_[character & 0xFF];
    while (*end != nullptr) {
        end = &(*end)->next;
    }
    *end = entry;
    ++entries_;
    return true;
}

palCFontManager::palCFontManager() : common_ISingleton(framework::kMiddlewareScope) { CheckFontCountLimit(); }

palCFontManager::~palCFontManager()
{
    Clear();
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarFontManager, &registered)) && registered == this) {
        palIGlVarMgr_UnRegisterVar(kGlVarFontManager);
    }
}

palCFontManager* palCFontManager::Instance()
{
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarFontManager, &registered)) && registered != nullptr) {
        return static_cast<palCFontManager*>(registered);
    }
    if (palCGlVarList::Instance() == nullptr) {
        return nullptr;
    }
    auto* made = new palCFontManager;
    palIGlVarMgr_RegisterVar(kGlVarFontManager, made);
    return made;
}

void palCFontManager::StaticFreeInstance()
{
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarFontManager, &registered)) && registered != nullptr) {
        static_cast<palCFontManager*>(registered)->FreeInstance();
    }
}

void palCFontManager::CheckFontCountLimit()
{
    limit_ = 0;
    auto* settings = static_cast<efIConfiguration*>(palCClassFactory::CreateInstance(palConfiguration::kClassId));
    palAcessRight* key = nullptr;
    int32_t limit = 0;
    int32_t size = sizeof limit;
    if (settings != nullptr && common::Succeeded(settings->GetAccessRight(kFontSection, kCountLimitKey, &key)) &&
        common::Succeeded(settings->GetValue(key, kConfigInteger, &limit, &size)) && limit != 0) {
        // Taken unsigned, as the cache counts: a negative setting is the largest limit.
        limit_ = std::min<uint32_t>(static_cast<uint32_t>(limit), palfont::kLargestSize);
    }
}

PAL_FONT_ITEM* palCFontManager::GetFont(const PAL_FONT_STYLE& style)
{
    for (tqDoubleLinkedListNode* at = items_[style.size].GetHead(); at != nullptr; at = at->next) {
        auto* item = static_cast<PAL_FONT_ITEM*>(at->item);
        const palFontStyleFields& kept = item->style;
        if ((kept.kind & 0xFF) == (style.kind & 0xFF) && kept.styleValue == style.weight &&
            std::memcmp(kept.flags, style.flags, 4) == 0 && std::memcmp(kept.flags2, style.flags2, 2) == 0 &&
            std::memcmp(&kept.scale, &style.scale, sizeof(float)) == 0 && SameFaces(kept.faceName, style.faceName)) {
            ++item->refs;
            return item;
        }
    }
    return nullptr;
}

PAL_FONT_ITEM* palCFontManager::SearchByFontHandle(void* handle, uint32_t size)
{
    for (tqDoubleLinkedListNode* at = items_[size].GetHead(); at != nullptr; at = at->next) {
        auto* item = static_cast<PAL_FONT_ITEM*>(at->item);
        if (item->handle == handle) {
            return item;
        }
    }
    return nullptr;
}

PAL_FONT_ITEM* palCFontManager::CreateFont(PAL_FONT_STYLE* style)
{
    if (style == nullptr) {
        return nullptr;
    }
    style->size = std::min(style->size, palfont::kLargestSize);
    if (style->faceName == nullptr) {
        style->faceName = "";
    }
    if (PAL_FONT_ITEM* cached = GetFont(*style)) {
        return cached;
    }
    void* handle = pl_IFont_CreateFont(style);
    if (handle == nullptr) {
        return nullptr;
    }
    if (PAL_FONT_ITEM* same = SearchByFontHandle(handle, style->size)) {
        ++same->refs;
        return same;
    }
    return InitializeFontItem(*style, handle);
}

PAL_FONT_ITEM* palCFontManager::InitializeFontItem(const PAL_FONT_STYLE& style, void* handle)
{
    auto* item = new PAL_FONT_ITEM;
    item->handle = handle;
    item->style = palFontStyleFields::Of(style);
    item->refs = 1;
    for (tqDoubleLinkedListNode* at = widths_[style.size].GetHead(); at != nullptr && item->widths == nullptr;
         at = at->next) {
        auto* widths = static_cast<palCFontData*>(at->item);
        if (widths->SharesWidthsWith(item->style)) {
            item->widths = widths;
        }
    }
    if (item->widths == nullptr) {
        item->widths = new palCFontData(item->style);
        widths_[style.size].AddTail(item->widths);
    }
    ++item->widths->refs;
    items_[style.size].AddTail(item);
    ++count_;
    UpdateFontSum(kBytesPerFont);
    return item;
}

void palCFontManager::DestroyFont(PAL_FONT_ITEM* item)
{
    if (item != nullptr && item->refs > 0) {
        --item->refs;
    }
}

void palCFontManager::UpdateFontSum(int bytes)
{
    bytes_ += static_cast<uint32_t>(bytes);
    if ((limit_ == 0 && bytes_ > kByteBudget) || (limit_ != 0 && count_ > limit_)) {
        Purge();
    }
}

void palCFontManager::RemoveWidthInfoFromList(palCFontData* widths, uint32_t size)
{
    if (widths == nullptr || --widths->refs > 0) {
        return;
    }
    for (tqDoubleLinkedListNode* at = widths_[size].GetHead(); at != nullptr; at = at->next) {
        if (at->item == widths) {
            widths_[size].RemoveAt(at);
            break;
        }
    }
    bytes_ -= static_cast<uint32_t>(widths->HashBytes()) + kBytesPerFont;
    delete widths;
}

void palCFontManager::Purge()
{
    for (uint32_t size = 0; size < palfont::kSizes; ++size) {
        for (tqDoubleLinkedListNode* at = items_[size].GetHead(); at != nullptr;) {
            tqDoubleLinkedListNode* next = at->next;
            auto* item = static_cast<PAL_FONT_ITEM*>(at->item);
            if (item->refs == 0) {
                items_[size].RemoveAt(at);
                RemoveWidthInfoFromList(item->widths, size);
                pl_IFont_Destroy(item->handle);
                delete item;
                --count_;
            }
            at = next;
        }
    }
}

void palCFontManager::Clear()
{
    for (uint32_t size = 0; size < palfont::kSizes; ++size) {
        while (auto* item = static_cast<PAL_FONT_ITEM*>(items_[size].RemoveHead())) {
            pl_IFont_Destroy(item->handle);
            delete item;
            --count_;
        }
        while (auto* widths = static_cast<palCFontData*>(widths_[size].RemoveHead())) {
            delete widths;
        }
    }
    bytes_ = 0;
}
