#include "platform/FontFiles.h"

#include <QHash>
#include <QSet>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <hb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <utility>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The library Qt's FreeType engine opens the calling thread's faces in.
FT_Library qt_getFreetype();

namespace typoran {

namespace {

// A shared file, open while any face of it is: mapped, or read through its
// descriptor (base null).
struct SharedFile {
    unsigned char* base = nullptr;
    int fd = -1;
    unsigned long size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray path;
    int faces = 0;
};

// One table for the process: Qt opens faces wherever a font is first used,
// on whatever thread, and closes them when its font cache lets them go.
// A face open on a mapped shared file.
struct MappedFace {
    SharedFile* file = nullptr;
    int index = 0;
};

struct SharedFiles {
    std::mutex lock;
    QSet<QByteArray> shared;
    QHash<QByteArray, SharedFile*> open;
    int read = 0; // files open for reading, each holding a descriptor
    QHash<const void*, MappedFace> mappedFaces; // by FT_Face, while it is open
};

// Never destroyed: Qt may close its last faces after static objects are gone.
SharedFiles& sharedFiles()
{
    static SharedFiles* files = new SharedFiles;
    return *files;
}

quint32 bigEndian32(const unsigned char* p)
{
    return (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | quint32{p[3]};
}

bool readAt(int fd, void* buffer, size_t count, off_t offset)
{
    return ::pread(fd, buffer, count, offset) == static_cast<ssize_t>(count);
}

// TrueType outlines ('glyf') are read a glyph at a time: FreeType copies each
// glyph's few hundred bytes as it loads it, and keeps only the small tables.
// Through a mapping, the kernel maps the 64 KB around every glyph touched
// (the autohinter alone loads a hundred or more glyphs of a CJK face), so
// large such files are read instead. A file under a megabyte costs its
// mapping less than that at worst, and is mapped: reading takes a system
// call for every field FreeType reads outside a frame. CFF outlines and their
// subroutines are used in place, shared by every face of a collection: read,
// each face would copy them, so those files (and anything that is no sfnt)
// stay mapped.
constexpr off_t kSmallestFileRead = off_t{1} << 20;

bool hasTrueTypeOutlines(int fd)
{
    unsigned char header[12];
    if (!readAt(fd, header, sizeof header, 0))
        return false;
    quint32 start = 0;
    if (bigEndian32(header) == 0x74746366u) { // 'ttcf': the first face's table directory
        unsigned char first[4];
        if (!readAt(fd, first, sizeof first, 12))
            return false;
        start = bigEndian32(first);
        if (!readAt(fd, header, sizeof header, start))
            return false;
    }
    const int tables = (header[4] << 8) | header[5];
    if (tables <= 0 || tables > 1024)
        return false;
    std::vector<unsigned char> records(static_cast<size_t>(tables) * 16);
    if (!readAt(fd, records.data(), records.size(), static_cast<off_t>(start) + 12))
        return false;
    bool glyf = false, cff = false;
    for (int i = 0; i < tables; ++i) {
        const quint32 tag = bigEndian32(&records[static_cast<size_t>(i) * 16]);
        glyf = glyf || tag == 0x676C7966u;                     // 'glyf'
        cff = cff || tag == 0x43464620u || tag == 0x43464632u; // 'CFF ', 'CFF2'
    }
    return glyf && !cff;
}

// The shared file for one more face, or null for a file that is not shared
// or cannot be opened (FreeType then opens it as it would).
SharedFile* acquireFile(const char* path)
{
    SharedFiles& files = sharedFiles();
    const std::lock_guard<std::mutex> guard(files.lock);
    const QByteArray key(path);
    if (!files.shared.contains(key))
        return nullptr;
    struct stat now {};
    if (::stat(path, &now) != 0 || !S_ISREG(now.st_mode) || now.st_size <= 0)
        return nullptr;
    SharedFile* file = files.open.value(key, nullptr);
    if (file && file->device == now.st_dev && file->inode == now.st_ino
        && file->size == static_cast<unsigned long>(now.st_size)) {
        ++file->faces;
        return file;
    }
    // A file replaced on disk is opened anew; faces still open on the old
    // one keep it until they close.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    auto* shared = new SharedFile;
    shared->size = static_cast<unsigned long>(opened.st_size);
    // Reading keeps a descriptor open while faces of the file are; past a
    // few hundred (a fast scroll through a large collection, before Qt's font
    // cache lets faces go) files are mapped, as they hold no descriptor.
    if (opened.st_size >= kSmallestFileRead && files.read < kMostFontFilesRead && hasTrueTypeOutlines(fd)) {
        shared->fd = fd;
        ++files.read;
    } else {
        void* base = ::mmap(nullptr, static_cast<size_t>(opened.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (base == MAP_FAILED) {
            delete shared;
            return nullptr;
        }
        shared->base = static_cast<unsigned char*>(base);
    }
    shared->device = opened.st_dev;
    shared->inode = opened.st_ino;
    shared->path = key;
    shared->faces = 1;
    files.open.insert(key, shared);
    return shared;
}

void releaseFile(SharedFile* file)
{
    SharedFiles& files = sharedFiles();
    const std::lock_guard<std::mutex> guard(files.lock);
    if (--file->faces > 0)
        return;
    if (file->base) {
        ::munmap(file->base, file->size);
    } else {
        ::close(file->fd);
        --files.read;
    }
    if (files.open.value(file->path, nullptr) == file)
        files.open.remove(file->path);
    delete file;
}

// FreeType's read callback; a count of 0 is a seek.
unsigned long readSharedFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    const auto* file = static_cast<const SharedFile*>(stream->descriptor.pointer);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = ::pread(file->fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

// A shared file's stream, and the face open on it once it is.
struct SharedStream {
    FT_StreamRec rec{};
    FT_Face face = nullptr;
};

// FreeType closes a stream it was given when the face goes (or when opening
// the face failed); the stream record is ours.
void closeSharedFile(FT_Stream stream)
{
    auto* shared = reinterpret_cast<SharedStream*>(stream);
    if (shared->face) {
        SharedFiles& files = sharedFiles();
        const std::lock_guard<std::mutex> guard(files.lock);
        files.mappedFaces.remove(shared->face);
    }
    releaseFile(static_cast<SharedFile*>(stream->descriptor.pointer));
    delete shared;
}


// A face of a shared file through its one shared stream, any other file
// exactly as FreeType would open it.
FT_Error openFace(FT_Library library, const char* path, FT_Long index, FT_Face* face)
{
    FT_Open_Args args{};
    // FreeType refuses these before it takes the stream, which would then
    // never be closed.
    SharedFile* file = library && face ? acquireFile(path) : nullptr;
    if (!file) {
        args.flags = FT_OPEN_PATHNAME;
        args.pathname = const_cast<char*>(path);
        return FT_Open_Face(library, &args, index, face);
    }
    auto* shared = new SharedStream;
    FT_Stream stream = &shared->rec;
    stream->base = file->base;
    stream->size = file->size;
    if (!file->base)
        stream->read = readSharedFile;
    stream->descriptor.pointer = file;
    stream->close = closeSharedFile;
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    const FT_Error error = FT_Open_Face(library, &args, index, face);
    if (error == FT_Err_Ok && file->base) {
        SharedFiles& files = sharedFiles();
        const std::lock_guard<std::mutex> guard(files.lock);
        shared->face = *face;
        files.mappedFaces.insert(*face, MappedFace{file, static_cast<int>(index & 0xFFFF)});
    }
    return error;
}

// The HarfBuzz face of a face open on a mapped file, reading its tables in
// the mapping, which it holds open while it lives; null for any other. Qt's
// face data starts with the FreeType face its tables come from, and goes
// when the HarfBuzz face does.
hb_face_t* faceOfMappedFile(void* qtFaceData, hb_destroy_func_t destroy)
{
    if (!qtFaceData)
        return nullptr;
    const void* freeTypeFace = nullptr;
    std::memcpy(&freeTypeFace, qtFaceData, sizeof freeTypeFace);
    MappedFace mapped;
    {
        SharedFiles& files = sharedFiles();
        const std::lock_guard<std::mutex> guard(files.lock);
        const auto it = files.mappedFaces.constFind(freeTypeFace);
        if (it == files.mappedFaces.constEnd() || it->file->size > UINT_MAX)
            return nullptr;
        mapped = *it;
        ++mapped.file->faces;
    }
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(mapped.file->base),
                                     static_cast<unsigned>(mapped.file->size), HB_MEMORY_MODE_READONLY, mapped.file,
                                     [](void* file) { releaseFile(static_cast<SharedFile*>(file)); });
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(mapped.index));
    hb_blob_destroy(blob);
    static hb_user_data_key_t qtData;
    if (hb_face_is_immutable(face) || !hb_face_set_user_data(face, &qtData, qtFaceData, destroy, true)) {
        hb_face_destroy(face);
        return nullptr;
    }
    return face;
}

// ------------------------------------------------------ faces opened ahead

// A FreeType library may open faces on one thread at a time, and Qt's
// belongs to the thread that draws. A face opened ahead therefore gets a
// library of its own, used by the opening thread until the face is handed
// over and by whoever holds the face after: never by two threads at once.
// It has the settings of Qt's library, which the engine's glyphs are loaded
// and drawn with, and goes when its face is closed.

// A module property of Qt's library, copied to each library of its own.
struct LibraryProperty {
    const char* module;
    const char* name;
    std::array<unsigned char, 64> value{};
};

std::vector<LibraryProperty> propertiesOf(FT_Library library)
{
    // Whatever decides how faces are hinted, darkened and drawn; a property
    // a module lacks in this FreeType is left as it is.
    static const std::pair<const char*, const char*> names[] = {
        {"cff", "no-stem-darkening"},        {"cff", "hinting-engine"},
        {"cff", "darkening-parameters"},     {"type1", "no-stem-darkening"},
        {"type1", "hinting-engine"},         {"type1", "darkening-parameters"},
        {"t1cid", "no-stem-darkening"},      {"t1cid", "hinting-engine"},
        {"t1cid", "darkening-parameters"},   {"truetype", "interpreter-version"},
        {"autofitter", "no-stem-darkening"}, {"autofitter", "darkening-parameters"},
        {"autofitter", "default-script"},    {"autofitter", "fallback-script"},
    };
    std::vector<LibraryProperty> properties;
    for (const auto& [module, name] : names) {
        LibraryProperty p{module, name};
        if (library && FT_Property_Get(library, module, name, p.value.data()) == FT_Err_Ok)
            properties.push_back(p);
    }
    return properties;
}

enum class AheadState { Waiting, Opening, Ready, Failed, Taken };

struct AheadFace {
    FaceOfFile key;
    AheadState state = AheadState::Waiting;
    FT_Face face = nullptr;
};

struct Ahead {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<AheadFace> faces; // the living object's, empty without one
    std::vector<LibraryProperty> properties;
    bool ending = false;
    OpenFrom from = OpenFrom::Last;
    std::thread opener;
    std::thread::id owner; // the thread the faces are for
    std::vector<FT_Library> closed; // libraries whose face has gone
    bool enabled = true;
    FacesOpenedAhead::Counts counts;
};

// Never destroyed, as the shared files: Qt closes faces when it likes.
Ahead& ahead()
{
    static Ahead* state = new Ahead;
    return *state;
}

// The face's finalizer, inside FreeType's closing of it on the owner's
// thread: its library goes when that thread next opens faces ahead, once
// nothing of FreeType runs on it.
void libraryOfClosedFace(void* object)
{
    auto* face = static_cast<FT_Face>(object);
    Ahead& a = ahead();
    const std::lock_guard<std::mutex> guard(a.lock);
    a.closed.push_back(static_cast<FT_Library>(face->generic.data));
}

void dropClosedLibraries()
{
    std::vector<FT_Library> closed;
    {
        Ahead& a = ahead();
        const std::lock_guard<std::mutex> guard(a.lock);
        closed.swap(a.closed);
    }
    for (FT_Library library : closed)
        FT_Done_FreeType(library);
}

FT_Face openInLibraryOfItsOwn(const FaceOfFile& key, const std::vector<LibraryProperty>& properties)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != FT_Err_Ok)
        return nullptr;
    for (const LibraryProperty& p : properties)
        FT_Property_Set(library, p.module, p.name, p.value.data());
    FT_Face face = nullptr;
    if (openFace(library, key.path.constData(), key.index, &face) != FT_Err_Ok || !face) {
        FT_Done_FreeType(library);
        return nullptr;
    }
    face->generic.data = library;
    face->generic.finalizer = libraryOfClosedFace;
    return face;
}

// The opening thread: the last (or first) face nobody has asked for yet,
// until there is none or the owner ends.
void openFacesInTurn()
{
    Ahead& a = ahead();
    std::unique_lock<std::mutex> lock(a.lock);
    const auto waiting = [](const AheadFace& f) { return f.state == AheadState::Waiting; };
    while (!a.ending) {
        AheadFace* next = nullptr;
        if (a.from == OpenFrom::Last) {
            const auto found = std::find_if(a.faces.rbegin(), a.faces.rend(), waiting);
            next = found == a.faces.rend() ? nullptr : &*found;
        } else {
            const auto found = std::find_if(a.faces.begin(), a.faces.end(), waiting);
            next = found == a.faces.end() ? nullptr : &*found;
        }
        if (!next)
            break;
        next->state = AheadState::Opening;
        const FaceOfFile key = next->key;
        lock.unlock();
        FT_Face face = openInLibraryOfItsOwn(key, a.properties);
        lock.lock();
        next->face = face;
        next->state = face ? AheadState::Ready : AheadState::Failed;
        a.changed.notify_all();
    }
}

// A face of the living object for a request: ready, or being opened and
// waited for. Null when the caller opens it itself: the opening thread has
// not reached it (and now never will), or it failed there.
FT_Face takeFaceOpenedAhead(const char* path, FT_Long index)
{
    Ahead& a = ahead();
    std::unique_lock<std::mutex> lock(a.lock);
    // Only the owner's requests: its faces, and their libraries, are then
    // closed on one thread, one after another.
    if (a.faces.empty() || std::this_thread::get_id() != a.owner)
        return nullptr;
    auto it = std::find_if(a.faces.begin(), a.faces.end(), [&](const AheadFace& f) {
        return f.key.index == index && f.key.path == path;
    });
    if (it != a.faces.end()) {
        a.changed.wait(lock, [&] { return it->state != AheadState::Opening; });
        if (it->state == AheadState::Ready) {
            it->state = AheadState::Taken;
            ++a.counts.handedOver;
            return std::exchange(it->face, nullptr);
        }
        it->state = AheadState::Taken;
    }
    ++a.counts.openedElsewhere;
    return nullptr;
}

} // namespace

void shareFontFile(const QByteArray& path)
{
    SharedFiles& files = sharedFiles();
    const std::lock_guard<std::mutex> guard(files.lock);
    files.shared.insert(path);
}

SharedFontFile sharedFontFile(const QByteArray& path)
{
    SharedFiles& files = sharedFiles();
    const std::lock_guard<std::mutex> guard(files.lock);
    const SharedFile* file = files.open.value(path, nullptr);
    if (!file)
        return {};
    return {file->faces, file->base != nullptr, file->base, file->size};
}

FacesOpenedAhead::FacesOpenedAhead(std::vector<FaceOfFile> faces, OpenFrom from)
{
    Ahead& a = ahead();
    dropClosedLibraries();
    {
        const std::lock_guard<std::mutex> guard(a.lock);
        // One at a time: the window's thread is the only caller.
        if (!a.enabled || !a.faces.empty() || a.opener.joinable())
            return;
    }
    std::vector<AheadFace> wanted;
    for (FaceOfFile& key : faces) {
        if (key.path.isEmpty())
            continue;
        if (std::none_of(wanted.begin(), wanted.end(), [&](const AheadFace& f) { return f.key == key; }))
            wanted.push_back(AheadFace{std::move(key)});
    }
    // The caller opens the first itself at once: a second face at least
    // for the thread to open.
    if (wanted.size() < 2)
        return;
    std::vector<LibraryProperty> properties = propertiesOf(qt_getFreetype());
    const std::lock_guard<std::mutex> guard(a.lock);
    a.faces = std::move(wanted);
    a.properties = std::move(properties);
    a.ending = false;
    a.from = from;
    a.counts = {};
    a.owner = std::this_thread::get_id();
    a.opener = std::thread(openFacesInTurn);
    active_ = true;
}

FacesOpenedAhead::FacesOpenedAhead(FacesOpenedAhead&& other) noexcept
    : active_(std::exchange(other.active_, false))
{
}

FacesOpenedAhead::~FacesOpenedAhead()
{
    if (!active_)
        return;
    Ahead& a = ahead();
    {
        const std::lock_guard<std::mutex> guard(a.lock);
        a.ending = true;
    }
    // At most the face being opened now is waited for.
    if (a.opener.joinable())
        a.opener.join();
    std::vector<AheadFace> left;
    {
        const std::lock_guard<std::mutex> guard(a.lock);
        left.swap(a.faces);
        a.ending = false;
    }
    for (const AheadFace& f : left)
        if (f.face)
            FT_Done_Face(f.face);
    dropClosedLibraries();
}

void FacesOpenedAhead::setEnabled(bool enabled)
{
    Ahead& a = ahead();
    const std::lock_guard<std::mutex> guard(a.lock);
    a.enabled = enabled;
}

void FacesOpenedAhead::finishOpening()
{
    Ahead& a = ahead();
    if (active_ && a.opener.joinable())
        a.opener.join();
}

FacesOpenedAhead::Counts FacesOpenedAhead::counts()
{
    Ahead& a = ahead();
    const std::lock_guard<std::mutex> guard(a.lock);
    return a.counts;
}

} // namespace typoran

