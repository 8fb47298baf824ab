/*
 * Builds and reads the catalogue's entry text. make writes the class digit from classForCharSet,
 * then the face name, then the character set as three digits. classOf reads that first digit back,
 * so the digit written here decides which class an entry counts for.
 */
#include "catalogue/FontEntry.h"

namespace typoran {

FontEntry FontEntry::make(const QString& faceName, int charSet)
{
    // Values outside 0..999 take the formatted path instead. Its arg call pads to at least three
    // digits but does not cut a longer number down.
    if (charSet < 0 || charSet > 999)
        return FontEntry(QString::number(classForCharSet(charSet)) + faceName
                         + QStringLiteral("%1").arg(charSet, 3, 10, QLatin1Char('0')));
    // Every catalogue entry is made here: the digits are written straight in.
    const char16_t digits[3] = {static_cast<char16_t>(u'0' + charSet / 100),
                                static_cast<char16_t>(u'0' + charSet / 10 % 10),
                                static_cast<char16_t>(u'0' + charSet % 10)};
    QString text;
    // The class digit and the three set digits add four characters to the name, so the appends
    // below need no further allocation.
    text.reserve(faceName.size() + 4);
    text.append(QChar(static_cast<char16_t>(u'0' + classForCharSet(charSet))));
    text.append(faceName);
    text.append(QStringView(digits, 3));
    return FontEntry(std::move(text));
}

int FontEntry::classForCharSet(int charSet)
{
    switch (charSet) {
    case 128:
        return static_cast<int>(FontClass::Japanese);
    case 0:
        return static_cast<int>(FontClass::Western);
    default:
        return static_cast<int>(FontClass::Other);
    }
}

int FontEntry::classOf() const
{
    // Like reading a number from the text: no digit in front gives 0.
    if (text_.isEmpty())
        return 0;
    const int digit = text_.front().digitValue();
    return digit < 0 ? 0 : digit;
}

QString className(int fontClass)
{
    switch (fontClass) {
    case 1:
        return QStringLiteral("日本語");
    case 2:
        return QStringLiteral("欧文");
    case 3:
        return QStringLiteral("その他");
    default:
        return {};
    }
}

} // namespace typoran
