#include "platform/FontFiles.h"

#include <QHash>
#include <QSet>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace typoran {

namespace {

struct Mapping {
    unsigned char* base = nullptr;
    unsigned long size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray path;
    int faces = 0;
};

// One table for the process: Qt opens faces wherever a font is first used,
// on whatever thread, and closes them when its font cache lets them go.
struct SharedFiles {
    std::mutex lock;
    QSet<QByteArray> shared;
    QHash<QByteArray, Mapping*> mapped;
};

// Never destroyed: Qt may close its last faces after static objects are gone.
SharedFiles& sharedFiles()
{
    static SharedFiles* files = new SharedFiles;
    return *files;
}

// The mapping of a shared file for one more face, or null for a file that is
// not shared or cannot be mapped (FreeType then opens it as it would).
Mapping* acquireMapping(const char* path)
{
    SharedFiles& files = sharedFiles();
    const std::lock_guard<std::mutex> guard(files.lock);
    const QByteArray key(path);
    if (!files.shared.contains(key))
        return nullptr;
    struct stat now {};
    if (::stat(path, &now) != 0 || !S_ISREG(now.st_mode) || now.st_size <= 0)
        return nullptr;
    Mapping* mapping = files.mapped.value(key, nullptr);
    if (mapping && mapping->device == now.st_dev && mapping->inode == now.st_ino
        && mapping->size == static_cast<unsigned long>(now.st_size)) {
        ++mapping->faces;
        return mapping;
    }
    // A file replaced on disk gets a mapping of its own; faces still open on
    // the old one keep it until they close.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat opened {};
    void* base = MAP_FAILED;
    if (::fstat(fd, &opened) == 0 && opened.st_size > 0)
        base = ::mmap(nullptr, static_cast<size_t>(opened.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (base == MAP_FAILED)
        return nullptr;
    mapping = new Mapping;
    mapping->base = static_cast<unsigned char*>(base);
    mapping->size = static_cast<unsigned long>(opened.st_size);
    mapping->device = opened.st_dev;
    mapping->inode = opened.st_ino;
    mapping->path = key;
    mapping->faces = 1;
    files.mapped.insert(key, mapping);
    return mapping;
}

void releaseMapping(Mapping* mapping)
{
    SharedFiles& files = sharedFiles();
    const std::lock_guard<std::mutex> guard(files.lock);
    if (--mapping->faces > 0)
        return;
    ::munmap(mapping->base, mapping->size);
    if (files.mapped.value(mapping->path, nullptr) == mapping)
        files.mapped.remove(mapping->path);
    delete mapping;
}

// FreeType closes a stream it was given when the face goes (or when opening
// the face failed); the stream record is ours.
void closeSharedStream(FT_Stream stream)
{
    releaseMapping(static_cast<Mapping*>(stream->descriptor.pointer));
    delete stream;
}

} // namespace

void shareFontFile(const QByteArray& path)
{
    SharedFiles& files = sharedFiles();
    const std::lock_guard<std::mutex> guard(files.lock);
    files.shared.insert(path);
}

int facesOnSharedFile(const QByteArray& path)
{
    SharedFiles& files = sharedFiles();
    const std::lock_guard<std::mutex> guard(files.lock);
    const Mapping* mapping = files.mapped.value(path, nullptr);
    return mapping ? mapping->faces : 0;
}

} // namespace typoran

// Qt's FreeType engine opens every face by its file name. This definition
// takes the place of FreeType's own for the whole program: a shared file is
// opened from its one mapping, any other file exactly as FreeType would.
extern "C" FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face)
{
    if (!path)
        return FT_Err_Invalid_Argument;
    FT_Open_Args args{};
    // FreeType refuses these before it takes the stream, which would then
    // never be closed.
    typoran::Mapping* mapping = library && face ? typoran::acquireMapping(path) : nullptr;
    if (!mapping) {
        args.flags = FT_OPEN_PATHNAME;
        args.pathname = const_cast<char*>(path);
        return FT_Open_Face(library, &args, index, face);
    }
    auto* stream = new FT_StreamRec{};
    stream->base = mapping->base;
    stream->size = mapping->size;
    stream->descriptor.pointer = mapping;
    stream->close = typoran::closeSharedStream;
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    return FT_Open_Face(library, &args, index, face);
}
