#include "listview/ListView.h"

#include "catalogue/Catalogue.h"
#include "catalogue/FaceDetails.h"
#include "listview/ListPane.h"
#include "platform/FaceText.h"
#include "platform/Place.h"
#include "platform/Text.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace typoran {

namespace {

const QStringList kSizes = {"10", "11", "12", "14", "16", "18", "20", "22", "24",
                            "26", "28", "36", "48", "72", "100", "150", "200"};
const QColor kSeparatorColour(255, 100, 100);
constexpr double kBarWidthTwips = 300;
constexpr double kSeparatorTwips = 30;
constexpr int kRightMarginPixels = 20; // the scroll bars' strip
constexpr int kTextLeft = 10;
// The rows of the list settings frame, in twips.
constexpr double kRowLabelLeft = 75, kRowLabelWidth = 900, kRowControlLeft = 1020;

enum VirtualKey {
    VkEnter = 13,
    VkSpace = 32,
    VkPageUp = 33,
    VkPageDown = 34,
    VkEnd = 35,
    VkHome = 36,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
    VkA = 65,
    VkZ = 90,
    VkAddPad = 107,
    VkSubtractPad = 109,
    VkPlus = 187,
    VkMinus = 189,
};
constexpr int kNone = 0, kShift = 1, kCtrl = 2;
constexpr int kLeftButton = 1, kRightButton = 2;

QColor systemColour(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role);
}

// MulDiv: a * b / c rounded to the nearest whole number.
int mulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

} // namespace

ListView::ListView(Catalogue& catalogue, FontSystem& fonts, const ScreenMetrics& screen, QWidget* window,
                   QWidget* frame, ListViewHooks hooks)
    : QObject(window), catalogue_(catalogue), fonts_(fonts), screen_(screen), hooks_(std::move(hooks))
{
    pane_ = new ListPane(window);
    Picture1 = pane_;
    RowFonts.assign(1, 0);

    Sc3 = new ScrollBar(Qt::Vertical, pane_);
    Sc3->setRange(0, 3);
    Sc3->setValue(2);
    Sc3->setSingleStep(1);
    Sc3->setPageStep(1);
    Sc1 = new ScrollBar(Qt::Vertical, pane_);
    Sc1->setRange(0, 50);
    Sc1->setSingleStep(1);
    Sc1->setPageStep(9);
    Sc1->raise();
    // Clicking a bar must not take the keys away from the list.
    Sc1->setFocusPolicy(Qt::NoFocus);
    Sc3->setFocusPolicy(Qt::NoFocus);
    ScrollArrowHeight = std::lround(pane_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) * screen_.twipsPerPixelY);

    createControls(frame);

    ListPane::Handlers h;
    h.keyDown = [this](int k, int s) { Picture1_KeyDown(k, s); };
    h.keyUp = [this](int k, int s) { Picture1_KeyUp(k, s); };
    h.mouseDown = [this](int b, int s, double y) { Picture1_MouseDown(b, s, screen_.toTwipsY(y)); };
    h.mouseMove = [this](int b, int s, double y) { Picture1_MouseMove(b, s, screen_.toTwipsY(y)); };
    h.mouseUp = [this](int b, int s, double y) { Picture1_MouseUp(b, s, screen_.toTwipsY(y)); };
    h.resized = [this] { Picture1_Resize(); };
    pane_->setHandlers(std::move(h));

    wireEvents();
}

ListView::~ListView()
{
    RemoveWheelHook();
}

