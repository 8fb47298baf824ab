#include "platform/Fonts.h"

#include "platform/FontFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QSet>
#include <QtGui/private/qfontdatabase_p.h>
#include <QtGui/private/qfreetypefontdatabase_p.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <qpa/qplatformfontdatabase.h>

#include <algorithm>
#include <iterator>
#include <array>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace typoran {

namespace {

// Language → character set, in the order the first match wins. A family that
// can show Japanese is Japanese even when it also covers English.
struct LangRule {
    const char* lang;
    int charSet;
};
constexpr std::array<LangRule, 14> kLangRules{{
    {"ja", 128},
    {"ko", 129},
    {"zh-tw", 136},
    {"zh-hk", 136},
    {"zh-cn", 134},
    {"en", 0},
    {"el", 161},
    {"he", 177},
    {"ar", 178},
    {"fa", 178},
    {"ur", 178},
    {"ru", 204},
    {"th", 222},
    {"vi", 163},
}};
constexpr int kSymbolCharSet = 2;
constexpr int kOtherCharSet = 1;

// Bit i set: the family covers kLangRules[i].lang.
using RuleMask = unsigned;
static_assert(kLangRules.size() <= sizeof(RuleMask) * 8);

int charSetFromMask(RuleMask mask, bool anyLanguage)
{
    for (size_t i = 0; i < kLangRules.size(); ++i) {
        if (mask & (RuleMask{1} << i))
            return kLangRules[i].charSet;
    }
    return anyLanguage ? kOtherCharSet : kSymbolCharSet;
}

struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FcFontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct FcLangSetDeleter {
    void operator()(FcLangSet* s) const { FcLangSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, FcObjectSetDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;
using LangSetPtr = std::unique_ptr<FcLangSet, FcLangSetDeleter>;

// FreeType, opened only when a file has to be looked into.
class FreeTypeLibrary {
public:
    ~FreeTypeLibrary()
    {
        if (lib_)
            FT_Done_FreeType(lib_);
    }
    FT_Library get()
    {
        if (!lib_ && FT_Init_FreeType(&lib_) != 0)
            lib_ = nullptr;
        return lib_;
    }

private:
    FT_Library lib_ = nullptr;
};

// A PostScript font with its own built-in encoding instead of the standard
// one: the PostScript form of a symbol font (fontconfig flags only the
// TrueType symbol map).
bool hasFontSpecificEncoding(FreeTypeLibrary& freeType, const FcChar8* file, int index)
{
    // Most Type 1 files say in their clear-text header that they use the
    // standard encoding; only the others are opened, which takes far longer.
    QFile head(QString::fromUtf8(reinterpret_cast<const char*>(file)));
    if (head.open(QIODevice::ReadOnly) && head.read(16384).contains("/Encoding StandardEncoding"))
        return false;
    FT_Library lib = freeType.get();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &face) != 0)
        return false;
    bool found = false;
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_Encoding e = face->charmaps[i]->encoding;
        if (e == FT_ENCODING_ADOBE_CUSTOM || e == FT_ENCODING_MS_SYMBOL)
            found = true;
    }
    FT_Done_Face(face);
    return found;
}

QString fcString(const FcChar8* s)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(s));
}

// Qt's font database and every font engine it makes ask fontconfig's
// current configuration: each lookup of a family name walks every family Qt
// was given, each new engine is matched against every font. So Qt is given a
// configuration with only the families the interface draws with and falls
// back to (the same rules and folders, the other fonts refused), while the
// catalogue lists and matches from the configuration with every font and
// hands its faces to Qt by file.
struct Configurations {
    FcConfig* all = nullptr;       // every installed font
    FcConfig* interface = nullptr; // Qt's, current from the first FontSystem on
};

bool qtGivenItsFonts = false;

Configurations& configurations()
{
    static Configurations c;
    return c;
}

// As the application goes: Qt's font database drops the current
// configuration when it goes, and the references held here go with it, so
// that what fontconfig made for the two is freed before the program ends.
void releaseConfigurations()
{
    Configurations& c = configurations();
    if (c.interface)
        FcConfigDestroy(c.interface);
    if (c.all)
        FcConfigDestroy(c.all);
    c = {};
}

// The configuration with every font, unless another one was made current
// since Qt was given its own.
FcConfig* catalogueConfig()
{
    const Configurations& c = configurations();
    FcConfig* current = FcConfigGetCurrent();
    return c.interface && current == c.interface ? c.all : current;
}

// The fonts the catalogue knows: those of its configuration, and fonts added
// to Qt's while the program runs (Qt's application fonts, a test's faces).
std::vector<FcFontSet*> catalogueSets(FcConfig* config)
{
    std::vector<FcFontSet*> sets;
    for (const FcSetName name : {FcSetSystem, FcSetApplication}) {
        if (FcFontSet* s = FcConfigGetFonts(config, name))
            sets.push_back(s);
    }
    const Configurations& c = configurations();
    if (c.interface && config == c.all) {
        if (FcFontSet* s = FcConfigGetFonts(c.interface, FcSetApplication))
            sets.push_back(s);
    }
    return sets;
}

