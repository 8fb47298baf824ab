#include "preview/Preview.h"

#include "catalogue/Catalogue.h"
#include "catalogue/FaceDetails.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FaceText.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace typoran {

namespace {

const QString kPaneTip = QStringLiteral("クリックすると全画面で表示できます。");
const QString kSizeTip = QStringLiteral("クリックするとフォントサイズを変更できます。");
const QString kNoPreview = QStringLiteral("...");

// Places inside Picture2, in twips from the inner top left corner.
constexpr double kTextLeft = 120, kTextTop = 360, kTextWidth = 4335, kTextBottomGap = 420;
constexpr double kNameLeft = 120, kNameTop = 60;
constexpr double kSizeRightGap = 915, kSizeTop = 60, kSizeWidth = 735, kSizeHeight = 255;
constexpr double kPaneWidth = 4575, kPaneTop = 7320;

constexpr int kMinSize = 10, kMaxSize = 200;

// The sample text wraps within the label and is cut at its bottom. A word
// wider than the label (a run of Latin letters at a large size) breaks
// anywhere rather than running out of sight on the right.
class SampleTextLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QString text = this->text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setClipRect(rect());
        // The characters the face has no glyph for come from the interface
        // font in the muted colour.
        drawFaceText(painter, QRectF(contentsRect()), text, font(), QApplication::font(),
                     mutedColour(QApplication::palette(), QPalette::WindowText, QPalette::Base));
    }
};

} // namespace

// The pane's one box, the size input, carries a title of its own rather
// than the window caption.
Preview::Preview(Catalogue& catalogue, FontSystem& fonts, Dialogs& dialogs, const ScreenMetrics& screen,
                 QWidget* window, QString /*caption*/, std::function<QString(int)> sampleTextInUse)
    : QObject(window)
    , catalogue_(catalogue)
    , fonts_(fonts)
    , dialogs_(dialogs)
    , screen_(screen)
    , window_(window)
    , sampleTextInUse_(std::move(sampleTextInUse))
{
    Picture2 = new QFrame(window);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFrameShape(QFrame::Box);
    Picture2->setFrameShadow(QFrame::Plain);
    Picture2->setLineWidth(1);
    Picture2->setBackgroundRole(QPalette::Base);
    Picture2->setAutoFillBackground(true);
    Picture2->setToolTip(kPaneTip);

    // Face names and sample texts are shown as they are, never as markup.
    Label3 = new QLabel(kNoPreview, Picture2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);

    Label13 = new QLabel(Picture2);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setTextFormat(Qt::PlainText);
    Label13->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label13->setToolTip(kSizeTip);

    Label4 = new SampleTextLabel(Picture2);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::PlainText);
    Label4->setToolTip(kPaneTip);
    // Picture2's base background would otherwise give the label the Text role.
    Label4->setForegroundRole(QPalette::WindowText);
    QPalette textPalette = Label4->palette();
    textPalette.setColor(QPalette::WindowText, textPalette.color(QPalette::ButtonText));
    Label4->setPalette(textPalette);

    Label3->adjustSize();
    setPreviewSize(PreviewSize);

    for (QObject* o : std::initializer_list<QObject*>{Picture2, Label3, Label4, Label13})
        o->installEventFilter(this);

    placeNormal(window->width() * screen_.twipsPerPixelX, window->height() * screen_.twipsPerPixelY);
    Picture2->raise();
}

bool Preview::hasPreviewed() const
{
    return Label3->text() != kNoPreview;
}

void Preview::ShowPreview(int index)
{
    if (index < 0 || index >= catalogue_.count())
        return;
    previewedEntry_ = index;
    const FontEntry entry = catalogue_.entry(index);
    const QString face = entry.faceName();
    const int fontClass = entry.classOf();
    if (hasFace_ && face == previewedFace_)
        return;

    Label3->setText(face + QStringLiteral(" ( ") + className(fontClass) + QStringLiteral(" )"));
    Label3->adjustSize();

    // Qt has no character set on a font; the face alone picks the glyphs.
    Label4->setFont(fonts_.makeFont(face, styles_.bold, styles_.italic, styles_.underline, styles_.strikeOut, true));
    applyFontSize();
    previewedFace_ = face;
    hasFace_ = true;

    Label4->setText(sampleTextInUse_(fontClass));

    // The pane's own tip first; below it what the face is.
    const QString details = faceDetails(fonts_, face);
    const QString tip = details.isEmpty() ? kPaneTip : plainToolTip(kPaneTip + QLatin1Char('\n') + details);
    Picture2->setToolTip(tip);
    Label4->setToolTip(tip);
}

void Preview::refreshText(int fontClass)
{
    if (!hasPreviewed())
        return;
    const int cursor = catalogue_.list().currentIndex();
    if (cursor < 0 || cursor >= catalogue_.count() || catalogue_.classOf(cursor) != fontClass)
        return;
    Label4->setText(sampleTextInUse_(fontClass));
}

void Preview::clear()
{
    Label4->clear();
    Label3->setText(kNoPreview);
    Label3->adjustSize();
    previewedFace_.clear();
    hasFace_ = false;
    previewedEntry_ = -1;
    Picture2->setToolTip(kPaneTip);
    Label4->setToolTip(kPaneTip);
}

