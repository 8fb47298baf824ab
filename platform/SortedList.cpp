#include "platform/SortedList.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <future>
#include <iterator>
#include <numeric>

namespace typoran {

namespace {

// Japanese collation, case-insensitive, blanks and punctuation counted: the
// blank in "2Arial Black000" sorts it before "2Arial000". Opening an ICU
// collator is not cheap, so each thread keeps one.
const QCollator& listCollator()
{
    thread_local const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Japanese)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

// Lists this long make their sort keys on two threads: the keys are most of
// what sorting ten thousand names costs, and a second thread (with a
// collator of its own) costs less than the half it takes.
constexpr qsizetype kItemsToShare = 2000;

struct Keyed {
    std::vector<QString> items;
    std::vector<QCollatorSortKey> keys;
};

// The items and their sort keys, in the items' order: a long list's made on
// two threads, each item keyed by the thread that made it. Keys made by two
// collators of the same settings compare as keys of one.
Keyed keyed(qsizetype count, const std::function<QString(qsizetype)>& itemAt)
{
    const auto part = [&itemAt](qsizetype from, qsizetype to) {
        const QCollator& collator = listCollator();
        Keyed made;
        made.items.reserve(static_cast<size_t>(to - from));
        made.keys.reserve(static_cast<size_t>(to - from));
        for (qsizetype i = from; i < to; ++i) {
            made.items.push_back(itemAt(i));
            made.keys.push_back(collator.sortKey(made.items.back()));
        }
        return made;
    };
    if (count < kItemsToShare)
        return part(0, count);
    const qsizetype half = count / 2;
    std::future<Keyed> later = std::async(std::launch::async, part, half, count);
    Keyed made = part(0, half);
    Keyed rest = later.get();
    made.items.insert(made.items.end(), std::make_move_iterator(rest.items.begin()),
                      std::make_move_iterator(rest.items.end()));
    made.keys.insert(made.keys.end(), std::make_move_iterator(rest.keys.begin()),
                     std::make_move_iterator(rest.keys.end()));
    return made;
}

} // namespace

void SortedList::clear()
{
    items_.clear();
    selected_.clear();
    selectedCount_ = 0;
    current_ = -1;
}

void SortedList::addItem(const QString& item)
{
    auto at = items_.end();
    if (sorted_) {
        const QCollator& collator = listCollator();
        // After every equal item, so equal items keep the order they came in.
        at = std::upper_bound(items_.begin(), items_.end(), item,
                              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    }
    const auto index = at - items_.begin();
    items_.insert(at, item);
    selected_.insert(selected_.begin() + index, 0);
    // The cursor stays on its item.
    if (current_ >= index)
        ++current_;
}

void SortedList::addItems(const QStringList& items)
{
    addItems(items.size(), [&items](qsizetype i) { return items[i]; });
}

void SortedList::addItems(qsizetype count, const std::function<QString(qsizetype)>& itemAt)
{
    if (!sorted_) {
        for (qsizetype i = 0; i < count; ++i)
            items_.push_back(itemAt(i));
        selected_.resize(items_.size(), 0);
        return;
    }

    // Sort keys once per item instead of collating on every comparison.
    Keyed added = keyed(count, itemAt);
    const std::vector<QCollatorSortKey>& newKeys = added.keys;
    std::vector<size_t> order(newKeys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return newKeys[a].compare(newKeys[b]) < 0; });

    if (items_.empty()) {
        items_.reserve(order.size());
        for (size_t i : order)
            items_.push_back(std::move(added.items[i]));
        selected_.assign(items_.size(), 0);
        return;
    }

    // Merge with the items already there; an old item goes before an equal
    // new one, as addItem would place it.
    const std::vector<QCollatorSortKey> oldKeys =
        keyed(static_cast<qsizetype>(items_.size()), [this](qsizetype i) { return items_[static_cast<size_t>(i)]; })
            .keys;
    std::vector<QString> merged;
    std::vector<char> flags;
    merged.reserve(items_.size() + order.size());
    flags.reserve(items_.size() + order.size());
    int newCurrent = -1;
    size_t oldAt = 0;
    size_t newAt = 0;
    while (oldAt < items_.size() || newAt < order.size()) {
        bool takeOld = newAt == order.size();
        if (!takeOld && oldAt < items_.size())
            takeOld = oldKeys[oldAt].compare(newKeys[order[newAt]]) <= 0;
        if (takeOld) {
            if (static_cast<int>(oldAt) == current_)
                newCurrent = static_cast<int>(merged.size());
            merged.push_back(std::move(items_[oldAt]));
            flags.push_back(selected_[oldAt]);
            ++oldAt;
        } else {
            merged.push_back(std::move(added.items[order[newAt]]));
            flags.push_back(0);
            ++newAt;
        }
    }
    items_ = std::move(merged);
    selected_ = std::move(flags);
    if (current_ >= 0)
        current_ = newCurrent;
}

void SortedList::setSelected(int index, bool selected)
{
    if (index < 0 || index >= count())
        return;
    char& flag = selected_[static_cast<size_t>(index)];
    if ((flag != 0) == selected)
        return;
    flag = selected ? 1 : 0;
    selectedCount_ += selected ? 1 : -1;
}

void SortedList::setAllSelected(bool selected)
{
    std::fill(selected_.begin(), selected_.end(), selected ? 1 : 0);
    selectedCount_ = selected ? count() : 0;
}

} // namespace typoran