FcFontSet* listCatalogueFonts(FcPattern* pattern, FcObjectSet* objects)
{
    FcConfig* config = catalogueConfig();
    std::vector<FcFontSet*> sets = catalogueSets(config);
    return FcFontSetList(config, sets.data(), static_cast<int>(sets.size()), pattern, objects);
}

// The families of the fonts fontconfig sorts first for a request, each of
// them adding characters the ones before lack: the fonts Qt falls back to.
void addFallbackFamilies(FcConfig* config, const QByteArray& family, const char* lang, QSet<QByteArray>& families)
{
    PatternPtr request(FcPatternCreate());
    if (!family.isEmpty())
        FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    if (lang)
        FcPatternAddString(request.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcConfigSubstitute(config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    FontSetPtr sorted(FcFontSort(config, request.get(), FcTrue, nullptr, &result));
    for (int f = 0; sorted && f < sorted->nfont; ++f) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(sorted->fonts[f], FC_FAMILY, 0, &name) == FcResultMatch)
            families.insert(QByteArray(reinterpret_cast<const char*>(name)));
    }
}

// The family fontconfig matches first for a request.
void addMatchedFamily(FcConfig* config, const QByteArray& family, const char* lang, QSet<QByteArray>& families)
{
    PatternPtr request(FcPatternCreate());
    FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(request.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcConfigSubstitute(config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, request.get(), &result));
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch)
        families.insert(QByteArray(reinterpret_cast<const char*>(name)));
}

// A name fontconfig's XML can carry: no control character but tab, line
// feed and carriage return, valid UTF-8.
bool fitsConfigText(const QByteArray& name)
{
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return QString::fromUtf8(name).toUtf8() == name;
}

// The GUI application object, or null: a program without a GUI (the
// command line's list) has a plain core application, which qGuiApp would
// cast to the wrong type.
QGuiApplication* guiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// Once, with the application object in place: Qt's database is filled from
// the current configuration on first use, so it gets the small one.
// Qt is given its fonts once, by the first font system, and only if its
// database is still empty: filled already (fonts were used before the
// first FontSystem), it keeps every font, as reading it again would drop
// the application fonts it was given.
bool qtWantsItsFonts()
{
    if (qtGivenItsFonts || !guiApplication())
        return false;
    QFontDatabasePrivate* qtFonts = QFontDatabasePrivate::instance();
    return !(qtFonts && qtFonts->populated);
}

// The rules and folders of the configuration a program reads by default,
// parsed for Qt's configuration on a thread of their own while fontconfig
// loads the configuration with every font from the same files.
std::future<FcConfig*> parseInterfaceRules()
{
    return std::async(std::launch::async, [] {
        FcConfig* config = FcConfigCreate();
        if (config && !FcConfigParseAndLoad(config, nullptr, FcFalse)) {
            FcConfigDestroy(config);
            config = nullptr;
        }
        return config;
    });
}

QByteArray firstConfigFile(FcConfig* config)
{
    FcStrList* files = FcConfigGetConfigFiles(config);
    const FcChar8* first = files ? FcStrListNext(files) : nullptr;
    const QByteArray name = first ? QByteArray(reinterpret_cast<const char*>(first)) : QByteArray();
    if (files)
        FcStrListDone(files);
    return name;
}

void giveQtTheInterfaceFonts(FontSystem::QtFonts qtFonts, std::future<FcConfig*> rules)
{
    FcConfig* parsed = rules.valid() ? rules.get() : nullptr;
    if (!qtWantsItsFonts()) {
        if (parsed)
            FcConfigDestroy(parsed);
        return;
    }
    qtGivenItsFonts = true;
    FcConfig* all = FcConfigReference(nullptr);
    if (!all) {
        if (parsed)
            FcConfigDestroy(parsed);
        return;
    }
    // The same rules and folders as the configuration with every font.
    const QByteArray mainFileName = firstConfigFile(all);
    if (parsed && (mainFileName.isEmpty() || firstConfigFile(parsed) != mainFileName)) {
        FcConfigDestroy(parsed);
        parsed = nullptr;
    }
    if (mainFileName.isEmpty()) {
        FcConfigDestroy(all);
        return;
    }

    FcConfig* interface = nullptr;
    bool made = false;
    if (qtFonts == FontSystem::QtFonts::None) {
        // No rules, no folders, no fonts: even matching the interface's one
        // family would cost a pass over every installed font.
        interface = FcConfigCreate();
        made = interface != nullptr;
    } else {
        QSet<QByteArray> families;
        QStringList requests = QGuiApplication::font().families();
        if (requests.isEmpty())
            requests.append(QGuiApplication::font().family());
        for (const QString& family : requests) {
            addFallbackFamilies(all, family.toUtf8(), nullptr, families);
            addFallbackFamilies(all, family.toUtf8(), "ja", families);
        }
        // The caption family, which print names to Qt.
        // Its fallbacks are those of the interface font in Japanese, which
        // fontconfig has just sorted.
        addMatchedFamily(all, QByteArray("ＭＳ Ｐゴシック"), "ja", families);

        QByteArray xml = "<?xml version=\"1.0\"?>\n<fontconfig><selectfont><acceptfont>";
        for (const QByteArray& family : std::as_const(families)) {
            if (!fitsConfigText(family))
                continue;
            xml += "<pattern><patelt name=\"family\"><string>" + QString::fromUtf8(family).toHtmlEscaped().toUtf8()
                + "</string></patelt></pattern>";
        }
        xml += "</acceptfont><rejectfont><pattern/></rejectfont></selectfont></fontconfig>\n";

        // The rules parsed beside the loading, else parsed now.
        const bool rulesParsed = parsed != nullptr;
        interface = rulesParsed ? std::exchange(parsed, nullptr) : FcConfigCreate();
        made = interface
            && (rulesParsed
                || FcConfigParseAndLoad(interface, reinterpret_cast<const FcChar8*>(mainFileName.constData()),
                                        FcFalse));
        if (made)
            made = FcConfigParseAndLoadFromMemory(interface, reinterpret_cast<const FcChar8*>(xml.constData()),
                                                  FcFalse);
    }
    if (parsed)
        FcConfigDestroy(parsed);
    if (made && FcConfigBuildFonts(interface) && FcConfigSetCurrent(interface)) {
        // The interface's own faces are opened as the list's are: one
        // opening of each file, large TrueType outlines read as needed.
        if (FcFontSet* set = FcConfigGetFonts(interface, FcSetSystem)) {
            for (int f = 0; f < set->nfont; ++f) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(set->fonts[f], FC_FILE, 0, &file) == FcResultMatch)
                    shareFontFile(QByteArray(reinterpret_cast<const char*>(file)));
            }
        }
        configurations().all = all;
        configurations().interface = interface;
        qAddPostRoutine(releaseConfigurations);
        return;
    }
    // Qt keeps every font: slower with a large collection, nothing else changes.
    if (interface)
        FcConfigDestroy(interface);
    FcConfigDestroy(all);
}

