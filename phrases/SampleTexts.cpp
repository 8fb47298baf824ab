/*
 * Fills and rotates the per-class text slots, and turns a sample text into its lines that are not
 * blank. The constructor puts builtInDefault into slot 6 of classes 1 to 3. saveNewest shifts
 * slots 1..4 down into 2..5 and stores the cleaned text from sampleLines in slot 1. menuCaption
 * turns a slot into its phrase-menu item.
 */
#include "phrases/SampleTexts.h"

#include "platform/Text.h"

namespace typoran {

namespace {

// An empty string counts as blank, because the loop finds no other character.
bool isBlank(const QString& line)
{
    for (QChar c : line)
        if (c != QChar(' ') && c != QChar('\t') && c != QChar(0x3000))
            return false;
    return true;
}
} // namespace

QString SampleTexts::builtInDefault(int fontClass)
{
    const QString digits = QStringLiteral("1234567890.:,;(\"*!?')");
    // Class 1 gets the Japanese sample; classes 2 and 3, and any other number, share the Latin
    // one.
    if (fontClass == 1)
        return QStringLiteral("Aaあぁアァ亜宇") + kCrLf + QStringLiteral("Windowsでコンピュータの世界が広がります。") +
               kCrLf + digits;
    return QStringLiteral("AaBbYyZz") + kCrLf + QStringLiteral("The quick brown fox jumps over the lazy dog.") + kCrLf +
           digits;
}

SampleTexts::SampleTexts()
{
    for (int c = 1; c <= 3; ++c)
        setSlot(c, 6, builtInDefault(c));
}

void SampleTexts::saveNewest(int fontClass, const QString& sampleText)
{
    // The loop counts down so each slot is copied before it is overwritten: 4 into 5 first, then 3
    // into 4, down to 1 into 2.
    for (int s = 5; s >= 2; --s)
        setSlot(fontClass, s, slot(fontClass, s - 1));
    QString phrase;
    // A text made only of blank lines stores an empty phrase, which menuEnabled then treats as
    // unset.
    for (const QString& line : sampleLines(sampleText))
        phrase += line + kCrLf;
    setSlot(fontClass, 1, phrase);
}

QString SampleTexts::menuCaption(int fontClass, int s) const
{
    // The phrase is shown as it is: an "&" of its own marks no access key,
    // and a tab would move the rest of it into the shortcut column.
    QString t = slot(fontClass, s);
    t.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QString prefix = QStringLiteral("&") + QString::number(s);
    if (t.isEmpty())
        return prefix + QStringLiteral(" ( 未設定 )");
    // Only the first line is shown, so "Aa\r\nBb" in slot 2 becomes "&2 Aa...".
    const int end = t.indexOf(kCrLf);
    if (end < 0)
        return prefix + QStringLiteral(" ") + t;
    return prefix + QStringLiteral(" ") + t.left(end) + QStringLiteral("...");
}

QStringList sampleLines(const QString& text)
{
    QStringList out;
    if (isBlank(text))
        return out;
    // Appending CR LF first makes the last line end like the others; the empty piece that split
    // then yields at the end is dropped as blank.
    const QStringList pieces = (text + kCrLf).split(kCrLf);
    for (const QString& piece : pieces)
        if (!isBlank(piece))
            out << piece;
    return out;
}

} // namespace typoran
