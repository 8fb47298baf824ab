#pragma once
// The four style boxes of the font list as one value: the list rows, the
// preview, the printed samples and the HTML sample cells all follow them.

namespace typoran {

struct SampleStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend bool operator==(const SampleStyles&, const SampleStyles&) = default;
};

} // namespace typoran