bool isJapaneseTag(const FcChar8* lang)
{
    // fontconfig writes "ja"; a territory form ("ja-jp") means the same name.
    const char* tag = reinterpret_cast<const char*>(lang);
    return qstrnicmp(tag, "ja", 2) == 0 && (tag[2] == '\0' || tag[2] == '-');
}

// The first family name of the file that a fontconfig match chose: a match
// puts the name of the requested language first, but fonts are created by
// the family's primary name.
QString primaryNameOfFile(const FcChar8* file, int index)
{
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FILE, file);
    FcPatternAddInteger(pattern.get(), FC_INDEX, index);
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    FontSetPtr set(listCatalogueFonts(pattern.get(), objects.get()));
    FcChar8* family = nullptr;
    if (set && set->nfont > 0
        && FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &family) == FcResultMatch)
        return fcString(family);
    return {};
}

// A TrueType or OpenType file with the Microsoft symbol map (fontconfig's
// symbol flag), or a Type 1 file with a font-specific encoding.
bool isSymbolEncoded(FcPattern* font, FreeTypeLibrary& freeType)
{
    FcBool symbol = FcFalse;
    if (FcPatternGetBool(font, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol)
        return true;
    FcChar8* format = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch
        || qstrcmp(reinterpret_cast<const char*>(format), "Type 1") != 0
        || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
        return false;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return hasFontSpecificEncoding(freeType, file, index);
}

// Qt forgets every family it was given when its font database is rebuilt;
// the private families are then handed over again on next use.
long long fontDatabaseGeneration()
{
    static long long generation = 0;
    static bool watching = false;
    if (QGuiApplication* app = guiApplication(); !watching && app) {
        watching = true;
        QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { ++generation; });
    }
    return generation;
}

// The private character makes the name one that no installed family can
// have. Qt compares a requested name with every family it holds, letter by
// letter: the number comes first, lowest digit first, so that two private
// names mostly differ at their first letter.
QString privateName(long long number)
{
    QString digits = QString::number(number);
    std::reverse(digits.begin(), digits.end());
    // Qt compares the letters of names of the same length only: lengths
    // spread over sixteen values spare most comparisons.
    return digits + QStringLiteral(" \uF8FF typoran face")
        + QString(static_cast<qsizetype>(number % 16), QChar(0xF8FF));
}

int intOf(FcPattern* font, const char* object, int fallback)
{
    int value = fallback;
    FcPatternGetInteger(font, object, 0, &value);
    return value;
}

// The language fontconfig names families in first when it lists fonts: the
// user's, from the environment.
QByteArray defaultLanguage()
{
    QByteArray first("en");
    if (FcStrSet* langs = FcGetDefaultLangs()) {
        if (FcStrList* list = FcStrListCreate(langs)) {
            if (const FcChar8* lang = FcStrListNext(list))
                first = QByteArray(reinterpret_cast<const char*>(lang));
            FcStrListDone(list);
        }
        FcStrSetDestroy(langs);
    }
    return first;
}

// Two language tags compared as fontconfig compares them: letter case
// ignored, "ja" and "ja-jp" the same language in another territory; a tag
// of an undetermined language ("und-...") matches only the same tag.
FcLangResult compareLanguages(const char* a, const char* b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto ends = [](char c) { return c == '-' || c == '\0'; };
    const bool undetermined = qstrnicmp(a, "und", 3) == 0 && ends(a[3]);
    const char* const start = a;
    FcLangResult result = FcLangDifferentLang;
    for (;;) {
        const char ca = lower(*a++);
        const char cb = lower(*b++);
        if (ca != cb)
            return !undetermined && ends(ca) && ends(cb) ? FcLangDifferentTerritory : result;
        if (ca == '\0')
            return undetermined ? result : FcLangEqual;
        if (ca == '-' && !undetermined)
            result = FcLangDifferentTerritory;
        if (undetermined && a - start == 4)
            return compareLanguages(a, b);
    }
}

