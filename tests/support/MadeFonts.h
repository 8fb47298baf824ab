#pragma once
// Fonts made for one test with fontTools (tests/fixtures/make_faces.py) and
// added to fontconfig's application fonts for the life of the object, so
// that an enumeration started meanwhile lists them beside the test set.

#include <QStringList>
#include <QTemporaryDir>

namespace typoran::test {

class MadeFonts {
public:
    // Each spec is "Family:height": every printable ASCII character of the
    // family is a bar of that height (in units of 1000 to the em).
    explicit MadeFonts(const QStringList& specs);
    ~MadeFonts();
    MadeFonts(const MadeFonts&) = delete;
    MadeFonts& operator=(const MadeFonts&) = delete;

    // Empty when the fonts are in place, else what went wrong.
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    QString error_;
};

} // namespace typoran::test
