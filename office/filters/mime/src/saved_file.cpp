#include "mime/saved_file.h"

#include "mime/mime_part.h"
#include "wordproc/util.h"

void CSavedFile::Init() { *this = CSavedFile(); }

int CSavedFile::SetPath(const char* path)
{
    CHString slashed(path);
    slashed.Replace('\\', '/');
    const int slash = slashed.ReverseFind('/');
    if (slash < 0 || slash == slashed.GetLength() - 1) {
        Init();
        return 0;
    }
    m_strPath = slashed;
    m_strDir = slashed.Left(slash);
    m_strName = slashed.Mid(slash + 1);
    const int dot = m_strName.ReverseFind('.');
    m_strTitle = dot < 0 ? m_strName : m_strName.Left(dot);
    if (dot >= 0) {
        m_strExt = m_strName.Mid(dot + 1);
    }
    m_strMimeType = CUtil::getMimeTypeString(m_strName);
    m_strCID = CMimeUtility::MakeCID();
    return 1;
}

int CSavedFileList::Keep(CSavedFile* file)
{
    const int index = CHPtrArray::Add(file);
    if (index < 0) {
        delete file;
    }
    return index;
}

int CSavedFileList::AddFile(const char* original, const char* path, char option1, char option2)
{
    const int existing = GetIndexSameOriginal(original);
    if (existing >= 0) {
        return existing;
    }
    auto* file = new CSavedFile;
    file->SetOriPath(original);
    file->SetPath(path);
    file->SetOption(option1, option2);
    return Keep(file);
}

int CSavedFileList::Add(const CSavedFile* file) { return Keep(new CSavedFile(*file)); }

CSavedFileList& CSavedFileList::operator+=(const CSavedFileList& other)
{
    for (int i = 0; i < other.GetSize(); ++i) {
        Add(other.GetAt(i));
    }
    return *this;
}

int CSavedFileList::GetIndexSameOriginal(const char* original) const
{
    if (original == nullptr || *original == '\0') {
        return -1;
    }
    for (int i = 0; i < GetSize(); ++i) {
        if (GetAt(i)->GetOriPath().CompareNoCase(original) == 0) {
            return i;
        }
    }
    return -1;
}

void CSavedFileList::Empty()
{
    for (int i = 0; i < GetSize(); ++i) {
        delete GetAt(i);
    }
    RemoveAll();
}

CTempValue::~CTempValue()
{
    m_pointers.RemoveAll();
    for (int i = 0; i < m_strings.GetSize(); ++i) {
        delete static_cast<CHString*>(m_strings.GetAt(i));
    }
    m_strings.RemoveAll();
}

void CTempValue::InitSavedFileList()
{
    m_savedFiles.Empty();
    m_savedFiles.m_strPrefix = CUtil::MakeImgNameHead();
}