// The order in which a listing of fontconfig gives a font's family names:
// the name in the user's language first (else the English one), then the
// others as the font has them. The catalogue names a family by the first.
class ListedOrder {
public:
    ListedOrder(FcPattern* font, const char* userLanguage)
    {
        int sameLanguage = -1;
        int english = -1;
        FcChar8* lang = nullptr;
        for (int i = 0; FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch; ++i) {
            const FcLangResult res = compareLanguages(reinterpret_cast<const char*>(lang), userLanguage);
            if (res == FcLangEqual) {
                first_ = i;
                return;
            }
            if (res == FcLangDifferentCountry && sameLanguage < 0)
                sameLanguage = i;
            if (english < 0 && compareLanguages(reinterpret_cast<const char*>(lang), "en") == FcLangEqual)
                english = i;
        }
        first_ = sameLanguage > 0 ? sameLanguage : english > 0 ? english : 0;
    }
    // The font's own index of the i-th listed name.
    int at(int i) const { return i == 0 ? first_ : i <= first_ ? i - 1 : i; }

private:
    int first_ = 0;
};

// A face by its file and index, for as long as fontconfig keeps the file name.
struct FaceKey {
    std::string_view file;
    int index = 0;
    bool operator==(const FaceKey&) const = default;
};
struct FaceKeyHash {
    size_t operator()(const FaceKey& k) const
    {
        return std::hash<std::string_view>{}(k.file) ^ static_cast<size_t>(k.index);
    }
};

} // namespace

int charSetFromLanguages(const QStringList& languages)
{
    RuleMask mask = 0;
    for (size_t i = 0; i < kLangRules.size(); ++i) {
        const QString lang = QString::fromLatin1(kLangRules[i].lang);
        for (const QString& l : languages) {
            if (l.compare(lang, Qt::CaseInsensitive) == 0) {
                mask |= RuleMask{1} << i;
                break;
            }
        }
    }
    return charSetFromMask(mask, !languages.isEmpty());
}

namespace {

// What a reading of the fonts found of a family beyond its files.
struct FamilyScan {
    QString primary; // also the family's, for the names made apart from it
    QString japaneseName;
    QString englishName;
    RuleMask rules = 0;
    bool anyLanguage = false;
    QStringList otherNames;
    // One of its files carries a symbol encoding: the whole family is a
    // symbol font, whatever languages its other files claim.
    bool symbol = false;
};

} // namespace

// The fonts the catalogue reads, in its configuration's order, each face
// once: those of its configuration, and fonts added to Qt's while the
// program runs (Qt's application fonts, a test's faces). Read where
// fontconfig keeps them: a listing would copy every font's values first,
// and free them again, which at thousands of fonts costs more than the
// reading itself.
struct FontSystem::Faces {
    FcConfig* config = nullptr;
    std::vector<FcPattern*> fonts;
    size_t installed = 0; // the first fonts, those of the configuration's installed set

    static Faces now()
    {
        Faces faces;
        faces.config = catalogueConfig();
        const std::vector<FcFontSet*> sets = catalogueSets(faces.config);
        // A face in two of the sets (an installed file added again as an
        // application font) is one face.
        std::unordered_set<FaceKey, FaceKeyHash> seen;
        for (FcFontSet* set : sets) {
            for (int f = 0; f < set->nfont; ++f) {
                FcPattern* font = set->fonts[f];
                FcChar8* file = nullptr;
                if (sets.size() > 1 && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch
                    && !seen.insert({reinterpret_cast<const char*>(file), intOf(font, FC_INDEX, 0)}).second)
                    continue;
                faces.fonts.push_back(font);
            }
            if (set == FcConfigGetFonts(faces.config, FcSetSystem))
                faces.installed = faces.fonts.size();
        }
        return faces;
    }
};

struct FontSystem::Scanned {
    std::vector<Family> families;
    std::vector<FamilyScan> scans;
    // Exact names: families whose names differ only in letter case are
    // different families with different files.
    // Of one reading only: a merged reading's is not kept up, as nothing
    // looks in it after the merge.
    QHash<QString, size_t> byPrimary;
    std::vector<FontFamilyInfo> found;
    std::future<QHash<QString, int>> familyByName;
};

namespace {
// Fewer fonts than this are read on one thread: a second costs more than it
// saves.
constexpr size_t kFontsToShare = 2000;
std::atomic<size_t> splitForTests{0};
} // namespace

void FontSystem::splitFirstReadingAt(size_t font)
{
    splitForTests = font;
}

// The first reading of the fonts starts with the font system, on a thread of
// its own: it needs nothing of what the window is built from, and with a
// large collection it is the longest part of the start-up. It holds the
// fonts it reads, so that whatever the program adds meanwhile changes
// nothing under it; the catalogue takes its result only if the fonts are
// still the same.
struct FontSystem::Prefetch {
    Faces faces;
    std::future<Scanned> firstHalf; // of a large collection, read on a second thread
    std::future<Scanned> result;