void ListView::createControls(QWidget* frame)
{
    const ScreenMetrics& s = screen_;
    const QString sizeTip = QStringLiteral("フォントリストのフォントサイズを");

    // Right-aligned just left of the controls, in boxes clear of the frame's
    // left border. The controls stand 60 twips right of the design's 960 so
    // that "スタイル :" fits whole in a Japanese interface font.
    for (const auto& [caption, top] : {std::pair{"サイズ :", 720}, {"日本語 :", 1080}, {"欧文 :", 1440},
                                       {"その他 :", 1800}, {"スタイル :", 2160}})
        makeRowLabel(frame, s, QString::fromUtf8(caption), kRowLabelLeft, top, kRowLabelWidth);

    Combo3 = new ComboBox(true, kSizes, frame);
    Combo3->setText(QStringLiteral("20"));
    Combo3->setToolTip(sizeTip + QStringLiteral("設定します。"));
    // Narrower by the same 60 twips, clear of the "小" button.
    placeTwips(Combo3, s, kRowControlLeft, 660, 735, 330);

    // The two buttons stand beside the frame's content, in its parent.
    QWidget* column = frame->parentWidget() ? frame->parentWidget() : frame;
    const QPoint offset = column == frame ? QPoint() : frame->pos();
    Command3 = new QPushButton(QStringLiteral("小"), column);
    Command3->setToolTip(sizeTip + QStringLiteral("小さくします。"));
    placeTwips(Command3, s, 1800, 600, 495, 375);
    Command3->move(Command3->pos() + offset);
    Command7 = new QPushButton(QStringLiteral("大"), column);
    Command7->setToolTip(sizeTip + QStringLiteral("大きくします。"));
    placeTwips(Command7, s, 2400, 600, 495, 375);
    Command7->move(Command7->pos() + offset);

    Check4 = new CheckBox(QStringLiteral("高速表示"), frame);
    Check4->setToolTip(QStringLiteral("フォントリストの表示速度を向上させます。"));
    placeTwips(Check4, s, 3120, 600, 1335, 330);

    const QString textTip = QStringLiteral("フォントリストに表示する文字列を設定します。");
    for (int i = 1; i <= 3; ++i) {
        Text4[i] = new TextBox(frame);
        Text4[i]->setToolTip(textTip);
        placeTwips(Text4[i], s, kRowControlLeft, 1080 + 360 * (i - 1), i == 1 ? 3375 : 2055, 300);

        Check2[i] = new CheckBox(i == 1 ? QStringLiteral(".") : QStringLiteral("日本語と同じ"), frame);
        // Wide enough for its caption in a Japanese interface font.
        placeTwips(Check2[i], s, 3120, 1080 + 360 * (i - 1), 1395, 300);
        if (i == 1) {
            Check2[i]->setValue(1);
            Check2[i]->hide();
        } else {
            Check2[i]->setToolTip(QStringLiteral("日本語と同じ設定にする場合はチェックします。"));
        }
    }

    const QString styles[4] = {QStringLiteral("太字"), QStringLiteral("斜体"), QStringLiteral("下線"),
                               QStringLiteral("打消")};
    for (int i = 0; i < 4; ++i) {
        Check1[i] = new CheckBox(styles[i], frame);
        placeTwips(Check1[i], s, kRowControlLeft + 840 * i, 2160, 800, 270);
    }
}

void ListView::wireEvents()
{
    connect(Sc1, &QScrollBar::valueChanged, this, &ListView::Sc1_Change);
    // The end of a thumb drag reports the value once more.
    connect(Sc1, &QScrollBar::sliderReleased, this, &ListView::Sc1_Change);
    connect(Sc3, &QScrollBar::valueChanged, this, &ListView::Sc3_Change);
    connect(Combo3, &ComboBox::textChangedAny, this, &ListView::Combo3_Change);
    connect(Command7, &QPushButton::clicked, this, &ListView::Command7_Click);
    connect(Command3, &QPushButton::clicked, this, &ListView::Command3_Click);
    connect(Check4, &CheckBox::valueChanged, this, &ListView::Check4_Click);
    for (int i = 0; i < 4; ++i)
        connect(Check1[i], &CheckBox::valueChanged, this, [this, i] { Check1_Click(i); });
    for (int i = 1; i <= 3; ++i) {
        connect(Check2[i], &CheckBox::valueChanged, this, [this, i] { Check2_Click(i); });
        connect(Text4[i], &QLineEdit::textChanged, this, [this, i] { Text4_Change(i); });
    }
}

// ---------------------------------------------------------------- geometry

int ListView::rowBoundary(int k) const
{
    return static_cast<int>(roundHalfEven(static_cast<double>(ListFontSize * k) * 1.7));
}

int ListView::rowHeightTwips() const
{
    return static_cast<int>(roundHalfEven(ListFontSize * 1.7 * screen_.twipsPerPixelY));
}

int ListView::fontPixelSize() const
{
    return mulDiv(ListFontSize, screen_.logicalDpiY, 72);
}

double ListView::innerWidthTwips() const
{
    return screen_.toTwipsX(pane_->contentsRect().width());
}

double ListView::innerHeightTwips() const
{
    return screen_.toTwipsY(pane_->contentsRect().height());
}

int ListView::drawWidth() const
{
    return static_cast<int>(std::lround(innerWidthTwips() / screen_.twipsPerPixelX - kRightMarginPixels));
}

int ListView::computeVisibleRows() const
{
    const long outer = std::lround(screen_.toTwipsY(pane_->height()));
    const int row = rowHeightTwips();
    return row > 0 ? static_cast<int>(outer / row) : 0;
}

int ListView::topRow() const
{
    return Sc1->value();
}

int ListView::cursor() const
{
    return catalogue_.list().currentIndex();
}

int ListView::entryCount() const
{
    return catalogue_.count();
}

bool ListView::onScreen(int e) const
{
    const int top = topRow();
    return e >= top && e <= top + VisibleRows;
}

bool ListView::fullyOnScreen(int e) const
{
    const int top = topRow();
    return e >= top && e < top + VisibleRows;
}

