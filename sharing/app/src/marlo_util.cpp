#include "app/marlo/util.h"

#include "kwd/app/app_resource.h"
#include "kwd/graphics/canvas.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/ui/controls/popup.h"

namespace Marlo::Util {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Bitmap;

String GetStringRes(const String& id)
{
    String text;
    GetStringRes(id, text);
    return text;
}

void GetStringRes(const String& id, String& out)
{
    out.Clear();
    Kwd::App::AppResource* resources = Kwd::App::AppResource::GetInstance();
    if (!resources || IsFailed(resources->GetString(id, out))) {
        out.Clear();
    }
}

Bitmap* LoadBitmapN(const String& name)
{
    Kwd::App::AppResource* resources = Kwd::App::AppResource::GetInstance();
    return resources ? resources->GetBitmapN(name) : nullptr;
}

result DeleteAllFiles(const String& folder)
{
    Kwd::Io::Directory directory;
    result r = directory.Construct(folder);
    if (IsFailed(r)) {
        return r;
    }
    std::unique_ptr<Kwd::Io::DirEnumerator> entries(directory.ReadN());
    if (!entries) {
        return Kwd::GetLastResult();
    }
    const std::string base = folder.ToUtf8() + (folder.EndsWith(L"/") ? "" : "/");
    while (!IsFailed(entries->MoveNext())) {
        const Kwd::Io::DirEntry* entry = entries->GetCurrentDirEntry();
        const std::string name = entry->GetName().ToUtf8();
        if (name == "." || name == "..") {
            continue;
        }
        const String path((base + name).c_str());
        result step = E_SUCCESS;
        if (entry->IsDirectory()) {
            step = DeleteAllFiles(path);
        } else if (entry->IsNormalFile() && !entry->IsReadOnly() && !entry->IsSystemFile()) {
            step = Kwd::Io::File::Remove(path);
        }
        if (IsFailed(step) && !IsFailed(r)) {
            r = step;
        }
    }
    return r;
}

void EllipsisedString(const Kwd::Graphics::Font* font, int width, String& text, int)
{
    if (!font || text.IsEmpty()) {
        return;
    }
    Kwd::Graphics::Dimension size;
    if (IsFailed(font->GetTextExtent(text, text.GetLength(), size)) || size.width <= width) {
        return;
    }
    // The longest head that still fits with the ellipsis after it.
    int low = 0;
    int high = text.GetLength();
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        String candidate;
        text.SubString(0, mid, candidate);
        candidate.Append(L"...");
        if (!IsFailed(font->GetTextExtent(candidate, candidate.GetLength(), size)) && size.width <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    String head;
    text.SubString(0, low, head);
    head.Append(L"...");
    text = head;
}

CSmartImageResource* CSmartImageResource::GetInstance()
{
    static CSmartImageResource instance;
    return &instance;
}

const Bitmap* CSmartImageResource::GetResource(const String& name)
{
    const std::string key = name.ToUtf8();
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        std::unique_ptr<Bitmap> bitmap(LoadBitmapN(name));
        if (!bitmap) {
            return nullptr;
        }
        found = cache_.emplace(key, std::move(bitmap)).first;
    }
    return found->second.get();
}

Bitmap* CSmartImageResource::GetResourceN(const String& name) { return LoadBitmapN(name); }

Bitmap* CSmartImageResource::GetNinePatchedBitmapN(const String& name, const Kwd::Graphics::Dimension& size)
{
    const Bitmap* source = GetResource(name);
    if (!source || size.width < 1 || size.height < 1) {
        return nullptr;
    }
    Kwd::Graphics::Canvas canvas;
    const Kwd::Graphics::Rectangle area(0, 0, size.width, size.height);
    if (IsFailed(canvas.Construct(area)) || IsFailed(canvas.DrawNinePatchedBitmap(area, *source))) {
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    return IsFailed(bitmap->Construct(canvas, area)) ? nullptr : bitmap.release();
}

}  // namespace Marlo::Util

namespace Marlo::Helper {

int CMessageBoxHelper::OpenMsgBox(const Kwd::Base::String& text, unsigned long timeout)
{
    Kwd::Ui::Controls::MessageBox box;
    int modalResult = -1;
    if (!IsFailed(box.Construct(L"", text, Kwd::Ui::Controls::MSGBOX_STYLE_NONE, timeout))) {
        box.ShowAndWait(modalResult);
    }
    return modalResult;
}

}  // namespace Marlo::Helper
