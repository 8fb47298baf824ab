#pragma once
#include <QString>
#include <stdexcept>

namespace typoran {

// A failure of the platform (a file, the printer, a folder) with the
// description the user is shown and a numeric code.
class PlatformError : public std::runtime_error {
public:
    enum class Kind { Other, PathNotFound };
    explicit PlatformError(const QString& description, int code = 0, Kind kind = Kind::Other)
        : std::runtime_error(description.toStdString()), description_(description), code_(code), kind_(kind) {}
    const QString& description() const { return description_; }
    int code() const { return code_; }
    Kind kind() const { return kind_; }

private:
    QString description_;
    int code_;
    Kind kind_;
};

// A value too large for the 16-bit number it must fit, numbered as the
// original runtime numbered an overflow: the same description and code
// wherever it arises (the settings file, the sheet, the printer).
inline constexpr int kOverflowCode = 6;
inline QString overflowDescription()
{
    return QStringLiteral("オーバーフローしました。");
}
inline PlatformError overflowError()
{
    return PlatformError(overflowDescription(), kOverflowCode);
}

} // namespace typoran