int ListView::hitRow(double yTwips) const
{
    if (yTwips < 0)
        return -1;
    const int row = rowHeightTwips();
    if (row <= 0)
        return -1;
    const long long r = topRow() + static_cast<long long>(roundHalfEven(yTwips)) / row;
    return r < entryCount() ? static_cast<int>(r) : -1;
}

const QImage& ListView::backingImage() const
{
    return pane_->image;
}

// ------------------------------------------------------------------ layout

void ListView::layout(const QRect& twips)
{
    if (entryCount() == 0)
        return;
    const int oldRows = VisibleRows;
    inLayout_ = true;
    imageRenewed_ = false;
    placeTwips(pane_, screen_, twips.left(), twips.top(), twips.width(), twips.height());
    ensureImage();
    placeScrollBars();
    VisibleRows = computeVisibleRows();
    applyScrollRange();
    if (VisibleRows != oldRows)
        ResizeRowFontCache();
    inLayout_ = false;
    // What the first screen did not ask for is closed.
    firstScreen_.reset();
    const bool repaint = imageRenewed_ || VisibleRows != oldRows;
    imageRenewed_ = false;
    if (repaint)
        PaintList();
}

QStringList ListView::firstScreenFaces(double heightTwips) const
{
    QStringList faces;
    const int row = rowHeightTwips();
    if (row <= 0 || Check4->value() != 0)
        return faces;
    // Every whole row and the one partly shown, as the layout's slots, from
    // the top row the layout's scroll range leaves.
    const int rows = static_cast<int>(std::max(0.0, heightTwips) / row);
    const int top = std::min(topRow(), std::max(0, entryCount() - rows));
    for (int e = top; e <= top + rows && e < entryCount(); ++e)
        faces.append(catalogue_.entry(e).faceName());
    return faces;
}

void ListView::openFirstScreenAhead(double heightTwips)
{
    firstScreen_.reset();
    firstScreen_.emplace(fonts_.openFacesAhead(firstScreenFaces(heightTwips), Check1[0]->value() != 0,
                                               Check1[1]->value() != 0, OpenFrom::First));
}

void ListView::placeScrollBars()
{
    const double w = innerWidthTwips();
    const double h = innerHeightTwips();
    const QPoint inner = pane_->contentsRect().topLeft();
    const int barW = screen_.toPixelsX(kBarWidthTwips);
    const int left = inner.x() + screen_.toPixelsX(w - kBarWidthTwips);
    Sc3->setGeometry(left, inner.y(), barW, std::max(0, screen_.toPixelsY(h)));
    Sc1->setGeometry(left, inner.y() + screen_.toPixelsY(ScrollArrowHeight), barW,
                     std::max(0, screen_.toPixelsY(h - 2 * ScrollArrowHeight)));
}

// Maximum = entries − VisibleRows, not below 0; a page keeps one row of the
// previous page in view. Lowering the maximum under the top row moves the
// top row, which runs the top-row change handling.
void ListView::applyScrollRange()
{
    Sc1->setMaximum(std::max(0, entryCount() - VisibleRows));
    Sc1->setPageStep(VisibleRows > 1 ? VisibleRows - 1 : 1);
}

void ListView::ensureImage()
{
    const QSize size = pane_->contentsRect().size();
    if (pane_->image.size() == size && !pane_->image.isNull())
        return;
    if (size.isEmpty()) {
        pane_->image = QImage();
    } else {
        pane_->image = QImage(size, QImage::Format_RGB32);
        pane_->image.fill(systemColour(QPalette::Base));
    }
    framed_.clear();
    imageRenewed_ = true;
}

// Outside layout() the window may resize the pane on its own; the image
// follows at once. Inside layout() the repaint waits for the new geometry.
void ListView::Picture1_Resize()
{
    if (inLayout_) {
        ensureImage();
        return;
    }
    imageRenewed_ = false;
    ensureImage();
    if (!imageRenewed_)
        return;
    imageRenewed_ = false;
    placeScrollBars();
    PaintList();
}

// --------------------------------------------------------------- row fonts

void ListView::CreateRowFont(int slot)
{
    const int e = topRow() + slot;
    if (e > entryCount() - 1 || e < 0)
        return;
    const bool fast = Check4->value() != 0;
    const QString face = fast ? fonts_.captionFamily() : catalogue_.entry(e).faceName();
    QFont font = fonts_.makeFont(face, Check1[0]->value() != 0, Check1[1]->value() != 0, Check1[2]->value() != 0,
                                 Check1[3]->value() != 0, true);
    font.setPixelSize(fontPixelSize());
    // Load the face now, so that painting only selects ready fonts.
    QFontMetrics(font).ascent();
    RowFonts[static_cast<size_t>(slot)] = table_.create(font);
}

