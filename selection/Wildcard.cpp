#include "selection/Wildcard.h"

#include <algorithm>

namespace typoran {

namespace {

// Half-width character c or its full-width twin (U+FF01..U+FF5E sit at
// c + 0xFEE0).
bool isChar(char32_t c, char ascii)
{
    const auto a = static_cast<char32_t>(ascii);
    return c == a || c == a + 0xFEE0;
}

bool isDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'\uFF10' && c <= U'\uFF19');
}

} // namespace

std::u32string toCodePoints(const QString& text)
{
    std::u32string out;
    out.reserve(static_cast<size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out.push_back(QChar::surrogateToUcs4(u, text.at(i + 1).unicode()));
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

WildcardPattern::WildcardPattern(const QString& normalisedPattern)
{
    const std::u32string p = toCodePoints(normalisedPattern);
    const size_t n = p.size();
    size_t i = 0;
    while (i < n) {
        const char32_t c = p[i];
        if (isChar(c, '*')) {
            // A run of stars is one star; the matcher then saves fewer places.
            if (tokens_.empty() || tokens_.back().kind != Kind::Star)
                tokens_.push_back({Kind::Star});
            ++i;
        } else if (isChar(c, '?')) {
            tokens_.push_back({Kind::Any});
            ++i;
        } else if (isChar(c, '#')) {
            tokens_.push_back({Kind::Digit});
            ++i;
        } else if (isChar(c, '[')) {
            size_t j = i + 1;
            const bool negated = j < n && isChar(p[j], '!');
            if (negated)
                ++j;
            const size_t start = j;
            size_t close = start;
            if (close < n && isChar(p[close], ']'))
                ++close;
            while (close < n && !isChar(p[close], ']'))
                ++close;
            if (close >= n) {
                tokens_.push_back({Kind::Literal, false, c});
                ++i;
                continue;
            }
            Token set{Kind::Set, negated, 0, static_cast<unsigned>(ranges_.size()), 0};
            for (size_t m = start; m < close;) {
                if (m + 2 < close && isChar(p[m + 1], '-')) {
                    ranges_.push_back({std::min(p[m], p[m + 2]), std::max(p[m], p[m + 2])});
                    m += 3;
                } else {
                    ranges_.push_back({p[m], p[m]});
                    ++m;
                }
            }
            set.count = static_cast<unsigned>(ranges_.size()) - set.first;
            tokens_.push_back(set);
            i = close + 1;
        } else {
            tokens_.push_back({Kind::Literal, false, c});
            ++i;
        }
    }
}

bool WildcardPattern::fits(const Token& t, char32_t c) const
{
    switch (t.kind) {
    case Kind::Literal:
        return c == t.ch;
    case Kind::Any:
        return true;
    case Kind::Digit:
        return isDigit(c);
    case Kind::Set: {
        bool inList = false;
        for (unsigned k = t.first; k < t.first + t.count && !inList; ++k)
            inList = c >= ranges_[k].lo && c <= ranges_[k].hi;
        return inList != t.negated;
    }
    case Kind::Star:
        break;
    }
    return false;
}

// Every token but the star takes exactly one character, so the last star
// seen is the only place worth going back to: a later star that fails can
// be tried further on, and an earlier one cannot do better. This keeps the
// work within text length times pattern length, however many stars.
bool WildcardPattern::matches(const std::u32string& s) const
{
    const size_t n = s.size();
    const size_t m = tokens_.size();
    size_t si = 0, pi = 0;
    size_t starPi = m; // none yet
    size_t starSi = 0;
    while (si < n) {
        if (pi < m && tokens_[pi].kind == Kind::Star) {
            starPi = pi++;
            starSi = si;
        } else if (pi < m && fits(tokens_[pi], s[si])) {
            ++pi;
            ++si;
        } else if (starPi < m) {
            pi = starPi + 1;
            si = ++starSi;
        } else {
            return false;
        }
    }
    while (pi < m && tokens_[pi].kind == Kind::Star)
        ++pi;
    return pi == m;
}

} // namespace typoran