// Qt's FreeType engine opens every face by its file name. This definition
// takes the place of FreeType's own for the whole program: a face opened
// ahead is handed over, a shared file is opened through its one shared
// stream, any other file exactly as FreeType would.
extern "C" FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face)
{
    if (!path)
        return FT_Err_Invalid_Argument;
    if (library && face) {
        if (FT_Face ready = typoran::takeFaceOpenedAhead(path, index)) {
            *face = ready;
            return FT_Err_Ok;
        }
    }
    return typoran::openFace(library, path, index, face);
}

// Qt gives HarfBuzz a face's tables through a callback that copies each one
// out of FreeType. For a face of a mapped shared file this definition,
// which takes the place of HarfBuzz's own for the whole program, gives it
// the mapping instead; any other face goes to HarfBuzz's own.
extern "C" hb_face_t* hb_face_create_for_tables(hb_reference_table_func_t referenceTable, void* userData,
                                                hb_destroy_func_t destroy)
{
    using Create = hb_face_t* (*)(hb_reference_table_func_t, void*, hb_destroy_func_t);
    static const auto harfBuzzOwn = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "hb_face_create_for_tables"));
    if (hb_face_t* face = typoran::faceOfMappedFile(userData, destroy))
        return face;
    if (!harfBuzzOwn) {
        if (destroy)
            destroy(userData);
        return hb_face_get_empty();
    }
    return harfBuzzOwn(referenceTable, userData, destroy);
}