    explicit Prefetch(Faces read)
        : faces(std::move(read))
    {
        // The installed fonts stay as long as their configuration; fonts
        // added while the program runs may be dropped with theirs.
        if (faces.config)
            FcConfigReference(faces.config);
        for (size_t f = faces.installed; f < faces.fonts.size(); ++f)
            FcPatternReference(faces.fonts[f]);
        const size_t count = faces.fonts.size();
        const size_t split = splitForTests;
        if (split == 0 && count < kFontsToShare) {
            result = std::async(std::launch::async, [this, count] { return finished(scan(faces, 0, count)); });
            return;
        }
        const size_t half = split == 0 ? count / 2 : std::min(split, count);
        firstHalf = std::async(std::launch::async, [this, half] { return scan(faces, 0, half); });
        result = std::async(std::launch::async, [this, half, count] {
            Scanned second = scan(faces, half, count);
            return finished(merged(firstHalf.get(), std::move(second)));
        });
    }
    ~Prefetch()
    {
        if (result.valid())
            result.wait();
        if (firstHalf.valid())
            firstHalf.wait();
        for (size_t f = faces.installed; f < faces.fonts.size(); ++f)
            FcPatternDestroy(faces.fonts[f]);
        if (faces.config)
            FcConfigDestroy(faces.config);
    }
    Prefetch(const Prefetch&) = delete;
    Prefetch& operator=(const Prefetch&) = delete;
};

namespace {
std::future<void>& fontLoading()
{
    static std::future<void> loading;
    return loading;
}
} // namespace

void startLoadingFonts()
{
    std::future<void>& loading = fontLoading();
    if (!loading.valid())
        loading = std::async(std::launch::async, [] { FcInit(); });
}

FontSystem::FontSystem(QtFonts qtFonts)
{
    // Three things at once: the rules for Qt's configuration parsed, every
    // font loaded and then read, Qt's families chosen.
    std::future<FcConfig*> rules = qtWantsItsFonts() && qtFonts == QtFonts::Interface ? parseInterfaceRules()
                                                                                     : std::future<FcConfig*>();
    if (std::future<void>& loading = fontLoading(); loading.valid())
        loading.get();
    prefetch_ = std::make_unique<Prefetch>(Faces::now());
    giveQtTheInterfaceFonts(qtFonts, std::move(rules));
}

FontSystem::~FontSystem() = default;

FontSystem::Scanned FontSystem::scan(const Faces& faces, size_t begin, size_t end)
{
    Scanned scanned;
    std::vector<Family>& families = scanned.families;
    std::vector<FamilyScan>& scans = scanned.scans;
    QHash<QString, size_t>& byPrimary = scanned.byPrimary;
    // At most a family a font: grown once instead of rehashed and moved
    // again at every doubling.
    families.reserve(end - begin);
    scans.reserve(end - begin);
    byPrimary.reserve(static_cast<qsizetype>(end - begin));
    const LangSetPtr noLanguage(FcLangSetCreate());
    FreeTypeLibrary freeType;

    const QByteArray userLanguage = defaultLanguage();
    // A collection's fonts claim a few sets of languages over and over: the
    // rules are looked up once for each of the sets met last.
    struct KnownLangs {
        const FcLangSet* langs = nullptr;
        bool anyLanguage = false;
        RuleMask rules = 0;
    };
    std::array<KnownLangs, 4> knownLangs{};
    size_t nextKnown = 0;
    // Formats are a handful of names: one copy of each, shared by the faces.
    QByteArray lastFormat;
    for (size_t f = begin; f < end; ++f) {
        FcPattern* font = faces.fonts[f];
        const ListedOrder listed(font, userLanguage.constData());
        FcChar8* first = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, listed.at(0), &first) != FcResultMatch)
            continue;
        // Every file of a family names it first by the same name, whatever
        // style or localised names follow.
        const QString primary = fcString(first);
        auto found = byPrimary.constFind(primary);
        size_t at;
        if (found == byPrimary.constEnd()) {
            at = families.size();
            byPrimary.insert(primary, at);
            families.push_back(Family{primary, {}, {}});
            scans.emplace_back().primary = primary;
        } else {
            at = *found;
        }
        FamilyScan& family = scans[at];

        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(font, FC_FAMILY, listed.at(i), &name) == FcResultMatch; ++i) {
            FcChar8* lang = nullptr;
            const bool japanese = FcPatternGetString(font, FC_FAMILYLANG, listed.at(i), &lang) == FcResultMatch
                && isJapaneseTag(lang);
            // The first name is the primary one, already made.
            const auto text = [&] { return i == 0 ? primary : fcString(name); };
            if (japanese && family.japaneseName.isEmpty())
                family.japaneseName = text();
            else if (i > 0)
                family.otherNames.append(text());
            if (lang && qstrcmp(reinterpret_cast<const char*>(lang), "en") == 0 && family.englishName.isEmpty())
                family.englishName = text();
        }

        if (!family.symbol)
            family.symbol = isSymbolEncoded(font, freeType);

        FcLangSet* langs = nullptr;
        if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs) {
            const KnownLangs* known = nullptr;
            for (const KnownLangs& k : knownLangs) {
                if (k.langs && (k.langs == langs || FcLangSetEqual(langs, k.langs))) {
                    known = &k;
                    break;
                }
            }
            if (!known) {
                KnownLangs& made = knownLangs[nextKnown];
                nextKnown = (nextKnown + 1) % knownLangs.size();
                made.langs = langs;
                made.anyLanguage = !FcLangSetEqual(langs, noLanguage.get());
                made.rules = 0;
                for (size_t i = 0; i < kLangRules.size(); ++i) {
                    const auto* tag = reinterpret_cast<const FcChar8*>(kLangRules[i].lang);
                    if (FcLangSetHasLang(langs, tag) == FcLangEqual)
                        made.rules |= RuleMask{1} << i;
                }
                known = &made;
            }
            family.anyLanguage = family.anyLanguage || known->anyLanguage;
            family.rules |= known->rules;
        }

        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
            FaceFile face;
            face.file = QByteArray(reinterpret_cast<const char*>(file));
            face.index = intOf(font, FC_INDEX, 0);
            face.weight = FcWeightToOpenType(intOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR));
            face.slant = intOf(font, FC_SLANT, FC_SLANT_ROMAN);
            face.width = intOf(font, FC_WIDTH, FC_WIDTH_NORMAL);
            face.fixedPitch = intOf(font, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
            FcBool scalable = FcTrue;
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            face.scalable = scalable != FcFalse;
            double pixelSize = 0;
            FcPatternGetDouble(font, FC_PIXEL_SIZE, 0, &pixelSize);
            face.pixelSize = static_cast<int>(pixelSize + 0.5);
            FcChar8* format = nullptr;
            if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch) {
                if (lastFormat != reinterpret_cast<const char*>(format))
                    lastFormat = QByteArray(reinterpret_cast<const char*>(format));
                face.format = lastFormat;
            }
            families[at].files.push_back(std::move(face));
        }
    }

    return scanned;
}

