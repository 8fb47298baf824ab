#pragma once
// Sample texts and stock phrases: slots 1..5 are the stock phrases of a class
// (1 the newest), slot 6 the built-in default.

#include <QString>
#include <QStringList>
#include <array>

namespace typoran {

class SampleTexts {
public:
    SampleTexts(); // slot 6 of every class holds the built-in default

    const QString& slot(int fontClass, int slot) const { return texts_[idx(fontClass, slot)]; }
    void setSlot(int fontClass, int slot, const QString& text) { texts_[idx(fontClass, slot)] = text; }

    // Shifts the phrases down (slot 5 is dropped) and stores the sample lines
    // of the given text, each followed by CR LF, as the newest phrase.
    void saveNewest(int fontClass, const QString& sampleText);

    // Menu captions of slots 1..5 and whether each item can be chosen.
    QString menuCaption(int fontClass, int slot) const;
    bool menuEnabled(int fontClass, int slotIndex) const { return !slot(fontClass, slotIndex).isEmpty(); }

    static QString builtInDefault(int fontClass);

private:
    static size_t idx(int fontClass, int slot) { return static_cast<size_t>(fontClass * 7 + slot); }
    std::array<QString, 28> texts_;
};

// The lines of a sample text that are not blank, unchanged and in order:
// split at CR LF (a lone CR or LF stays inside its line); a line counts as
// blank when only spaces, tabs or ideographic spaces remain after trimming.
QStringList sampleLines(const QString& text);

} // namespace typoran
