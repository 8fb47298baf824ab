#pragma once
// Font files that FreeType opens once for all their faces.
//
// FreeType maps the whole file again for every face it opens, and every
// mapping is charged for the pages it touches: the ten faces of a CJK
// collection, which share one set of outlines, would hold the same pages ten
// times. A file handed over here is opened once while any face of it is
// open, and every face of it reads through that one opening: a mapping, or
// for large files of TrueType outlines plain reads of the bytes each glyph
// needs.

#include <QByteArray>

#include <vector>

namespace typoran {

// A face of a mapped file also reaches HarfBuzz, which shapes its text, as
// that mapping: Qt would copy every layout table of every face it shapes
// with, the large ones of a CJK face included.

// TrueType files read at once at most; more are mapped.
constexpr int kMostFontFilesRead = 256;

// Faces of this file opened from now on share one opening of it.
void shareFontFile(const QByteArray& path);

// How a shared file is open now: the faces open on it (0: not open; a face
// HarfBuzz reads counts as one more), and whether it is mapped or read, and
// where. For tests.
struct SharedFontFile {
    int faces = 0;
    bool mapped = false;
    const unsigned char* base = nullptr;
    unsigned long size = 0;
};
SharedFontFile sharedFontFile(const QByteArray& path);

// A face of a font file.
struct FaceOfFile {
    QByteArray path;
    int index = 0;
    bool operator==(const FaceOfFile&) const = default;
};

// Faces about to be opened one after another (the rows of a page, each in a
// face of its own), opened meanwhile on a thread of their own: the caller's
// own requests start from the first, and take each face that is ready when
// they reach it. Opening a large face is most of what a new row costs. While
// this object lives, FreeType's face opening hands over those faces; what
// nobody asked for is closed when it goes.
//
// Faces wanted at once are opened from the last, to meet the caller's
// requests halfway; faces wanted a while later, from the first, as the
// caller will ask for them.
enum class OpenFrom { Last, First };

class FacesOpenedAhead {
public:
    explicit FacesOpenedAhead(std::vector<FaceOfFile> faces, OpenFrom from = OpenFrom::Last);
    ~FacesOpenedAhead();
    FacesOpenedAhead(FacesOpenedAhead&& other) noexcept;
    FacesOpenedAhead(const FacesOpenedAhead&) = delete;
    FacesOpenedAhead& operator=(const FacesOpenedAhead&) = delete;
    FacesOpenedAhead& operator=(FacesOpenedAhead&&) = delete;

    // For tests: whether faces are opened ahead at all (they are unless
    // told otherwise); waiting until the thread has opened every face; what
    // the last object's life saw of FreeType's face opening.
    static void setEnabled(bool enabled);
    void finishOpening();
    struct Counts {
        int handedOver = 0;     // faces opened ahead and asked for
        int openedElsewhere = 0; // faces asked for and opened by the caller
    };
    static Counts counts();

private:
    bool active_ = false;
};

} // namespace typoran