// The faces of the slots about to get a font, opened meanwhile on a thread
// of their own: a page of faces not drawn before costs about half as long.
FacesOpenedAhead ListView::openFacesAhead(int firstSlot, int lastSlot) const
{
    QStringList faces;
    if (Check4->value() == 0) {
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int e = topRow() + slot;
            if (e >= 0 && e < entryCount())
                faces.append(catalogue_.entry(e).faceName());
        }
    }
    return fonts_.openFacesAhead(faces, Check1[0]->value() != 0, Check1[1]->value() != 0);
}

void ListView::releaseSlot(int slot)
{
    FontTable::Id& id = RowFonts[static_cast<size_t>(slot)];
    if (id != 0) {
        table_.destroy(id);
        id = 0;
    }
}

void ListView::RebuildRowFonts()
{
    const FacesOpenedAhead ahead = openFacesAhead(0, static_cast<int>(RowFonts.size()) - 1);
    for (int slot = 0; slot < static_cast<int>(RowFonts.size()); ++slot) {
        releaseSlot(slot);
        CreateRowFont(slot);
    }
}

void ListView::ResizeRowFontCache()
{
    VisibleRows = computeVisibleRows();
    const int last = static_cast<int>(RowFonts.size()) - 1;
    if (last < VisibleRows) {
        RowFonts.resize(static_cast<size_t>(VisibleRows) + 1, 0);
        releaseSlot(last);
        const FacesOpenedAhead ahead = openFacesAhead(std::max(last, 0), VisibleRows);
        for (int slot = last; slot <= VisibleRows; ++slot)
            CreateRowFont(slot);
    } else {
        for (int slot = VisibleRows + 1; slot <= last; ++slot)
            releaseSlot(slot);
        RowFonts.resize(static_cast<size_t>(VisibleRows) + 1);
    }
}

// The top row went on by one: every font moves up a slot and only the new
// bottom row needs a font.
void ListView::shiftCacheDown()
{
    releaseSlot(0);
    std::rotate(RowFonts.begin(), RowFonts.begin() + 1, RowFonts.end());
    CreateRowFont(static_cast<int>(RowFonts.size()) - 1);
}

void ListView::shiftCacheUp()
{
    releaseSlot(static_cast<int>(RowFonts.size()) - 1);
    std::rotate(RowFonts.rbegin(), RowFonts.rbegin() + 1, RowFonts.rend());
    CreateRowFont(0);
}

// ---------------------------------------------------------------- painting

QString ListView::listSampleString(int fontClass) const
{
    if (fontClass < 1 || fontClass > 3)
        return QString();
    const int source = Check2[fontClass]->value() != 0 ? 1 : fontClass;
    return Text4[source]->text();
}

void ListView::drawSeparator(QPainter& p, int boundaryPx)
{
    // A box 30 twips high whose lower edge lies on the boundary, from the
    // left edge to the scroll bars.
    const double bottomTwips = screen_.toTwipsY(boundaryPx);
    const int top = screen_.toPixelsY(bottomTwips - kSeparatorTwips);
    const int right = screen_.toPixelsX(innerWidthTwips() - kBarWidthTwips);
    p.fillRect(QRect(0, top, right, boundaryPx - top), kSeparatorColour);
}

void ListView::drawRowBody(QPainter& p, int e, int k, const QFont* font)
{
    const int top = rowBoundary(k);
    const int bottom = rowBoundary(k + 1);
    const bool selected = catalogue_.list().isSelected(e);
    p.fillRect(QRect(0, top, drawWidth(), bottom - top),
               systemColour(selected ? QPalette::Highlight : QPalette::Base));
    if (!font)
        return;
    const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::ButtonText;
    p.setPen(systemColour(textRole));
    p.setFont(*font);
    const QFontMetrics fm = p.fontMetrics();
    // Centred as a single line on the cell height; not clipped, so a tall
    // face may reach into the neighbouring rows.
    const int textTop = (top + bottom - (fm.ascent() + fm.descent())) / 2;
    const FontEntry entry = catalogue_.entry(e);
    QString text = listSampleString(entry.classOf());
    if (text.isEmpty())
        text = entry.faceName();
    const QPoint baseline(kTextLeft, textTop + fm.ascent());
    // Fast display shows one face for every row, as it is.
    if (Check4->value() != 0 || !(font->styleStrategy() & QFont::NoFontMerging)) {
        p.drawText(baseline, text);
        return;
    }
    faceLines_.draw(p, baseline, text, *font, pane_->font(),
                 mutedColour(QApplication::palette(), textRole, selected ? QPalette::Highlight : QPalette::Window));
}

