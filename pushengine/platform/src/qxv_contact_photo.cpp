// The photo crosses to the platform as a file: the platform takes a thumbnail only from a path.
#include <memory>
#include <mutex>

#include "contact_photo.h"
#include "contacts_log.h"
#include "kwd/media/image.h"
#include "yx/base/abstract_file.h"
#include "yx/base/error_string.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"
#include "yx/transport/automated_data_transfer_service.h"

namespace {

constexpr int32_t kPhotoField = 23;
constexpr char16_t kPhotoFolder[] = u"/Home/contactImage";
constexpr uint16_t kPhotoContentId = 258;
// Names the creator offers that another photo's file holds already are passed over.
constexpr int kNameTries = 16;

// Held from a photo's choice of name to its file's removal, and by the folder's sweep: a
// write never takes another's name, and a sweep never removes a file a write still needs.
std::mutex& photoFolderLock()
{
    static std::mutex lock;
    return lock;
}

using FileHandle = std::unique_ptr<YxAbstractFile, void (*)(YxAbstractFile*)>;

FileHandle fileAt(const YxString& path)
{
    return FileHandle(YxAbstractFile::instantiate(path), [](YxAbstractFile* f) {
        if (f)
            f->release();
    });
}

// A name in the photo folder that no file has, ending in `extension`; false after logging.
bool freshPhotoName(const YxString& extension, YxString& path)
{
    if (FileHandle folder = fileAt(YxString(kPhotoFolder)); folder && !folder->exists())
        folder->createDir();
    YxAutomatedDataTransferServiceTemporaryFileCreator creator{YxString(kPhotoFolder)};
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        YxString transferFile, dataFile;
        const YxResult r = creator.getTransferFilenames(transferFile, dataFile, YxObject(), kPhotoContentId);
        if (r != yx::kOk) {
            yx::contacts::error("Failed to generate filenames for download, error %s", getYxErrorString(r).c_str());
            return false;
        }
        if (extension.length() == 0)
            return true;  // the caller refuses the type
        path = dataFile.substring(0, dataFile.findLast(u'.') + 1).append(extension);
        if (FileHandle taken = fileAt(path); taken && !taken->exists())
            return true;
    }
    yx::contacts::error("Failed to generate filenames for download, error %s",
                        getYxErrorString(yx::transfer::kNoFreeName).c_str());
    return false;
}

// Writes the bytes to a new file at `path`; false after logging.
bool writePhotoFile(const YxString& path, const YxBlob& bytes)
{
    FileHandle file = fileAt(path);
    if (!file) {
        yx::contacts::error("Create impage file object fail path = %ws", path.c_str());
        return false;
    }
    if (!file->create(1, YxAbstractFile::kWrite)) {
        yx::contacts::error("Open image file failure error = %d", static_cast<int>(file->getLastErrorCode()));
        return false;
    }
    const auto size = static_cast<int32_t>(bytes.getSize());
    const bool written = file->write(bytes.getData(), size) == size && file->flush() == yx::kOk;
    if (!written)
        yx::contacts::error("Unable to write incoming contacts thumbnail to %ws: %d", path.c_str(),
                            static_cast<int>(file->getLastErrorCode()));
    file->close();
    return written;
}

void removePhotoFile(const YxString& path)
{
    if (FileHandle file = fileAt(path); file && file->exists() && !file->deleteFile())
        yx::contacts::error("failed to remove temporary thumbnail %ws", path.c_str());
}

}  // namespace

namespace yx::contact_photo {

void addPhoto(const Kwd::Social::Contact& kwdContact, YxContact& out)
{
    out.accessValueList(kPhotoField);
    std::unique_ptr<Kwd::Graphics::Bitmap> thumbnail(kwdContact.GetThumbnailN());
    if (!thumbnail)
        return;
    yx::contacts::trace("ENCODING OUTGOING BITMAP");
    Kwd::Media::Image image;
    std::unique_ptr<Kwd::Base::ByteBuffer> jpeg;
    if (!IsFailed(image.Construct()))
        jpeg.reset(image.EncodeToBufferN(*thumbnail, Kwd::Media::IMG_FORMAT_JPG));
    YxBlob bytes;
    if (!jpeg || kwdByteBufferToYxBlob(*jpeg, bytes) != yx::kOk) {
        yx::contacts::error("Unable to encode bitmap extracted from QXV contact: %s",
                            Kwd::GetErrorMessage(Kwd::GetLastResult()));
        return;
    }
    YxIntArrayMap photo;
    photo.put(0, YxString(u"image/jpeg"));
    photo.put(1, bytes);
    out.accessValueList(kPhotoField).add(YxContactParameterMap(), photo);
}

void writePhoto(const YxContact& contact, Kwd::Social::Contact& kwdContact)
{
    const YxIntArrayMap photo(contact.getDefaultValue(kPhotoField));
    if (photo.getType() != YX_TYPE_INT_ARRAY_MAP || photo.get(1).getType() != YX_TYPE_BLOB)
        return;
    const YxObject mime = photo.get(0);
    const YxString type = mime.getType() == YX_TYPE_STRING ? YxString(mime) : YxString(u"");
    yx::contacts::trace(">>> INCOMING (Yx->KWD) BITMAP IMAGE TYPE: %ws", type.c_str());
    const YxString extension = YxQXVAddressBook::getImageFileExtension(type);
    std::lock_guard<std::mutex> hold(photoFolderLock());
    YxString path;
    if (!freshPhotoName(extension, path))
        return;
    if (extension.length() == 0) {
        yx::contacts::error("Unsupported contact thumbnail image type: %ws", type.c_str());
        return;
    }
    if (writePhotoFile(path, YxBlob(photo.get(1))))
        if (const Kwd::result r = kwdContact.SetThumbnail(yxStringToKwdString(path)); IsFailed(r))
            yx::contacts::error("Unable to set thumbnail in QXV contact: %s", Kwd::GetErrorMessage(r));
    removePhotoFile(path);
}

}  // namespace yx::contact_photo

void YxQXVAddressBook::cleanTmpImageFile()
{
    std::lock_guard<std::mutex> hold(photoFolderLock());
    FileHandle folder = fileAt(YxString(kPhotoFolder));
    if (!folder || !folder->exists())
        return;
    for (FileHandle child(folder->getFirstChildFile(), folder.get_deleter()); child;
         child.reset(folder->getNextChildFile()))
        if (!child->isDirectory() && !child->deleteFile())
            yx::contacts::error("failed to remove temporary thumbnail %ws", child->getFullFileName().c_str());
}