// The reading of the later fonts joined to that of the earlier ones, as one
// reading of them all in order would have found them.
FontSystem::Scanned FontSystem::merged(Scanned first, Scanned second)
{
    // Grown once: moving ten thousand families again on every growth costs
    // more than the join itself.
    first.families.reserve(first.families.size() + second.families.size());
    first.scans.reserve(first.scans.size() + second.scans.size());
    // Each family of the later reading is once in it: only the earlier one's
    // families are looked for, and the index needs no new names.
    for (size_t i = 0; i < second.families.size(); ++i) {
        Family& family = second.families[i];
        FamilyScan& scan = second.scans[i];
        const auto found = first.byPrimary.constFind(family.primary);
        if (found == first.byPrimary.constEnd()) {
            first.families.push_back(std::move(family));
            first.scans.push_back(std::move(scan));
            continue;
        }
        Family& into = first.families[*found];
        FamilyScan& intoScan = first.scans[*found];
        std::move(family.files.begin(), family.files.end(), std::back_inserter(into.files));
        if (intoScan.japaneseName.isEmpty())
            intoScan.japaneseName = scan.japaneseName;
        if (intoScan.englishName.isEmpty())
            intoScan.englishName = scan.englishName;
        intoScan.rules |= scan.rules;
        intoScan.anyLanguage = intoScan.anyLanguage || scan.anyLanguage;
        intoScan.otherNames += scan.otherNames;
        intoScan.symbol = intoScan.symbol || scan.symbol;
    }
    return first;
}

namespace {

// Every name that reaches a family, the weakest first, each one after taking
// the name over (one look-up each, where asking first takes two): a family's
// other names, as a caller may hold the primary or an English name, its
// primary before the rest and earlier families before later ones; then the
// face names, which no other name takes, the first of two families with the
// same Japanese name keeping it.
QHash<QString, int> namesOf(const std::vector<FamilyScan>& scans)
{
    QHash<QString, int> byName;
    byName.reserve(static_cast<qsizetype>(scans.size()) * 2);
    for (size_t i = scans.size(); i-- > 0;) {
        const QStringList& others = scans[i].otherNames;
        for (qsizetype k = others.size(); k-- > 0;)
            byName.insert(others[k], static_cast<int>(i));
        byName.insert(scans[i].primary, static_cast<int>(i));
    }
    for (size_t i = scans.size(); i-- > 0;)
        byName.insert(scans[i].japaneseName.isEmpty() ? scans[i].primary : scans[i].japaneseName, static_cast<int>(i));
    return byName;
}

} // namespace

// Each family's entry and the names that reach it. A large collection's
// names are made when a name is first looked up, from the readings they keep:
// sorting the catalogue and writing its pages need none, and a thread making
// them beside the sort would only slow it.
FontSystem::Scanned FontSystem::finished(Scanned scanned)
{
    std::vector<Family>& families = scanned.families;
    std::vector<FontFamilyInfo>& result = scanned.found;
    auto scans = std::make_shared<const std::vector<FamilyScan>>(std::move(scanned.scans));
    if (families.size() >= kFontsToShare) {
        scanned.familyByName = std::async(std::launch::deferred, [scans] { return namesOf(*scans); });
    } else {
        std::promise<QHash<QString, int>> names;
        names.set_value(namesOf(*scans));
        scanned.familyByName = names.get_future();
    }

    result.reserve(families.size());
    for (size_t i = 0; i < families.size(); ++i) {
        const FamilyScan& scan = (*scans)[i];
        FontFamilyInfo info;
        info.faceName = scan.japaneseName.isEmpty() ? families[i].primary : scan.japaneseName;
        info.primaryFamily = families[i].primary;
        info.charSet = scan.symbol ? kSymbolCharSet : charSetFromMask(scan.rules, scan.anyLanguage);
        // Only the entry reads the default name; the names above never do.
        families[i].defaultName = scan.englishName.isEmpty() ? families[i].primary : scan.englishName;
        info.defaultName = families[i].defaultName;
        result.push_back(std::move(info));
    }
    return scanned;
}

