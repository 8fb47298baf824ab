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

} // namespace typoran
