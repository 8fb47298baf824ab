#pragma once
// A catalogue entry: the class digit, the face name and the character set
// as exactly three digits, with nothing between them ("1ＭＳ Ｐゴシック128").

#include <QString>

namespace typoran {

enum class FontClass { Japanese = 1, Western = 2, Other = 3 };

class FontEntry {
public:
    explicit FontEntry(QString text) : text_(std::move(text)) {}
    static FontEntry make(const QString& faceName, int charSet);
    static int classForCharSet(int charSet); // 128 -> 1, 0 -> 2, else 3

    const QString& text() const { return text_; }
    int classOf() const;                         // the first character as a number
    QString faceName() const { return text_.mid(1, text_.size() - 4); }
    int charSet() const { return text_.right(3).toInt(); }

private:
    QString text_;
};

// "日本語", "欧文", "その他" by class 1..3; the empty text for others.
QString className(int fontClass);

} // namespace typoran
