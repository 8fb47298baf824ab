#pragma once
// The hidden list boxes: items, one selected flag per item, a current index
// (-1 for none), counts, and one call that sets or clears every flag. List1
// (the catalogue) is sorted; List2 (sample lines) is not.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace typoran {

class SortedList {
public:
    explicit SortedList(bool sorted) : sorted_(sorted) {}

    void clear();
    // Sorted mode: insert at the place the locale's case-insensitive
    // comparison gives (Japanese collation; punctuation and blanks count).
    void addItem(const QString& item);
    // Adds many items at once, in the same order addItem would give.
    void addItems(const QStringList& items);
    // The same for the items itemAt makes for 0 to count - 1. A long list's
    // items are made and keyed on two threads: itemAt must be safe to call
    // from another thread.
    void addItems(qsizetype count, const std::function<QString(qsizetype)>& itemAt);

    int count() const { return static_cast<int>(items_.size()); }
    const QString& item(int index) const { return items_[static_cast<size_t>(index)]; }

    bool isSelected(int index) const { return selected_[static_cast<size_t>(index)] != 0; }
    void setSelected(int index, bool selected);
    // The one request that sets or clears every flag.
    void setAllSelected(bool selected);
    int selectedCount() const { return selectedCount_; }

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index) { current_ = index; }

private:
    bool sorted_;
    std::vector<QString> items_;
    std::vector<char> selected_;
    int selectedCount_ = 0;
    int current_ = -1;
};

} // namespace typoran
