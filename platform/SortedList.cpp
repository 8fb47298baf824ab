#include "platform/SortedList.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>
#include <numeric>

namespace typoran {

namespace {

// Japanese collation, case-insensitive, blanks and punctuation counted: the
// blank in "2Arial Black000" sorts it before "2Arial000". Canonically
// equivalent spellings are equal. Opening a collator is not cheap, so each
// thread keeps one.
class ListCollator {
public:
    ListCollator()
    {
        UErrorCode status = U_ZERO_ERROR;
        collator_ = ucol_open("ja", &status);
        if (U_FAILURE(status)) {
            collator_ = nullptr;
            return;
        }
        ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        // Secondary: case is a tertiary difference.
        ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }
    ~ListCollator()
    {
        if (collator_)
            ucol_close(collator_);
    }
    ListCollator(const ListCollator&) = delete;
    ListCollator& operator=(const ListCollator&) = delete;

    int compare(const QString& a, const QString& b) const
    {
        if (!collator_)
            return std::strcmp(a.toCaseFolded().toUtf8().constData(), b.toCaseFolded().toUtf8().constData());
        return ucol_strcoll(collator_, utf16(a), static_cast<int32_t>(a.size()), utf16(b),
                            static_cast<int32_t>(b.size()));
    }

    // Appends the sort key of text, ended by its 0, to keys: keys compare
    // byte by byte (strcmp) as their texts do. Made in one pass where the
    // room allows, which a generous room nearly always does.
    void appendKey(const QString& text, std::vector<char>& keys) const
    {
        const size_t at = keys.size();
        if (!collator_) {
            // Without ICU's data: folded case, in code point order.
            const QByteArray folded = text.toCaseFolded().toUtf8();
            keys.insert(keys.end(), folded.constData(), folded.constData() + folded.size() + 1);
            return;
        }
        const auto length = static_cast<int32_t>(text.size());
        int32_t room = 24 + 4 * length;
        keys.resize(at + static_cast<size_t>(room));
        int32_t size = ucol_getSortKey(collator_, utf16(text), length, key(keys, at), room);
        if (size > room) {
            room = size;
            keys.resize(at + static_cast<size_t>(room));
            size = ucol_getSortKey(collator_, utf16(text), length, key(keys, at), room);
        }
        // 0 only for a text ICU cannot key: it sorts first.
        keys.resize(at + static_cast<size_t>(std::max(size, 1)));
        keys.back() = 0;
    }

private:
    static const UChar* utf16(const QString& s) { return reinterpret_cast<const UChar*>(s.constData()); }
    static uint8_t* key(std::vector<char>& keys, size_t at) { return reinterpret_cast<uint8_t*>(keys.data() + at); }

    UCollator* collator_ = nullptr;
};

const ListCollator& listCollator()
{
    thread_local const ListCollator collator;
    return collator;
}

// Lists this long make their sort keys on two threads: the keys are most of
// what sorting ten thousand names costs, and a second thread (with a
// collator of its own) costs less than the half it takes.
constexpr qsizetype kItemsToShare = 2000;

bool keyBefore(const char* a, const char* b)
{
    return std::strcmp(a, b) < 0;
}

struct Keyed {
    std::vector<QString> items;
    std::vector<const char*> keys; // each item's, in the stores below
    std::vector<std::vector<char>> stores;
    // When asked for: the items' indices in the order of their keys, equal
    // keys in the items' order.
    std::vector<size_t> order;
};

// The items and their sort keys, in the items' order, and when asked their
// order: a long list's made and sorted in two halves on two threads, each
// item keyed by the thread that made it, the halves then merged. Keys made
// by two collators of the same settings compare as keys of one.
Keyed keyed(qsizetype count, const std::function<QString(qsizetype)>& itemAt, bool sorted)
{
    const auto part = [&itemAt, sorted](qsizetype from, qsizetype to) {
        const ListCollator& collator = listCollator();
        Keyed made;
        const auto n = static_cast<size_t>(to - from);
        made.items.reserve(n);
        std::vector<char> store;
        store.reserve(n * 48);
        std::vector<size_t> starts;
        starts.reserve(n);
        for (qsizetype i = from; i < to; ++i) {
            made.items.push_back(itemAt(i));
            starts.push_back(store.size());
            collator.appendKey(made.items.back(), store);
        }
        // The store grows no more: its keys stay where they are, moved or not.
        made.keys.reserve(n);
        for (size_t start : starts)
            made.keys.push_back(store.data() + start);
        made.stores.push_back(std::move(store));
        if (sorted) {
            made.order.resize(n);
            std::iota(made.order.begin(), made.order.end(), static_cast<size_t>(from));
            const auto base = static_cast<size_t>(from);
            std::stable_sort(made.order.begin(), made.order.end(), [&made, base](size_t a, size_t b) {
                return keyBefore(made.keys[a - base], made.keys[b - base]);
            });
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
    made.keys.insert(made.keys.end(), rest.keys.begin(), rest.keys.end());
    made.stores.push_back(std::move(rest.stores.front()));
    if (sorted) {
        // The earlier half first among equal keys, as one stable sort gives.
        std::vector<size_t> order(made.keys.size());
        const std::vector<const char*>& keys = made.keys;
        std::merge(made.order.begin(), made.order.end(), rest.order.begin(), rest.order.end(), order.begin(),
                   [&keys](size_t a, size_t b) { return keyBefore(keys[a], keys[b]); });
        made.order = std::move(order);
    }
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
        const ListCollator& collator = listCollator();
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
    Keyed added = keyed(count, itemAt, true);
    const std::vector<const char*>& newKeys = added.keys;
    const std::vector<size_t>& order = added.order;

    if (items_.empty()) {
        items_.reserve(order.size());
        for (size_t i : order)
            items_.push_back(std::move(added.items[i]));
        selected_.assign(items_.size(), 0);
        return;
    }

    // Merge with the items already there; an old item goes before an equal
    // new one, as addItem would place it.
    const Keyed old = keyed(
        static_cast<qsizetype>(items_.size()), [this](qsizetype i) { return items_[static_cast<size_t>(i)]; }, false);
    const std::vector<const char*>& oldKeys = old.keys;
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
            takeOld = !keyBefore(newKeys[order[newAt]], oldKeys[oldAt]);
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