std::vector<FontFamilyInfo> FontSystem::enumerateFamilies()
{
    const Faces faces = Faces::now();
    std::optional<Scanned> scanned;
    if (const std::unique_ptr<Prefetch> started = std::move(prefetch_);
        started && started->faces.config == faces.config && started->faces.fonts == faces.fonts)
        scanned = started->result.get();
    if (!scanned)
        scanned = finished(scan(faces, 0, faces.fonts.size()));
    families_ = std::move(scanned->families);
    familyByName_.clear();
    pendingNames_ = std::move(scanned->familyByName);
    privateNames_.assign(families_.size(), QString());
    familyByPrivateName_.clear();
    return std::move(scanned->found);
}

namespace {

// The formats by fontconfig's names; a face without outlines is a bitmap
// whatever its container.
QString formatName(const QByteArray& fcFormat, bool scalable)
{
    if (!scalable || fcFormat == "PCF" || fcFormat == "BDF" || fcFormat == "Windows FNT")
        return fcFormat.isEmpty() ? QStringLiteral("bitmap") : QStringLiteral("bitmap (%1)").arg(QString::fromLatin1(fcFormat));
    if (fcFormat == "CFF")
        return QStringLiteral("OpenType/CFF");
    if (fcFormat.isEmpty())
        return QStringLiteral("unknown");
    return QString::fromLatin1(fcFormat);
}

} // namespace

std::vector<FontFileInfo> FontSystem::fileInfos(const std::vector<FaceFile>& files)
{
    std::vector<FontFileInfo> out;
    out.reserve(files.size());
    for (const FaceFile& f : files) {
        FontFileInfo info;
        info.path = QFile::decodeName(f.file);
        info.index = f.index;
        info.format = formatName(f.format, f.scalable);
        const QByteArray lower = f.file.toLower();
        info.collection = (f.index & 0xFFFF) != 0 || lower.endsWith(".ttc") || lower.endsWith(".otc");
        out.push_back(std::move(info));
    }
    // fontconfig's order depends on its caches; a listing is read by people
    // and compared by scripts.
    std::sort(out.begin(), out.end(), [](const FontFileInfo& a, const FontFileInfo& b) {
        return a.path != b.path ? a.path < b.path : a.index < b.index;
    });
    return out;
}

FontFamilyInfo FontSystem::familyInfo(const QString& faceName) const
{
    FontFamilyInfo info;
    const int i = familyIndexOf(faceName);
    if (i < 0)
        return info;
    const Family& family = families_[static_cast<size_t>(i)];
    info.faceName = faceName;
    info.primaryFamily = family.primary;
    info.defaultName = family.defaultName;
    info.files = fileInfos(family.files);
    return info;
}

bool addApplicationFontFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(path.constData())) == FcTrue;
}

int FontSystem::familyIndexOf(const QString& name) const
{
    if (pendingNames_.valid())
        familyByName_ = pendingNames_.get();
    return familyByName_.value(name, -1);
}

QString FontSystem::primaryFamilyOf(const QString& faceName) const
{
    const int i = familyIndexOf(faceName);
    return i < 0 ? faceName : families_[static_cast<size_t>(i)].primary;
}

bool FontSystem::isInstalled(const QString& faceName) const
{
    return familyIndexOf(faceName) >= 0;
}

QString FontSystem::privateFamily(int family) const
{
    const long long generation = fontDatabaseGeneration();
    if (generation != privateGeneration_) {
        privateGeneration_ = generation;
        std::fill(privateNames_.begin(), privateNames_.end(), QString());
        familyByPrivateName_.clear();
    }
    QString& name = privateNames_[static_cast<size_t>(family)];
    if (!name.isEmpty())
        return name;
    // Numbered across the process: another FontSystem's family never
    // answers to this name.
    static long long nextName = 0;
    name = privateName(++nextName);
    familyByPrivateName_.insert(name, family);
    // Every script is declared, so that Qt never replaces the face for a
    // script it does not claim; the glyphs the face lacks are the callers'
    // business (the list and the preview borrow them, print shows boxes).
    QSupportedWritingSystems scripts;
    for (int w = QFontDatabase::Any + 1; w < QFontDatabase::WritingSystemsCount; ++w)
        scripts.setSupported(static_cast<QFontDatabase::WritingSystem>(w));
    for (const FaceFile& f : families_[static_cast<size_t>(family)].files) {
        // The faces of a collection file, drawn in rows next to each other,
        // read one mapping of it.
        shareFontFile(f.file);
        const QFont::Style style = f.slant >= FC_SLANT_OBLIQUE ? QFont::StyleOblique
            : f.slant >= FC_SLANT_ITALIC                       ? QFont::StyleItalic
                                                               : QFont::StyleNormal;
        QPlatformFontDatabase::registerFont(name, QString(), QString(), static_cast<QFont::Weight>(f.weight),
                                            style, static_cast<QFont::Stretch>(f.width), true, f.scalable,
                                            f.pixelSize, f.fixedPitch, scripts,
                                            new FontFile{QFile::decodeName(f.file), f.index});
    }
    return name;
}

