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

namespace typoran {

// TrueType files read at once at most; more are mapped.
constexpr int kMostFontFilesRead = 256;

// Faces of this file opened from now on share one opening of it.
void shareFontFile(const QByteArray& path);

// How a shared file is open now: the faces open on it (0: not open) and
// whether it is mapped or read. For tests.
struct SharedFontFile {
    int faces = 0;
    bool mapped = false;
};
SharedFontFile sharedFontFile(const QByteArray& path);

} // namespace typoran
