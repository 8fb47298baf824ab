#pragma once
// The program's one list of installed fonts (List1), filled once at start-up,
// with its selection flags, its cursor and the per-class counts.

#include "catalogue/FontEntry.h"
#include "platform/SortedList.h"

#include <array>
#include <utility>
#include <vector>

namespace typoran {

class FontSystem;

class Catalogue {
public:
    Catalogue() : list_(true) {}

    // Empties the list and enumerates the installed families: faces that
    // begin with "@" or "\" are skipped; each other family becomes one entry
    // in its sorted place and counts for its class.
    void fill(FontSystem& fonts);
    // The same from given (face name, character set) reports.
    void fillFrom(const std::vector<std::pair<QString, int>>& families);

    int count() const { return list_.count(); }
    FontEntry entry(int index) const { return FontEntry(list_.item(index)); }
    int classOf(int index) const;

    // Read-only: flags change through the operations below, so the counts
    // always agree with them.
    const SortedList& list() const { return list_; }
    bool isSelected(int index) const { return list_.isSelected(index); }
    // The cursor (ListIndex): -1 for none.
    void setCurrentIndex(int index) { list_.setCurrentIndex(index); }

    // ClassCounts(1..3); index 0 is unused.
    int classCount(int fontClass) const { return classCounts_[static_cast<size_t>(fontClass)]; }
    // First index of a class: 0, J or O.
    int classStart(int fontClass) const;

    // SelectedCounts(1..3): selected entries per class, kept by every
    // operation that changes a flag.
    int selectedCount(int fontClass) const { return selectedCounts_[static_cast<size_t>(fontClass)]; }
    // Sets one flag and adjusts the class count by the change; an index
    // outside the list changes nothing.
    void setSelected(int index, bool selected);
    void selectAll();
    void selectNone();
    void invertSelection();
    // Selects the entries of one class (1..3) and no others.
    void selectOnlyClass(int fontClass);

private:
    SortedList list_;
    std::array<int, 4> classCounts_{};
    std::array<int, 4> selectedCounts_{};
};

} // namespace typoran