// Qt's own choice among the files of a private family: the style nearest the
// request, weight difference in tenths first and a wrong slant far behind;
// of files with the same weight, slant and width, the last handed over; of
// equally near styles, the first handed over. Bitmap faces are chosen by
// size as well, and are not predicted.
const FontSystem::FaceFile* FontSystem::drawnFile(const std::vector<FaceFile>& files, bool bold, bool italic)
{
    struct Style {
        int weight;
        QFont::Style slant;
        int width;
        const FaceFile* file;
    };
    std::vector<Style> styles;
    for (const FaceFile& f : files) {
        if (!f.scalable)
            return nullptr;
        const QFont::Style slant = f.slant >= FC_SLANT_OBLIQUE ? QFont::StyleOblique
            : f.slant >= FC_SLANT_ITALIC                       ? QFont::StyleItalic
                                                               : QFont::StyleNormal;
        auto same = std::find_if(styles.begin(), styles.end(), [&](const Style& s) {
            return s.weight == f.weight && s.slant == slant && s.width == f.width;
        });
        if (same != styles.end())
            same->file = &f;
        else
            styles.push_back({f.weight, slant, f.width, &f});
    }
    const int weight = bold ? QFont::Bold : QFont::Normal;
    const QFont::Style slant = italic ? QFont::StyleItalic : QFont::StyleNormal;
    const FaceFile* best = nullptr;
    int nearest = 0xffff;
    for (const Style& s : styles) {
        int d = std::abs((weight - s.weight) / 10);
        if (s.slant != slant)
            d += slant != QFont::StyleNormal && s.slant != QFont::StyleNormal ? 0x0001 : 0x1000;
        if (d < nearest) {
            nearest = d;
            best = s.file;
        }
    }
    return best;
}

FacesOpenedAhead FontSystem::openFacesAhead(const QStringList& faceNames, bool bold, bool italic,
                                            OpenFrom from) const
{
    std::vector<FaceOfFile> faces;
    for (const QString& name : faceNames) {
        const int family = familyIndexOf(name);
        const FaceFile* file = family < 0 ? nullptr : drawnFile(families_[static_cast<size_t>(family)].files, bold, italic);
        if (!file)
            continue;
        // Opened ahead as the font would open it: through the one opening
        // of its file.
        shareFontFile(file->file);
        faces.push_back({file->file, file->index});
    }
    return FacesOpenedAhead(std::move(faces), from);
}

QString FontSystem::drawnFamily(const QFont& font) const
{
    const QString first = QFontInfo(font).family();
    const int i = familyByPrivateName_.value(first, -1);
    return i < 0 ? first : families_[static_cast<size_t>(i)].primary;
}

QString FontSystem::captionFamily()
{
    return resolvedCaptionFamily();
}

QString FontSystem::resolvedCaptionFamily() const
{
    if (captionResolved_)
        return captionFamily_;
    captionResolved_ = true;

    PatternPtr request(FcPatternCreate());
    FcPatternAddString(request.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>("ＭＳ Ｐゴシック"));
    FcPatternAddString(request.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfig* config = catalogueConfig();
    FcConfigSubstitute(config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    std::vector<FcFontSet*> sets = catalogueSets(config);
    PatternPtr match(FcFontSetMatch(config, sets.data(), static_cast<int>(sets.size()), request.get(), &result));
    if (!match)
        return captionFamily_;

    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
        captionFamily_ = primaryNameOfFile(file, index);
    }
    if (captionFamily_.isEmpty()) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch)
            captionFamily_ = fcString(family);
    }
    return captionFamily_;
}

QFont FontSystem::makeFont(const QString& faceName, bool bold, bool italic, bool underline,
                           bool strikeOut, bool noMerging) const
{
    QFont font;
    // An unknown face gets the caption family, as a missing face would be
    // mapped to an installed one: handing Qt a name it does not have makes
    // it walk the names of every installed font.
    QString family;
    int installed = familyIndexOf(faceName);
    if (installed < 0)
        installed = familyIndexOf(resolvedCaptionFamily());
    if (installed >= 0 && !families_[static_cast<size_t>(installed)].files.empty())
        family = privateFamily(installed);
    else if (installed >= 0)
        family = families_[static_cast<size_t>(installed)].primary;
    else
        family = resolvedCaptionFamily();
    if (!family.isEmpty())
        font.setFamilies({family});
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    if (noMerging)
        font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

FontTable::Id FontTable::create(const QFont& font)
{
    const Id id = next_++;
    fonts_.insert(id, font);
    ++created_;
    return id;
}

void FontTable::destroy(Id id)
{
    fonts_.remove(id);
}

const QFont* FontTable::get(Id id) const
{
    auto it = fonts_.constFind(id);
    return it == fonts_.constEnd() ? nullptr : &*it;
}

} // namespace typoran
