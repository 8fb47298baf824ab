#pragma once
// Text services: the CP932 file encoding, the "number value" of a text,
// the two rounding rules and the normalised form used for matching.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace typoran {

// The line end of the settings file, the pages and every message.
inline const QString kCrLf = QStringLiteral("\r\n");

// Windows code page 932 as Windows writes it (glibc iconv "CP932").
// A character that CP932 cannot hold becomes the decimal reference "&#N;".
QByteArray encodeCp932(const QString& text);

// Bytes that are not CP932 decode to U+FFFD; decoding never fails.
// With resolveReferences, "&#N;" turns back into its character, but only
// where N has no CP932 form: text written in the original format reads
// exactly as it was written.
QString decodeCp932(const QByteArray& bytes, bool resolveReferences = false);

// Splits file bytes into lines: a line ends at CR LF or a lone CR; a lone LF
// stays inside the line. A last line without an end is still a line; the
// empty text after a final line end is not.
QList<QByteArray> splitLines(const QByteArray& bytes);

// Joins lines, each followed by CR LF.
QByteArray joinLines(const QList<QByteArray>& lines);

// The decimal number at the start of a text: leading blanks skipped, an
// optional sign, digits with an optional fraction and exponent; 0 when the
// text does not start with a number.
double numberValue(const QString& text);

// Whole number, halves to the even one (42.5 -> 42, 43.5 -> 44).
double roundHalfEven(double v);
// Whole number, halves away from zero (10.5 -> 11, -10.5 -> -11).
double roundHalfAway(double v);

// A number written into "font.ini": whole, halves away from zero, no
// leading zeros or blanks.
QString formatWhole(double v);

// Upper case, full width (the space becomes U+3000, half-width katakana
// become full-width) and katakana as hiragana: the form in which pattern
// selection and type-ahead compare texts.
QString normaliseForMatch(const QString& text);

} // namespace typoran