void Preview::setStyles(const SampleStyles& styles)
{
    styles_ = styles;
    QFont font = Label4->font();
    font.setBold(styles.bold);
    font.setItalic(styles.italic);
    font.setUnderline(styles.underline);
    font.setStrikeOut(styles.strikeOut);
    Label4->setFont(font);
}

void Preview::setTextColor(const QColor& color)
{
    QPalette p = Label4->palette();
    p.setColor(QPalette::WindowText, color);
    Label4->setPalette(p);
}

void Preview::setPreviewSize(int points)
{
    PreviewSize = points;
    applyFontSize();
    Label13->setText(QString::number(PreviewSize) + QStringLiteral(" point"));
    placeSizeLabel();
}

void Preview::applyFontSize()
{
    // Qt refuses a size of 0 or less; the label keeps its last size then.
    if (PreviewSize <= 0)
        return;
    QFont font = Label4->font();
    font.setPointSize(PreviewSize);
    Label4->setFont(font);
}

void Preview::Label13_Click()
{
    InputRequest request;
    request.prompt = QStringLiteral("プレビューウインドウのフォントサイズを設定してください。\r\n"
                                    "設定できる範囲は、10～200ポイントです。");
    request.title = QStringLiteral("プレビューウインドウ - フォントサイズの設定");
    request.defaultText = QString::number(PreviewSize);
    const QString answer = dialogs_.input(window_, request);

    const double n = roundHalfEven(numberValue(answer));
    if (std::isnan(n) || n == 0)
        return;
    setPreviewSize(static_cast<int>(std::clamp(n, double(kMinSize), double(kMaxSize))));
}

// ---- Placement -------------------------------------------------------------

double Preview::innerWidthTwips() const
{
    return Picture2->contentsRect().width() * screen_.twipsPerPixelX;
}

double Preview::innerHeightTwips() const
{
    return Picture2->contentsRect().height() * screen_.twipsPerPixelY;
}

QRect Preview::innerRectPx(double left, double top, double width, double height) const
{
    const QPoint origin = Picture2->contentsRect().topLeft();
    return QRect(origin.x() + screen_.toPixelsX(left), origin.y() + screen_.toPixelsY(top),
                 std::max(0, screen_.toPixelsX(width)), std::max(0, screen_.toPixelsY(height)));
}

void Preview::placeLabels(double label4WidthTwips, double label4HeightTwips)
{
    Label4->setGeometry(innerRectPx(kTextLeft, kTextTop, label4WidthTwips, label4HeightTwips));
    placeSizeLabel();
    Label3->move(innerRectPx(kNameLeft, kNameTop, 0, 0).topLeft());
}

// The size label keeps its right edge and top; an interface font too wide or
// too tall for its box ("200 point") widens it to the left and makes it
// taller, rather than cutting the text.
void Preview::placeSizeLabel()
{
    QRect r = innerRectPx(innerWidthTwips() - kSizeRightGap, kSizeTop, kSizeWidth, kSizeHeight);
    const QFontMetrics fm = Label13->fontMetrics();
    const int width = fm.horizontalAdvance(Label13->text()) + 1;
    if (width > r.width())
        r.setLeft(r.right() + 1 - width);
    r.setHeight(std::max(r.height(), fm.height()));
    Label13->setGeometry(r);
}

void Preview::placeNormal(double w, double h)
{
    const double left = w >= 6000 ? w - 4710 : 1290;
    const double height = h >= 8430 ? h - 7440 : 990;
    Picture2->setFrameShape(QFrame::Box);
    Picture2->setGeometry(screen_.toPixelsX(left), screen_.toPixelsY(kPaneTop),
                          screen_.toPixelsX(kPaneWidth), screen_.toPixelsY(height));
    placeLabels(kTextWidth, innerHeightTwips() - kTextBottomGap);
}

void Preview::layout(double clientWidthTwips, double clientHeightTwips)
{
    // A resize while the button is held keeps the pane over the whole window.
    if (fullWindow_)
        enterFullWindow();
    else
        placeNormal(clientWidthTwips, clientHeightTwips);
    Picture2->raise();
}

void Preview::enterFullWindow()
{
    fullWindow_ = true;
    Picture2->setFrameShape(QFrame::NoFrame);
    Picture2->setGeometry(0, 0, window_->width(), window_->height());
    Picture2->raise();
    const double w = window_->width() * screen_.twipsPerPixelX;
    const double h = window_->height() * screen_.twipsPerPixelY;
    placeLabels(w - 240, h);
}

void Preview::leaveFullWindow()
{
    fullWindow_ = false;
    placeNormal(window_->width() * screen_.twipsPerPixelX, window_->height() * screen_.twipsPerPixelY);
}

bool Preview::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);

    if (watched == Label13) {
        // A click on the size label asks for a size; it never blows the pane up.
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            label13Pressed_ = true;
        } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            const bool click = label13Pressed_ && Label13->rect().contains(mouse->position().toPoint());
            label13Pressed_ = false;
            if (click)
                Label13_Click();
        }
        event->accept();
        return true;
    }

    if (type == QEvent::MouseButtonRelease)
        leaveFullWindow();
    else
        enterFullWindow();
    // Handled here, so the press on a label does not reach Picture2 again.
    event->accept();
    return true;
}

} // namespace typoran