void ListView::PaintList()
{
    const int count = entryCount();
    QImage& image = pane_->image;
    if (count == 0 || image.isNull())
        return;
    const int H = image.height();
    const int W = drawWidth();
    const int top = topRow();
    const int current = cursor();
    const int lastSlot = static_cast<int>(RowFonts.size()) - 1;
    // A slot without a font leaves the font of the row before it selected.
    const QFont base = pane_->font();
    const QFont* font = &base;
    const QColor background = systemColour(QPalette::Base);
    int framedRow = -1;

    {
        QPainter p(&image);
        // Text may reach into the rows above and below, never under the bars.
        p.setClipRect(QRect(0, 0, W, H));
        int prevClass = 5;
        for (int k = 0;; ++k) {
            const int rowTop = rowBoundary(k);
            if (rowTop >= H)
                break;
            const int e = top + k;
            if (e > count - 1) {
                p.fillRect(QRect(0, rowTop, W, H - rowTop), background);
                break;
            }
            const int cls = catalogue_.classOf(e);
            const bool hasSlot = k <= lastSlot;
            if (hasSlot && RowFonts[static_cast<size_t>(k)] != 0)
                font = table_.get(RowFonts[static_cast<size_t>(k)]);
            drawRowBody(p, e, k, hasSlot ? font : nullptr);
            // The separator lies over the last pixel rows of the row above.
            if (prevClass < cls)
                drawSeparator(p, rowTop);
            if (hasSlot && e == current && k <= VisibleRows)
                framedRow = e;
            prevClass = cls;
        }
    }
    // Frames go on last, over the separator of the row below, so that the
    // XOR that later takes the frame off restores exactly what was there.
    framed_.clear();
    if (framedRow >= 0)
        xorFrame(framedRow);
    pane_->update();
    updateSummary();
}

void ListView::DrawRow(int e)
{
    const int count = entryCount();
    if (e < 0 || e >= count || !onScreen(e) || pane_->image.isNull())
        return;
    const int k = e - topRow();
    const QFont base = pane_->font();
    const QFont* font = &base;
    if (k < static_cast<int>(RowFonts.size()) && RowFonts[static_cast<size_t>(k)] != 0)
        font = table_.get(RowFonts[static_cast<size_t>(k)]);

    // The fill covers this row's frame.
    framed_.erase(std::remove(framed_.begin(), framed_.end(), e), framed_.end());
    {
        QPainter p(&pane_->image);
        p.setClipRect(QRect(0, 0, drawWidth(), pane_->image.height()));
        drawRowBody(p, e, k, font);
    }

    const int cls = catalogue_.classOf(e);
    const int prev = e > 0 ? catalogue_.classOf(e - 1) : cls;
    const int next = e < count - 1 ? catalogue_.classOf(e + 1) : cls;
    // The fill covered the boundary below; a class of one entry has a
    // boundary above as well, so both are drawn again.
    if (cls != next) {
        QPainter p(&pane_->image);
        drawSeparator(p, rowBoundary(k + 1));
    }
    if (cls != prev) {
        // This separator lies in the row above: keep that row's frame intact.
        const bool aboveFramed = std::find(framed_.begin(), framed_.end(), e - 1) != framed_.end();
        if (aboveFramed)
            xorFrame(e - 1);
        {
            QPainter p(&pane_->image);
            drawSeparator(p, rowBoundary(k));
        }
        if (aboveFramed)
            xorFrame(e - 1);
    }
    pane_->update();
}

// The dotted focus rectangle over the whole row, drawn by inverting every
// other pixel of its outline: drawing it twice removes it.
void ListView::xorFrame(int e)
{
    QImage& image = pane_->image;
    const auto it = std::find(framed_.begin(), framed_.end(), e);
    if (it != framed_.end())
        framed_.erase(it);
    else
        framed_.push_back(e);
    if (image.isNull())
        return;
    const int k = e - topRow();
    const int top = rowBoundary(k);
    const int bottom = rowBoundary(k + 1) - 1;
    const int right = drawWidth() - 1;
    if (right < 0 || bottom < top)
        return;
    const int w = image.width();
    const int h = image.height();
    auto flip = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || ((x + y) & 1) != 0)
            return;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        line[x] ^= 0x00FFFFFFu;
    };
    for (int x = 0; x <= right; ++x) {
        flip(x, top);
        if (bottom != top)
            flip(x, bottom);
    }
    for (int y = top + 1; y < bottom; ++y) {
        flip(0, y);
        if (right != 0)
            flip(right, y);
    }
    pane_->update(QRect(pane_->contentsRect().topLeft() + QPoint(0, top), QSize(right + 1, bottom - top + 1)));
}

void ListView::DrawCursorFrame(int e)
{
    if (e < 0 || e >= entryCount())
        return;
    xorFrame(e);
    catalogue_.setCurrentIndex(e);
}

