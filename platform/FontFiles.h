#pragma once
// Font files that FreeType maps once for all their faces.
//
// FreeType maps the whole file again for every face it opens, and every
// mapping is charged for the pages it touches: the ten faces of a CJK
// collection, which share one set of outlines, would hold the same pages ten
// times. A file handed over here is mapped once while any face of it is open,
// and every face of it reads that one mapping.

#include <QByteArray>

namespace typoran {

// Faces of this file opened from now on share one mapping of it.
void shareFontFile(const QByteArray& path);

// The faces open now on the mapping of a shared file; 0 when it is not
// mapped. For tests.
int facesOnSharedFile(const QByteArray& path);

} // namespace typoran
