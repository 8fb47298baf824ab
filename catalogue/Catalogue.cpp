#include "catalogue/Catalogue.h"

#include "platform/Fonts.h"

namespace typoran {

namespace {

// Indexes and class counts are 16-bit. Past this many entries the catalogue
// keeps the first ones in sorted order, so what is dropped does not depend
// on the order fontconfig happens to report families in: Japanese and
// Western faces stay, the tail of the Other class goes.
constexpr int kMaxEntries = 32767;

bool isHiddenFace(const QString& face)
{
    // Vertical-writing twins ("@ＭＳ ゴシック") and device names.
    return face.startsWith(QLatin1Char('@')) || face.startsWith(QLatin1Char('\\'));
}

// Slot of a class in the per-class counts; slot 0 takes anything else.
size_t slotOf(int fontClass)
{
    return fontClass >= 1 && fontClass <= 3 ? static_cast<size_t>(fontClass) : 0;
}

} // namespace

void Catalogue::fill(FontSystem& fonts)
{
    const std::vector<FontFamilyInfo> families = fonts.enumerateFamilies();
    std::vector<std::pair<QString, int>> reports;
    reports.reserve(families.size());
    for (const FontFamilyInfo& family : families)
        reports.emplace_back(family.faceName, family.charSet);
    fillFrom(reports);
}

void Catalogue::fillFrom(const std::vector<std::pair<QString, int>>& families)
{
    list_.clear();
    classCounts_ = {};
    selectedCounts_ = {};

    std::vector<const std::pair<QString, int>*> shown;
    shown.reserve(families.size());
    for (const auto& family : families) {
        if (!isHiddenFace(family.first))
            shown.push_back(&family);
    }
    list_.addItems(static_cast<qsizetype>(shown.size()), [&shown](qsizetype i) {
        const auto& [face, charSet] = *shown[static_cast<size_t>(i)];
        return FontEntry::make(face, charSet).text();
    });

    if (list_.count() > kMaxEntries) {
        QStringList kept;
        kept.reserve(kMaxEntries);
        for (int i = 0; i < kMaxEntries; ++i)
            kept.append(list_.item(i));
        list_.clear();
        list_.addItems(kept);
    }

    for (int i = 0; i < list_.count(); ++i)
        ++classCounts_[slotOf(classOf(i))];
}

int Catalogue::classOf(int index) const
{
    return entry(index).classOf();
}

int Catalogue::classStart(int fontClass) const
{
    if (fontClass <= 1)
        return 0;
    if (fontClass == 2)
        return classCounts_[1];
    return classCounts_[1] + classCounts_[2];
}

void Catalogue::setSelected(int index, bool selected)
{
    if (index < 0 || index >= count() || list_.isSelected(index) == selected)
        return;
    list_.setSelected(index, selected);
    selectedCounts_[slotOf(classOf(index))] += selected ? 1 : -1;
}

void Catalogue::selectAll()
{
    list_.setAllSelected(true);
    selectedCounts_ = classCounts_;
}

void Catalogue::selectNone()
{
    list_.setAllSelected(false);
    selectedCounts_ = {};
}

void Catalogue::invertSelection()
{
    for (int i = 0; i < list_.count(); ++i)
        list_.setSelected(i, !list_.isSelected(i));
    for (size_t c = 0; c < selectedCounts_.size(); ++c)
        selectedCounts_[c] = classCounts_[c] - selectedCounts_[c];
}

void Catalogue::selectOnlyClass(int fontClass)
{
    for (int i = 0; i < list_.count(); ++i)
        list_.setSelected(i, classOf(i) == fontClass);
    selectedCounts_ = {};
    if (fontClass >= 1 && fontClass <= 3)
        selectedCounts_[static_cast<size_t>(fontClass)] = classCounts_[static_cast<size_t>(fontClass)];
}

} // namespace typoran