void ListView::EraseCursorFrame(int e)
{
    if (!onScreen(e))
        return;
    xorFrame(e);
}

// --------------------------------------------------------- top row, cursor

void ListView::Sc1_Change()
{
    TopRowChanged();
}

void ListView::TopRowChanged()
{
    const int v = Sc1->value();
    if (v == PrevTopRow + 1)
        shiftCacheDown();
    else if (v == PrevTopRow - 1)
        shiftCacheUp();
    else
        RebuildRowFonts();
    PrevTopRow = v;
    PaintList();
    if (!Picture1->hasFocus())
        Picture1->setFocus(Qt::OtherFocusReason);
}

void ListView::MoveCursorTo(int oldIndex, int newIndex)
{
    const int count = entryCount();
    if (count == 0)
        return;
    newIndex = std::clamp(newIndex, 0, count - 1);
    catalogue_.setCurrentIndex(newIndex);
    showPreview(newIndex);
    if (!fullyOnScreen(newIndex)) {
        const int top = topRow();
        const int target = newIndex < top ? newIndex : newIndex - VisibleRows + 1;
        if (target != top && Sc1->setValueChecked(target))
            return; // the top-row change repaints, frame included
    }
    EraseCursorFrame(oldIndex);
    DrawCursorFrame(newIndex);
}

// Sets the cursor and the top row at once, without the preview: the top-row
// change repaints with the frame on the new cursor.
void ListView::setCursorAndTop(int newCursor, int newTop)
{
    const int old = cursor();
    catalogue_.setCurrentIndex(newCursor);
    if (newTop != topRow() && Sc1->setValueChecked(newTop))
        return;
    EraseCursorFrame(old);
    DrawCursorFrame(newCursor);
}

void ListView::Sc3_Change()
{
    if (Sc3->value() == 2)
        return;
    sectionJump();
    Sc3->setValue(2);
}

void ListView::sectionJump()
{
    const int count = entryCount();
    const int top = topRow();
    if (top >= count)
        return;
    const bool up = Sc3->value() == 1;
    const int J = catalogue_.classStart(2);
    const int O = catalogue_.classStart(3);
    const int maxTop = Sc1->maximum();
    int target = 0;
    switch (catalogue_.classOf(top)) {
    case 1:
        target = up ? 0 : std::min(J, maxTop);
        break;
    case 2:
        target = up ? (top == J ? 0 : J) : std::min(O, maxTop);
        break;
    case 3:
        if (!up) {
            MoveCursorTo(cursor(), count - 1);
            return;
        }
        target = top == O ? J : O;
        break;
    default:
        return;
    }
    // With no whole row the range reaches one past the last entry, where a
    // missing section starts; the cursor must stay on an entry.
    target = std::min(target, count - 1);
    const int old = cursor();
    catalogue_.setCurrentIndex(target);
    if (target != top) {
        Sc1->setValueChecked(target);
    } else {
        EraseCursorFrame(old);
        DrawCursorFrame(target);
    }
    showPreview(target);
}

// ----------------------------------------------------------------- settings

void ListView::Combo3_Change()
{
    const double size = numberValue(Combo3->text());
    if (size < 10 || size > 200)
        return;
    ListFontSize = static_cast<int>(roundHalfEven(size));
    if (entryCount() == 0)
        return;
    VisibleRows = computeVisibleRows();
    applyScrollRange();
    RebuildRowFonts();
    ResizeRowFontCache();
    PaintList();
}

void ListView::Bigger()
{
    const double current = numberValue(Combo3->text());
    for (int i = 0; i < Combo3->count(); ++i) {
        if (numberValue(Combo3->itemText(i)) > current) {
            Combo3->setText(Combo3->itemText(i));
            return;
        }
    }
}

void ListView::Smaller()
{
    const double current = numberValue(Combo3->text());
    for (int i = Combo3->count() - 1; i >= 0; --i) {
        if (numberValue(Combo3->itemText(i)) < current) {
            Combo3->setText(Combo3->itemText(i));
            return;
        }
    }
}

void ListView::Command7_Click()
{
    Bigger();
}

void ListView::Command3_Click()
{
    Smaller();
}

SampleStyles ListView::sampleStyles() const
{
    return SampleStyles{Check1[0]->value() != 0, Check1[1]->value() != 0, Check1[2]->value() != 0,
                        Check1[3]->value() != 0};
}

void ListView::Check1_Click(int)
{
    if (hooks_.stylesChanged)
        hooks_.stylesChanged(sampleStyles());
    RebuildRowFonts();
    PaintList();
}

void ListView::Check2_Click(int index)
{
    Text4[index]->setGreyed(Check2[index]->value() != 0);
    PaintList();
}

void ListView::Check4_Click()
{
    RebuildRowFonts();
    PaintList();
}

