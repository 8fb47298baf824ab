#pragma once
// The installed font families as fontconfig reports them, and the table of
// live fonts that the list's row cache creates and deletes by id.

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace typoran {

struct FontFamilyInfo {
    QString faceName;      // Japanese name where the family has one, else its first name
    QString primaryFamily; // the name fonts are created by
    int charSet = 0;       // 128 Japanese, 0 Western, 2 symbol, ...
};

// Reads every family that fontconfig lists (FC_FAMILY, FC_FAMILYLANG,
// FC_LANG, FC_FILE), one entry per family, unsorted. Faces whose name begins
// with "@" or "\" are still reported; the catalogue skips them.
class FontSystem {
public:
    FontSystem();
    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    std::vector<FontFamilyInfo> enumerateFamilies();

    // The family to create a font of the given face with; the face itself
    // when it is not known. Never asks Qt about an uninstalled name.
    QString primaryFamilyOf(const QString& faceName) const;
    bool isInstalled(const QString& faceName) const;

    // "ＭＳ Ｐゴシック" resolved once through fontconfig's own matching
    // (family "ＭＳ Ｐゴシック", language ja) to an installed family.
    QString captionFamily();

    // A QFont for a face as the outputs draw it: pixel or point size set by
    // the caller. noMerging switches Qt's font fallback off, so that a face
    // without a glyph shows its own missing-glyph box. A face that is not
    // installed is drawn in the caption family.
    QFont makeFont(const QString& faceName, bool bold, bool italic, bool underline,
                   bool strikeOut, bool noMerging) const;

private:
    // Resolved on first use, also from makeFont for an unknown face.
    QString resolvedCaptionFamily() const;

    QHash<QString, QString> primaryByFace_;
    mutable QString captionFamily_;
    mutable bool captionResolved_ = false;
};

// Character set of a family from the languages fontconfig reports for it.
int charSetFromLanguages(const QStringList& languages);

// Font handles as small integer ids, so that the row cache's ownership can be
// checked: every create is matched by one delete.
class FontTable {
public:
    using Id = int; // 0 means no font
    Id create(const QFont& font);
    void destroy(Id id);
    const QFont* get(Id id) const;
    int liveCount() const { return static_cast<int>(fonts_.size()); }
    long long createdTotal() const { return created_; }

private:
    QHash<Id, QFont> fonts_;
    Id next_ = 1;
    long long created_ = 0;
};

} // namespace typoran
