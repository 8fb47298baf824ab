#pragma once
// The owner-drawn font list: every catalogue entry drawn in its own face in
// Picture1, a cache of one ready font per row on screen, scrolling with Sc1,
// class jumps with Sc3, the cursor frame, selection by mouse and keyboard,
// and the list settings (size, styles, fast display, sample strings).

#include "platform/Controls.h"
#include "platform/FaceText.h"
#include "platform/Fonts.h"
#include "platform/TextStyles.h"
#include "platform/Units.h"

#include <QImage>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

namespace typoran {

class Catalogue;
class ListPane;

struct ListViewHooks {
    std::function<void(int index)> showPreview;      // show a catalogue entry in the preview pane
    std::function<void()> updateSummary;             // refresh the selection summary (not forced)
    std::function<void(int virtualKey)> ctrlCommand; // Ctrl+A,C,D,E,H,I,J,O,S: the window runs the menu command
    std::function<void(const SampleStyles& styles)> stylesChanged; // the preview font's styles
};

class ListView : public QObject {
    Q_OBJECT
public:
    // window: parent of Picture1 and owner of the list, which goes with it
    // (before Picture1, which it watches). frame: the list settings frame, which
    // receives the settings controls at their twip places; the two size
    // buttons go beside it, into the frame's parent.
    ListView(Catalogue& catalogue, FontSystem& fonts, const ScreenMetrics& screen, QWidget* window,
             QWidget* frame, ListViewHooks hooks);
    ~ListView() override;

    // Controls
    QWidget* Picture1;
    ScrollBar* Sc1;
    ScrollBar* Sc3;
    ComboBox* Combo3;
    QPushButton* Command3; // 小
    QPushButton* Command7; // 大
    CheckBox* Check4;      // 高速表示
    TextBox* Text4[4] = {};
    CheckBox* Check2[4] = {};
    CheckBox* Check1[4] = {};

    // Variables
    int ListFontSize = 20;
    int VisibleRows = 0;
    int PrevTopRow = 0;
    // What a drag with a button held does to the rows it passes: set by the
    // press on the first row (the left button on a clear row selects, on a
    // selected row deselects; the right button moves the cursor only).
    enum class Drag { None, Selects, Deselects, MovesCursorOnly };
    Drag DragMode = Drag::None;
    // What Shift with the cursor keys does, set by the first step from the
    // state of the cursor row, until Shift is released.
    enum class KeyRange { None, Selects, Deselects };
    KeyRange KeyRangeMode = KeyRange::None;
    // Height of a scroll-bar arrow in twips: Sc1 leaves this much of Sc3
    // showing above and below it.
    double ScrollArrowHeight = 0;
    // Slot k always belongs to the entry at top row + k; 0 is an empty slot.
    std::vector<FontTable::Id> RowFonts;

    // Places Picture1 (twips, in the window) and fits the list to it.
    // Does nothing while the catalogue is empty.
    void layout(const QRect& twips);
    // The faces of the rows a list this many twips high shows from the top
    // row (none in fast display), and those faces opened ahead before the
    // window is shown, for its first layout to take.
    QStringList firstScreenFaces(double heightTwips) const;
    void openFirstScreenAhead(double heightTwips);

    void PaintList();
    void DrawRow(int e);
    void DrawCursorFrame(int e);
    void EraseCursorFrame(int e);

    void MoveCursorTo(int oldIndex, int newIndex);
    void TopRowChanged();

    void CreateRowFont(int slot);
    void RebuildRowFonts();
    void ResizeRowFontCache();

    void Bigger();
    void Smaller();

    int topRow() const;
    // The four style boxes (a greyed box counts as ticked).
    SampleStyles sampleStyles() const;
    QString listSampleString(int fontClass) const;

    bool InstallWheelHook();
    void RemoveWheelHook();
    bool wheelHooked() const { return wheelHooked_; }

    const FontTable& fontTable() const { return table_; }
    const QImage& backingImage() const;

    // Virtual-key codes; shift bits 1 Shift, 2 Ctrl, 4 Alt; buttons 1 left,
    // 2 right, 4 middle; y in twips from the top of the inner area.
    void Picture1_KeyDown(int keyCode, int shift);
    void Picture1_KeyUp(int keyCode, int shift);
    void Picture1_MouseDown(int button, int shift, double yTwips);
    void Picture1_MouseMove(int button, int shift, double yTwips);
    void Picture1_MouseUp(int button, int shift, double yTwips);
    void SetRowSelected(int e, bool state);

    // Event handlers of the controls.
    void Sc1_Change();
    void Sc3_Change();
    void Combo3_Change();
    void Command7_Click();
    void Command3_Click();
    void Check1_Click(int index);
    void Check2_Click(int index);
    void Check4_Click();
    void Text4_Change(int index);
    void Picture1_Resize();

    // Geometry, in the units the list works in.
    int rowBoundary(int k) const;  // B(k): pixel row where row k starts
    int rowHeightTwips() const;    // for hit tests and VisibleRows
    int fontPixelSize() const;     // MulDiv(ListFontSize, dpi, 72)
    int drawWidth() const;         // W: pixels right of which nothing is drawn

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls(QWidget* frame);
    void wireEvents();
    void ensureImage();
    void placeScrollBars();
    int computeVisibleRows() const;
    void applyScrollRange();
    int cursor() const;
    int entryCount() const;
    bool onScreen(int e) const;
    bool fullyOnScreen(int e) const;
    int hitRow(double yTwips) const;
    double innerHeightTwips() const;
    double innerWidthTwips() const;
    void releaseSlot(int slot);
    FacesOpenedAhead openFacesAhead(int firstSlot, int lastSlot) const;
    void shiftCacheDown();
    void shiftCacheUp();
    void drawRowBody(class QPainter& p, int e, int k, const QFont* fallback);
    void drawSeparator(class QPainter& p, int boundaryPx);
    void xorFrame(int e);
    void setCursorAndTop(int newCursor, int newTop);
    void adoptTopRowAsCursor();
    void toggleCursorEntry();
    void rangeStep(int d);
    void typeAhead(int letter, bool backward);
    void sectionJump();
    void pageUp();
    void pageDown();
    void jumpToSelected(int direction);
    void updateSummary();
    void showPreview(int index);

    Catalogue& catalogue_;
    FontSystem& fonts_;
    ScreenMetrics screen_;
    ListViewHooks hooks_;
    FontTable table_;
    FaceLines faceLines_; // rows with glyphs borrowed from the interface font, laid out
    ListPane* pane_;
    bool wheelHooked_ = false;
    bool inLayout_ = false;
    bool imageRenewed_ = false;
    std::optional<FacesOpenedAhead> firstScreen_;
    // Entries whose frame is in the image now. The frame is drawn by XOR, so
    // whatever overdraws part of a framed row must take the frame off first.
    std::vector<int> framed_;
};

} // namespace typoran
