#pragma once
// The preview pane: the font under the list cursor, large, with its face
// name and class above it. Holding the mouse on the pane blows it up over
// the whole window; clicking the size label asks for a new preview size.

#include "platform/TextStyles.h"
#include "platform/Units.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QString>
#include <functional>

namespace typoran {

class Catalogue;
class Dialogs;
class FontSystem;

class Preview : public QObject {
    Q_OBJECT
public:
    // window: the main window's client widget, parent of Picture2.
    // caption: the window title for boxes.
    // sampleTextInUse(cls): the sample text in use for a class (CR LF lines).
    Preview(Catalogue& catalogue, FontSystem& fonts, Dialogs& dialogs, const ScreenMetrics& screen,
            QWidget* window, QString caption, std::function<QString(int fontClass)> sampleTextInUse);

    QFrame* Picture2;
    QLabel* Label3;  // face name and class; "..." until the first preview
    QLabel* Label4;  // the sample text in the previewed face
    QLabel* Label13; // "N point"; a click asks for a new size

    int PreviewSize = 48;

    // Shows a catalogue entry; an index outside the catalogue is ignored,
    // and an entry of the face already shown changes nothing.
    void ShowPreview(int index);

    // The normal place for a client area of w x h twips.
    void layout(double clientWidthTwips, double clientHeightTwips);

    // The four style boxes: bold, italic, underline, strikethrough.
    void setStyles(const SampleStyles& styles);
    void setTextColor(const QColor& color);
    // The size from the settings file, taken as it is (no clamping).
    void setPreviewSize(int points);

    bool hasPreviewed() const;
    int previewedEntry() const { return previewedEntry_; }

    // A change of a class's sample text or of its same-as-Japanese box:
    // the preview text follows when the cursor entry is of that class and
    // something has been previewed.
    void refreshText(int fontClass);

    // Start-up state: no text, "..." and no previewed face.
    void clear();

    void Label13_Click();

    bool isFullWindow() const { return fullWindow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterFullWindow();
    void leaveFullWindow();
    void placeNormal(double clientWidthTwips, double clientHeightTwips);
    // Places Label4 and Label13 for the current size of Picture2.
    void placeSizeLabel();
    void placeLabels(double label4WidthTwips, double label4HeightTwips);
    double innerWidthTwips() const;
    double innerHeightTwips() const;
    QRect innerRectPx(double left, double top, double width, double height) const;
    void applyFontSize();

    Catalogue& catalogue_;
    FontSystem& fonts_;
    Dialogs& dialogs_;
    ScreenMetrics screen_;
    QWidget* window_;
    std::function<QString(int)> sampleTextInUse_;

    QString previewedFace_;
    bool hasFace_ = false;
    int previewedEntry_ = -1;
    SampleStyles styles_;
    bool fullWindow_ = false;
    bool label13Pressed_ = false;
};

} // namespace typoran