void ListView::Text4_Change(int)
{
    PaintList();
}

// -------------------------------------------------------------------- wheel

bool ListView::InstallWheelHook()
{
    if (!wheelHooked_) {
        // The bars pass their wheel to the list too: Sc3 must not jump
        // between classes under the wheel, and Sc1 moves one row a notch.
        for (QObject* o : {static_cast<QObject*>(pane_), static_cast<QObject*>(Sc1), static_cast<QObject*>(Sc3)})
            o->installEventFilter(this);
        wheelHooked_ = true;
    }
    return true;
}

void ListView::RemoveWheelHook()
{
    if (!wheelHooked_)
        return;
    for (QObject* o : {static_cast<QObject*>(pane_), static_cast<QObject*>(Sc1), static_cast<QObject*>(Sc3)})
        o->removeEventFilter(this);
    wheelHooked_ = false;
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int notches = static_cast<int>(roundHalfEven(wheel->angleDelta().y() / 120.0));
    const int target = Sc1->value() - notches;
    // A turn that would pass either end does nothing at all.
    if (notches != 0 && target >= 0 && target <= Sc1->maximum())
        Sc1->setValue(target);
    return watched != pane_;
}

// --------------------------------------------------------------------- keys

void ListView::Picture1_KeyDown(int keyCode, int shift)
{
    // Without entries only the Ctrl keys have work to do: the size steps and
    // the menu commands need no cursor.
    if (entryCount() == 0 && shift != kCtrl)
        return;
    switch (keyCode) {
    case VkEnter:
    case VkSpace:
        if (shift == kNone)
            toggleCursorEntry();
        return;
    case VkPageUp:
        if (shift == kNone)
            pageUp();
        return;
    case VkPageDown:
        if (shift == kNone)
            pageDown();
        return;
    case VkHome:
        Sc3->setValue(1);
        return;
    case VkEnd:
        Sc3->setValue(3);
        return;
    case VkLeft:
    case VkUp:
    case VkRight:
    case VkDown: {
        const int d = keyCode == VkLeft || keyCode == VkUp ? -1 : 1;
        if (shift == kShift)
            rangeStep(d);
        else if (shift == kCtrl)
            jumpToSelected(d);
        else
            MoveCursorTo(cursor(), cursor() + d);
        return;
    }
    case VkAddPad:
    case VkPlus:
        if (shift == kCtrl)
            Bigger();
        return;
    case VkSubtractPad:
    case VkMinus:
        if (shift == kCtrl)
            Smaller();
        return;
    default:
        break;
    }
    if (keyCode < VkA || keyCode > VkZ)
        return;
    if (shift == kNone || shift == kShift) {
        typeAhead(keyCode, shift == kShift);
    } else if (shift == kCtrl) {
        static const QString commands = QStringLiteral("ACDEHIJOS");
        if (commands.contains(QChar(keyCode)) && hooks_.ctrlCommand)
            hooks_.ctrlCommand(keyCode);
    }
}

void ListView::Picture1_KeyUp(int, int shift)
{
    if (shift == kNone)
        KeyRangeMode = KeyRange::None;
}

// Operations that act on the cursor entry need one; before the first click
// or cursor key there is none, and the top row on screen stands in for it,
// framed and previewed as if the user had moved there.
void ListView::adoptTopRowAsCursor()
{
    if (cursor() < 0)
        MoveCursorTo(-1, topRow());
}

void ListView::toggleCursorEntry()
{
    adoptTopRowAsCursor();
    const int c = cursor();
    catalogue_.setSelected(c, !catalogue_.list().isSelected(c));
    if (!onScreen(c)) {
        MoveCursorTo(c, c);
    } else {
        DrawRow(c);
        DrawCursorFrame(c);
    }
    updateSummary();
}

void ListView::rangeStep(int d)
{
    adoptTopRowAsCursor();
    if (KeyRangeMode == KeyRange::None)
        KeyRangeMode = catalogue_.list().isSelected(cursor()) ? KeyRange::Deselects : KeyRange::Selects;
    SetRowSelected(cursor(), KeyRangeMode == KeyRange::Selects);
    MoveCursorTo(cursor(), cursor() + d);
    SetRowSelected(cursor(), KeyRangeMode == KeyRange::Selects);
}

void ListView::SetRowSelected(int e, bool state)
{
    if (e < 0 || e >= entryCount() || catalogue_.list().isSelected(e) == state)
        return;
    catalogue_.setSelected(e, state);
    if (!onScreen(cursor())) {
        MoveCursorTo(cursor(), cursor());
    } else {
        DrawRow(e);
        DrawCursorFrame(e);
    }
    updateSummary();
}

