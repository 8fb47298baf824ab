#pragma once
// The installed font families as fontconfig reports them, and the table of
// live fonts that the list's row cache creates and deletes by id.

#include "platform/FontFiles.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <vector>

namespace typoran {

// One face file of a family as fontconfig found it.
struct FontFileInfo {
    QString path;
    int index = 0;      // face within the file (fontconfig's index, named instances above 0xFFFF)
    QString format;     // "TrueType", "OpenType/CFF", "Type 1", "bitmap (PCF)", ...
    bool collection = false; // one face of a collection file (.ttc, .otc)
};

struct FontFamilyInfo {
    QString faceName;      // Japanese name where the family has one, else its first name
    QString primaryFamily; // the name fonts are created by
    int charSet = 0;       // 128 Japanese, 0 Western, 2 symbol, ...
    QString defaultName;   // the family's English name, else its first name
    std::vector<FontFileInfo> files; // its styles, one face each (familyInfo only)
};

// Adds the fonts of a folder and its subfolders to fontconfig's fonts for
// this process only (application fonts), so that the next enumeration
// lists and classifies them like installed ones. False when fontconfig
// could not read the folder.
bool addApplicationFontFolder(const QString& folder);

// Starts fontconfig's loading of the installed fonts on a thread of its own,
// so that it runs beside the application's own start; the first FontSystem
// waits for it.
void startLoadingFonts();

// Reads every family that fontconfig lists (FC_FAMILY, FC_FAMILYLANG,
// FC_LANG, FC_FILE), one entry per family, unsorted. Faces whose name begins
// with "@" or "\" are still reported; the catalogue skips them.
class FontSystem {
public:
    // For tests: the first reading of every font system made from now on
    // is shared between two threads at this font (0: only a large
    // collection's, at its middle).
    static void splitFirstReadingAt(size_t font);

    // The fonts Qt is given: the interface font, the caption family and
    // the fonts they fall back to for characters they lack (finding them
    // costs a sort of every installed font); or none at all, for a run that
    // draws nothing a person sees (the command line's HTML pages), where Qt
    // measures the hidden window's text with empty boxes.
    enum class QtFonts { Interface, None };
    explicit FontSystem(QtFonts qtFonts = QtFonts::Interface);
    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // Every family's names and character set. Its files are left out:
    // familyInfo makes them when asked, which for every family of a large
    // collection would lengthen the start-up for nothing the list shows.
    std::vector<FontFamilyInfo> enumerateFamilies();

    // What the last enumeration found of the family a face name reaches:
    // its English name and its files; empty for a name it did not find.
    FontFamilyInfo familyInfo(const QString& faceName) const;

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
    //
    // An installed face is drawn from its own files, as enumeration found
    // them: they are handed to Qt under a name private to this family, so
    // that neither Qt's family matching (which ignores letter case, and
    // walks every installed family) nor fontconfig is asked for the face.
    QFont makeFont(const QString& faceName, bool bold, bool italic, bool underline,
                   bool strikeOut, bool noMerging) const;

    // The faces of fonts about to be made by makeFont, one after another,
    // opened meanwhile on a thread of their own, for as long as the object
    // returned lives. Only the face itself: the interface's fonts are open.
    FacesOpenedAhead openFacesAhead(const QStringList& faceNames, bool bold, bool italic,
                                    OpenFrom from = OpenFrom::Last) const;

    // The primary family whose files a font made by makeFont draws with;
    // for any other font, the family Qt draws it with.
    QString drawnFamily(const QFont& font) const;

private:
    struct FaceFile {
        QByteArray file;
        int index = 0;
        int weight = 400; // OpenType scale, as QFont::Weight
        int slant = 0;    // fontconfig slant
        int width = 100;  // fontconfig width, as QFont::Stretch
        bool fixedPitch = false;
        bool scalable = true;
        int pixelSize = 0; // of a bitmap face
        QByteArray format; // fontconfig's FC_FONTFORMAT
    };
    struct Family {
        QString primary;
        std::vector<FaceFile> files;
        QString defaultName;
    };
    static std::vector<FontFileInfo> fileInfos(const std::vector<FaceFile>& files);
    // The file Qt draws a family's font of this weight and style from.
    static const FaceFile* drawnFile(const std::vector<FaceFile>& files, bool bold, bool italic);

    // A reading of fontconfig's fonts (Fonts.cpp); the first one starts with
    // the font system and runs beside the window's construction.
    struct Faces;
    struct Scanned;
    struct Prefetch;
    static Scanned scan(const Faces& faces, size_t begin, size_t end);
    static Scanned merged(Scanned first, Scanned second);
    static Scanned finished(Scanned scanned);
    std::unique_ptr<Prefetch> prefetch_;

    // Resolved on first use, also from makeFont for an unknown face.
    QString resolvedCaptionFamily() const;
    int familyIndexOf(const QString& name) const;
    // The private name of a family's files, registered with Qt on first use.
    QString privateFamily(int family) const;

    std::vector<Family> families_;
    mutable QHash<QString, int> familyByName_;
    mutable std::future<QHash<QString, int>> pendingNames_; // taken by the first look-up
    mutable std::vector<QString> privateNames_;
    mutable QHash<QString, int> familyByPrivateName_;
    mutable long long privateGeneration_ = -1;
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