void ListView::pageUp()
{
    const int top = topRow();
    const int page = Sc1->pageStep();
    if (cursor() != top)
        MoveCursorTo(cursor(), top);
    else if (top < page)
        setCursorAndTop(0, 0);
    else
        setCursorAndTop(cursor() - page, top - page);
}

void ListView::pageDown()
{
    const int top = topRow();
    const int page = Sc1->pageStep();
    const int lastWhole = top + VisibleRows - 1;
    if (cursor() != lastWhole)
        MoveCursorTo(cursor(), lastWhole);
    else if (top + page > Sc1->maximum())
        setCursorAndTop(entryCount() - 1, Sc1->maximum());
    else
        setCursorAndTop(cursor() + page, top + page);
}

void ListView::jumpToSelected(int direction)
{
    const SortedList& list = catalogue_.list();
    for (int e = cursor() + direction; e >= 0 && e < list.count(); e += direction) {
        if (list.isSelected(e)) {
            MoveCursorTo(cursor(), e);
            return;
        }
    }
}

// Walks once round the list from beside the cursor. Without a cursor the
// walk covers every entry once: forward from the first, backward from the
// last.
void ListView::typeAhead(int letter, bool backward)
{
    const int count = entryCount();
    const QString key = normaliseForMatch(QString(QChar(letter)));
    const int c = cursor();
    const int steps = c >= 0 ? count - 1 : count;
    const int start = c >= 0 ? c : (backward ? count : -1);
    for (int i = 1; i <= steps; ++i) {
        const int e = backward ? ((start - i) % count + count) % count : (start + i) % count;
        const QString face = catalogue_.entry(e).faceName();
        if (face.isEmpty())
            continue;
        const int len = face.at(0).isHighSurrogate() && face.size() > 1 ? 2 : 1;
        if (normaliseForMatch(face.left(len)) == key) {
            MoveCursorTo(c, e);
            return;
        }
    }
}

// -------------------------------------------------------------------- mouse

void ListView::Picture1_MouseDown(int button, int shift, double yTwips)
{
    int r = hitRow(yTwips);
    if (r < 0)
        return;
    // The partly shown row scrolls into view as the last whole row.
    if (r == topRow() + VisibleRows)
        Sc1->setValueChecked(topRow() + 1);
    if (DragMode == Drag::None)
        DragMode = button == kRightButton
                       ? Drag::MovesCursorOnly
                       : (catalogue_.list().isSelected(r) ? Drag::Deselects : Drag::Selects);
    const int old = cursor();
    EraseCursorFrame(old);
    if (shift == kShift) {
        // Without a cursor the range starts at the clicked row.
        const int anchor = old >= 0 ? old : r;
        const int a = std::min(anchor, r);
        const int n = std::abs(anchor - r);
        for (int e = a; e <= a + n; ++e) {
            const bool selected = catalogue_.list().isSelected(e);
            if ((button == kLeftButton && !selected) || (button == kRightButton && selected)) {
                catalogue_.setSelected(e, button == kLeftButton);
                if (onScreen(e))
                    DrawRow(e);
            }
        }
        updateSummary();
    } else if (button != kRightButton && yTwips >= 0 && yTwips <= innerHeightTwips()) {
        catalogue_.setSelected(r, !catalogue_.list().isSelected(r));
        DrawRow(r);
        updateSummary();
    }
    DrawCursorFrame(r);
    showPreview(r);
}

void ListView::Picture1_MouseMove(int, int, double yTwips)
{
    const int r = hitRow(yTwips);
    if (r >= 0) {
        const FontEntry entry = catalogue_.entry(r);
        QString tip = entry.faceName() + QStringLiteral(" - ") + className(entry.classOf());
        if (const QString details = faceDetails(fonts_, entry.faceName()); !details.isEmpty())
            tip += QLatin1Char('\n') + details;
        Picture1->setToolTip(plainToolTip(tip));
    } else {
        Picture1->setToolTip(QString());
    }
    if (DragMode == Drag::None)
        return;
    if (yTwips < 0 || yTwips > innerHeightTwips())
        return;
    // A drag goes on as the click that began it: the cursor alone follows
    // the right button; otherwise a Shift+click with the left button
    // selects up to the row, one with the right button deselects.
    if (DragMode == Drag::MovesCursorOnly)
        Picture1_MouseDown(kRightButton, kNone, yTwips);
    else
        Picture1_MouseDown(DragMode == Drag::Selects ? kLeftButton : kRightButton, kShift, yTwips);
}

void ListView::Picture1_MouseUp(int, int, double)
{
    DragMode = Drag::None;
}

// ------------------------------------------------------------------- hooks

void ListView::updateSummary()
{
    if (hooks_.updateSummary)
        hooks_.updateSummary();
}

void ListView::showPreview(int index)
{
    if (hooks_.showPreview)
        hooks_.showPreview(index);
}

} // namespace typoran
