/*
 * Implements the main window: it builds the settings column, the list and the preview, hands the
 * shared catalogue, sample texts and pages to the output, print, HTML and selection objects, and
 * connects their buttons. The constructor must run first, then startUp, then showStartWindow.
 * Until the window is shown, its place lives in pendingRect_ and pendingState_; after that, resize
 * and move events keep normalOuter_ and frame_ up to date. startUp applies "font.ini" in file
 * order, and shutDown writes it back once, keeping the old file as "font.ini.bak" when start-up
 * did not read it through.
 */
#include "app/Form1.h"

#include "app/HelpTopics.h"
#include "app/SettingsFile.h"
#include "html/ColourPage.h"
#include "html/FolderBrowser.h"
#include "html/HtmlExport.h"
#include "html/HtmlSettingsPage.h"
#include "listview/ListView.h"
#include "output/PrintPage.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Place.h"
#include "platform/Printer.h"
#include "platform/TabControl.h"
#include "platform/Text.h"
#include "platform/WindowFrame.h"
#include "preview/Preview.h"
#include "print/PrintJob.h"
#include "selection/SelectionCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <cerrno>
#include <cmath>

namespace typoran {

// The font is taken by value, so the caller's font is left as it was and the changed copy is
// returned.
QFont interfaceFont(QFont font)
{
    font.setPointSize(9);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

Form1::Form1(FontSystem& fonts, Printers& printers, Dialogs& dialogs, QString programFolder)
    : QWidget(nullptr), fonts_(fonts), printers_(printers), dialogs_(dialogs),
      screen_(ScreenMetrics::fromPrimaryScreen())
{
    // AppFolder copies the chosen settings folder, and both startUp and saveSettings join
    // "font.ini" to it.
    places_ = chooseAppPlaces(programFolder, userFoldersFromEnvironment());
    AppFolder = places_.settingsFolder;
    setWindowTitle(QStringLiteral("タイポラン　Version ") + AppVersion);
    // wireEvents connects the pointers that buildControls assigns, so this order is required.
    buildControls();
    wireEvents();
    // Where the window opens when start-up fails before the settings file
    // has placed it.
    placeAtDefault();
    // Help requests raised from any box go to openHelp with their topic.
    dialogs_.setHelpHandler([this](int topic) { openHelp(topic); });
}

Form1::~Form1()
{
    // Removes the application-wide filter that wireEvents installed, so the application no longer
    // calls eventFilter on this window as it is destroyed.
    qApp->removeEventFilter(this);
}

void Form1::buildControls()
{
    const ScreenMetrics& s = screen_;
    // Picture5 is the settings column, and Layout later places it against the window's right edge.
    Picture5 = new QWidget(this);
    Frame3 = new QGroupBox(QStringLiteral("フォントリストの設定"), Picture5);
    // 75 twips taller than the design's 2655, so that the summary line
    // fits below the style boxes in a Japanese interface font.
    placeTwips(Frame3, s, 0, 0, 4575, 2730);

    SSTab1 = new TabControl(Picture5);
    // The tabs start 30 twips below Frame3, which ends at 2730.
    placeTwips(SSTab1, s, 0, 2760, 4575, 3375);
    SSTab1->setToolTip(QStringLiteral("様々な設定を行います。"));

    // preview_ is still null here because it is created further down, so a change made while the
    // pages are built refreshes nothing.
    textsPage_ = new SampleTextsPage(sampleTexts_, s, [this](int cls) {
        if (preview_)
            preview_->refreshText(cls);
    });
    printPage_ = new PrintPage(s);
    htmlPage_ = new HtmlSettingsPage(s);
    colourPage_ = new ColourPage(s);
    SSTab1->insertTab(kTextsTab, textsPage_, QStringLiteral("文字列設定"));
    SSTab1->insertTab(kPrintTab, printPage_, QStringLiteral("印刷設定"));
    SSTab1->insertTab(kHtmlTab, htmlPage_, QStringLiteral("HTML設定"));
    SSTab1->insertTab(kColourTab, colourPage_, QStringLiteral("文字色設定"));

    // Each entry stores the address of a member pointer, so the loop below assigns Command6 to
    // Command5. The buttons form two rows of three: each is 1455 twips wide at lefts 0, 1560 and
    // 3120, and 375 twips high at tops 6240 and 6720, leaving gaps of 105 twips.
    struct ButtonPlace {
        QPushButton** button;
        const char* caption;
        double left, top;
        const char* tip;
    };
    const ButtonPlace buttons[] = {
        {&Command6, "簡単選択...", 0, 6240, "様々な条件でフォントを選択します。"},
        {&Command8, "コピー...", 1560, 6240, "選択されているフォント名をコピーします。"},
        {&Command9, "ヘルプ", 3120, 6240, "タイポランのヘルプを表示します。"},
        {&Command2, "HTML出力", 0, 6720, "選択されているフォントのHTML出力を行います。"},
        {&Command4, "プリンタ設定", 1560, 6720, "プリンタの設定を行います。WinNT/2000/XPでは設定が反映されません。"},
        {&Command5, "印刷", 3120, 6720, "選択されているフォントを印刷します。"},
    };
    for (const ButtonPlace& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), Picture5);
        placeTwips(*b.button, s, b.left, b.top, 1455, 375);
        (*b.button)->setToolTip(QString::fromUtf8(b.tip));
    }

    OutputControls oc;
    oc.catalogue = &catalogue_;
    oc.print = printPage_;
    oc.texts = textsPage_;
    oc.Combo5 = htmlPage_->Combo5;
    oc.Text5 = htmlPage_->Text5;
    oc.Label31 = htmlPage_->Label31;
    oc.SSTab1 = SSTab1;
    oc.printers = &printers_;
    oc.dialogs = &dialogs_;
    oc.owner = this;
    // The title was set in the constructor before buildControls, so the caption already carries
    // the version.
    oc.caption = windowTitle();
    // Created after the pages because it takes pointers to them; it lives inside Frame3.
    output_ = new OutputSettings(oc, s, Frame3);

    // These hooks use preview_ and selection_, which are assigned further down, so they depend on
    // the list not calling them while it is being constructed.
    ListViewHooks hooks;
    hooks.showPreview = [this](int index) { preview_->ShowPreview(index); };
    hooks.updateSummary = [this] { output_->UpdateSummary(false); };
    hooks.ctrlCommand = [this](int vk) { selection_->listCommand(vk); };
    hooks.stylesChanged = [this](const SampleStyles& styles) { preview_->setStyles(styles); };
    listView_ = new ListView(catalogue_, fonts_, s, this, Frame3, hooks);

    preview_ = new Preview(catalogue_, fonts_, dialogs_, s, this, windowTitle(),
                           [this](int cls) { return textsPage_->sampleTextInUse(cls); });
    // Puts Picture2 above its parent's other children.
    preview_->Picture2->raise();

    PrintJobParts pj;
    pj.window = this;
    pj.Command5 = Command5;
    pj.output = output_;
    pj.catalogue = &catalogue_;
    pj.texts = textsPage_;
    pj.fonts = &fonts_;
    pj.printers = &printers_;
    pj.dialogs = &dialogs_;
    // The styles and the colour are read through these functions when the job runs, so it uses the
    // state of that moment.
    pj.styles = [this] { return listView_->sampleStyles(); };
    pj.textColor = [this] { return colourPage_->TextColor(); };
    printJob = new PrintJob(pj, this);

    HtmlExportControls hc;
    hc.window = this;
    hc.Command2 = Command2;
    hc.catalogue = &catalogue_;
    hc.settings = htmlPage_;
    hc.colours = colourPage_;
    hc.texts = textsPage_;
    hc.output = output_;
    hc.styles = [this] { return listView_->sampleStyles(); };
    hc.dialogs = &dialogs_;
    hc.caption = windowTitle();
    htmlExport_ = new HtmlExport(hc, this);

    // The copy command reads the current HTML colour through the function passed here.
    selection_ = new SelectionCommands(catalogue_, *listView_, dialogs_, this, Command6, Command8,
                                       [this] { return colourPage_->HtmlColor(); });
}

void Form1::wireEvents()
{
    // Most buttons go straight to the object that owns their work. Only the help button and the
    // tab change pass through Form1.
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    connect(Command2, &QPushButton::clicked, htmlExport_, &HtmlExport::Command2_Click);
    connect(Command4, &QPushButton::clicked, output_, &OutputSettings::Command4_Click);
    connect(Command5, &QPushButton::clicked, printJob, &PrintJob::Command5_Click);
    // The tab index is dropped, since SSTab1_Click refreshes whichever tab is showing.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(); });
    connect(colourPage_, &ColourPage::textColorChanged, preview_, &Preview::setTextColor);
    connect(Command6, &QPushButton::clicked, selection_, &SelectionCommands::Command6_Click);
    connect(Command8, &QPushButton::clicked, selection_, &SelectionCommands::Command8_Click);
    // The browse button hands the HTML settings page to the folder dialog, which updates that
    // page.
    connect(htmlPage_->Command1, &QPushButton::clicked, this,
            [this] { browseOutputFolder(*htmlPage_, dialogs_, this); });
    // The window sees every key before the focused control does.
    qApp->installEventFilter(this);
}

void Form1::startUp()
{
    try {
        // Installed before anything else; shutDown removes it only if it is still hooked.
        listView_->InstallWheelHook();

        const QString path = AppFolder + QStringLiteral("font.ini");
        // A first run shows the welcome box and then starts from the defaults.
        if (!SettingsFile::exists(path)) {
            MessageRequest box{QStringLiteral("タイポランをダウンロードして頂きありがとうございます。") + kCrLf +
                                   QStringLiteral("操作の説明などはヘルプをご覧下さい。"),
                               Icon::Information, Buttons::Ok, -1, caption()};
            dialogs_.message(this, box);
            ResetSettings();
        } else {
            // Set before reading, so any outcome except Read leaves the old file to be kept as
            // "font.ini.bak" at exit.
            keepOldSettings_ = true;
            const SettingsRead read = SettingsFile::read(path, AppVersion);
            // What was read before a failure stays applied.
            applySettings(read.settings, read.fieldsRead);
            switch (read.outcome) {
            case SettingsRead::Outcome::Read:
                keepOldSettings_ = false;
                break;
            case SettingsRead::Outcome::OtherVersion: {
                MessageRequest box{QStringLiteral("タイポランをバージョンアップして頂きありがとうございます。") +
                                       kCrLf + QStringLiteral("操作の説明などはヘルプをご覧下さい。"),
                                   Icon::Information, Buttons::Ok, -1, caption()};
                dialogs_.message(this, box);
                // ResetSettings covers only some settings, so other values already applied from
                // this file remain in place.
                ResetSettings();
                break;
            }
            case SettingsRead::Outcome::DataError: {
                MessageRequest box{QStringLiteral("データの読み込み中にエラーが発生しました！") + kCrLf +
                                       QStringLiteral("一度、データをリセットします。"),
                                   Icon::Warning, Buttons::Ok, -1, caption()};
                dialogs_.message(this, box);
                ResetSettings();
                break;
            }
            case SettingsRead::Outcome::StartupError:
                // Thrown so that the start-up error box below reports it; the catalogue is then
                // left unfilled.
                throw read.error;
            }
        }

        // The list, selection and preview state is cleared before the catalogue is filled.
        listView_->PrevTopRow = 0;
        listView_->DragMode = ListView::Drag::None;
        listView_->KeyRangeMode = ListView::KeyRange::None;
        selection_->LastPattern.clear();
        preview_->clear();

        // Filled last. Layout skips the list while the catalogue is empty.
        catalogue_.fill(fonts_);
    } catch (const SettingsStartupError& e) {
        MessageRequest box{QStringLiteral("起動時にエラーが発生しました！") + kCrLf + e.description +
                               QStringLiteral("(") + QString::number(e.code) + QStringLiteral(")"),
                           Icon::Warning, Buttons::Ok, -1, caption()};
        dialogs_.message(this, box);
    } catch (const PlatformError& e) {
        MessageRequest box{QStringLiteral("起動時にエラーが発生しました！") + kCrLf + e.description() +
                               QStringLiteral("(") + QString::number(e.code()) + QStringLiteral(")"),
                           Icon::Warning, Buttons::Ok, -1, caption()};
        dialogs_.message(this, box);
    }
}

void Form1::showStartWindow()
{
    const QRect outer = toPixels(pendingRect_);
    const int state = pendingState_;
    // The list's faces are opened while the window is made and mapped. The
    // list is the window's height less its margins and less the frame, which
    // is not known yet: at most a row more than it shows, opened last.
    listView_->openFirstScreenAhead(pendingRect_.height() - 240);
    // The stored rectangle is the frame's. The frame is asked for before the
    // window is mapped, so that the window opens there at once and the list
    // is laid out and its row fonts made once, at the restored size. Shown
    // in the normal state first, so that a later restore returns to it.
    frame_ = requestFrameMargins(this).value_or(QMargins());
    setGeometry(outer.marginsRemoved(frame_));
    // Set before shown_ so that normalRectTwips switches to reading normalOuter_.
    normalOuter_ = outer;
    shown_ = true;
    show();
    // 2 maximises and 1 minimises after the normal show, so normalOuter_ keeps the rectangle to
    // restore to.
    if (state == 2)
        showMaximized();
    else if (state == 1)
        showMinimized();
    listView_->Picture1->setFocus();
}

void Form1::placeAtDefault()
{
    // The default rectangle depends only on the screen's size in twips.
    const QRectF r = Settings::defaultWindow(screen_.widthTwips, screen_.heightTwips);
    moveWindowTwips(r.left(), r.top(), r.width(), r.height());
}

void Form1::placeWindowChecked()
{
    const double sw = screen_.widthTwips;
    const double sh = screen_.heightTwips;
    const QRectF r = normalRectTwips();
    // For a screen 19200 twips wide, a window at left 18000 with width 4000 ends at 22000, so it
    // is moved to the default place.
    if (r.width() > sw || r.height() > sh || r.left() < 0 || r.top() < 0 || r.left() + r.width() > sw ||
        r.top() + r.height() > sh)
        placeAtDefault();
}

Settings Form1::defaultSettings() const
{
    return Settings::defaults(Settings::defaultWindow(screen_.widthTwips, screen_.heightTwips), places_.htmlFolder);
}

void Form1::ResetSettings()
{
    // Built from the same default window and HTML folder that a first start uses.
    const Settings d = defaultSettings();
    // The window state is not reset: a maximised window stays maximised, and
    // the move below sets the rectangle it returns to when restored.
    moveWindowTwips(d.window.left(), d.window.top(), d.window.width(), d.window.height());
    listView_->Combo3->setText(d.listFontSize);
    preview_->setPreviewSize(d.previewSize);
    printPage_->Combo1->setText(d.printFontSize);
    printPage_->Combo7->setText(d.printUnit);
    printPage_->Combo6->setText(d.printColumns);
    htmlPage_->Combo4->setText(d.htmlFontSize);
    htmlPage_->Combo5->setText(d.htmlFontsPerFile);
    htmlPage_->Text3->setText(d.htmlFolder);
    // Classes are numbered 1 to 3, so the loops run from 1.
    for (int c = 1; c <= 3; ++c)
        listView_->Text4[c]->setText(d.ofClass(c).listSample);
    for (int c = 1; c <= 3; ++c)
        textsPage_->Text1[c]->setTextValue(d.ofClass(c).sampleText);
}

void Form1::applySettings(const Settings& s, int fieldCount)
{
    // Each call of next counts one setting, and the k-th call is true only while k ≤ fieldCount.
    // That gives 12 fields before the class loop, 10 for each of the 3 classes and 8 in the style
    // loop, so a full record takes 50 calls.
    int applied = 0;
    // Whether the next setting is still within fieldCount.
    auto next = [&applied, fieldCount] { return applied++ < fieldCount; };
    if (!next())
        return;
    moveWindowTwips(s.window.left(), s.window.top(), s.window.width(), s.window.height());
    // A stored rectangle that lies partly off the screen falls back to the default place.
    placeWindowChecked();
    if (!next())
        return;
    // An out-of-range state is refused, and the previous state is kept.
    setWindowStateValue(s.windowState);
    if (!next())
        return;
    listView_->Combo3->setText(s.listFontSize);
    if (!next())
        return;
    listView_->Check4->setValue(s.fastDisplay);
    if (!next())
        return;
    preview_->setPreviewSize(s.previewSize);
    if (!next())
        return;
    printPage_->Combo1->setText(s.printFontSize);
    if (!next())
        return;
    printPage_->Combo7->setText(s.printUnit);
    if (!next())
        return;
    printPage_->Combo6->setText(s.printColumns);
    if (!next())
        return;
    htmlPage_->Combo4->setText(s.htmlFontSize);
    if (!next())
        return;
    htmlPage_->Combo5->setText(s.htmlFontsPerFile);
    if (!next())
        return;
    htmlPage_->Text3->setText(s.htmlFolder);
    if (!next())
        return;
    htmlPage_->Text5->setText(s.htmlFileName);
    for (int c = 1; c <= 3; ++c) {
        const ClassSettings& cs = s.ofClass(c);
        if (!next())
            return;
        listView_->Text4[c]->setText(cs.listSample);
        if (!next())
            return;
        listView_->Check2[c]->setValue(cs.listSameAsJapanese);
        if (!next())
            return;
        textsPage_->Check3[c]->setValue(cs.sampleSameAsJapanese);
        if (!next())
            return;
        // The colour array is indexed from 0 while classes start at 1, hence c - 1.
        colourPage_->Sc2[c]->setValueChecked(s.htmlColour[static_cast<size_t>(c - 1)]);
        if (!next())
            return;
        // Emptied first, as reading a block does: the box reacts to the
        // new text even when it equals the old one.
        textsPage_->Text1[c]->setTextValue(QString());
        textsPage_->Text1[c]->setTextValue(cs.sampleText);
        for (int slot = 1; slot <= 5; ++slot) {
            if (!next())
                return;
            // The slot is emptied first for the same reason as the text box above.
            sampleTexts_.setSlot(c, slot, QString());
            sampleTexts_.setSlot(c, slot, cs.phrases[static_cast<size_t>(slot - 1)]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!next())
            return;
        // Styles and margins are interleaved per index, in file order: styles[0], margins[0],
        // styles[1], and so on.
        listView_->Check1[i]->setValue(s.styles[static_cast<size_t>(i)]);
        if (!next())
            return;
        printPage_->Text2[i]->setText(s.margins[static_cast<size_t>(i)]);
    }
}

// Fills the same fields that applySettings reads.
Settings Form1::collectSettings() const
{
    Settings s;
    s.window = normalRectTwips();
    s.windowState = windowStateValue();
    // Takes the list's font size in use rather than the combo box text.
    s.listFontSize = QString::number(listView_->ListFontSize);
    s.fastDisplay = listView_->Check4->value();
    s.previewSize = preview_->PreviewSize;
    s.printFontSize = printPage_->Combo1->text();
    s.printUnit = printPage_->Combo7->text();
    s.printColumns = printPage_->Combo6->text();
    s.htmlFontSize = htmlPage_->Combo4->text();
    s.htmlFontsPerFile = htmlPage_->Combo5->text();
    s.htmlFolder = htmlPage_->Text3->text();
    s.htmlFileName = htmlPage_->Text5->text();
    for (int c = 1; c <= 3; ++c) {
        ClassSettings& cs = s.ofClass(c);
        cs.listSample = listView_->Text4[c]->text();
        cs.listSameAsJapanese = listView_->Check2[c]->value();
        cs.sampleSameAsJapanese = textsPage_->Check3[c]->value();
        s.htmlColour[static_cast<size_t>(c - 1)] = colourPage_->Sc2[c]->value();
        cs.sampleText = textsPage_->Text1[c]->textValue();
        for (int slot = 1; slot <= 5; ++slot)
            cs.phrases[static_cast<size_t>(slot - 1)] = sampleTexts_.slot(c, slot);
    }
    for (int i = 0; i < 4; ++i) {
        s.styles[static_cast<size_t>(i)] = listView_->Check1[i]->value();
        s.margins[static_cast<size_t>(i)] = printPage_->Text2[i]->text();
    }
    return s;
}

QRect Form1::toPixels(const QRectF& twips) const
{
    // Width and height are at least one pixel, so a zero or tiny size in twips still gives a
    // usable rectangle.
    return QRect(screen_.toPixelsX(twips.left()), screen_.toPixelsY(twips.top()),
                 std::max(1, screen_.toPixelsX(twips.width())), std::max(1, screen_.toPixelsY(twips.height())));
}

// The window's outer rectangle, frame included, in the normal state: what a
// maximised or minimised window returns to.
QRectF Form1::normalRectTwips() const
{
    // Before showing, the stored twips are returned unchanged, with no round trip through pixels.
    if (!shown_)
        return pendingRect_;
    return QRectF(screen_.toTwipsX(normalOuter_.x()), screen_.toTwipsY(normalOuter_.y()),
                  screen_.toTwipsX(normalOuter_.width()), screen_.toTwipsY(normalOuter_.height()));
}

void Form1::moveWindowTwips(double left, double top, double width, double height)
{
    pendingRect_ = QRectF(left, top, width, height);
    const QRect outer = toPixels(pendingRect_);
    // Before the window is shown the frame is unknown, so the outer rectangle is set directly.
    if (!shown_) {
        // A start-up box centres itself over the window that is to come.
        setGeometry(outer);
        return;
    }
    // The window leaves the maximised or minimised state first, so the geometry below applies to
    // the normal window.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        setWindowState(Qt::WindowNoState);
    setGeometry(outer.marginsRemoved(frame_));
    normalOuter_ = outer;
}

// Only what the window manager confirms as the normal state counts: the
// geometry a maximising gives arrives before the program learns the new state.
void Form1::trackNormalRect()
{
    // Skipped before showing and while the window is hidden; shutDown hides it before writing.
    if (!shown_ || !isVisible())
        return;
    const FrameState s = currentFrameState(this);
    if (!s.normal)
        return;
    frame_ = s.margins;
    // The outer rectangle is the client geometry plus the frame's margins.
    normalOuter_ = geometry().marginsAdded(s.margins);
}

int Form1::windowStateValue() const
{
    if (!shown_)
        return pendingState_;
    // Minimised is checked first, so a window minimised from the maximised state reports 1.
    if (windowState() & Qt::WindowMinimized)
        return 1;
    if (windowState() & Qt::WindowMaximized)
        return 2;
    return 0;
}

bool Form1::setWindowStateValue(int state)
{
    if (state < 0 || state > 2)
        return false;
    pendingState_ = state;
    // Before showing, only pendingState_ is set, and showStartWindow applies it.
    if (shown_)
        setWindowState(state == 2 ? Qt::WindowMaximized : state == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
    return true;
}

void Form1::Layout()
{
    const double W = screen_.toTwipsX(width());
    const double H = screen_.toTwipsY(height());
    // With W = 9000 twips the list is 4065 wide. Below 6000 it stays 1065 wide, and below a height
    // of 1515 it stays 1275 high.
    const QRectF list(120, 120, W >= 6000 ? W - 4935 : 1065, H >= 1515 ? H - 240 : 1275);
    placeTwips(listView_->Picture1, screen_, list.left(), list.top(), list.width(), list.height());
    preview_->layout(W, H);
    // With W = 9000 the column's left is 4290, so its 4575 twips end 135 twips short of the right
    // edge.
    const double columnLeft = W >= 6000 ? W - 4710 : 1290;
    placeTwips(Picture5, screen_, columnLeft, 120, 4575, 7095);
    if (catalogue_.count() == 0)
        return;
    listView_->layout(list.toRect());
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Lays out first, then records the new normal rectangle.
    Layout();
    trackNormalRect();
}

void Form1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    trackNormalRect();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Writes the settings before the close is accepted.
    shutDown();
    event->accept();
}

void Form1::shutDown()
{
    // Close, a termination signal and the session end may each call this, so only the first call
    // acts.
    if (shutDown_)
        return;
    shutDown_ = true;
    // Settings are collected while the window is still visible, and the window is then hidden and
    // repainted away before the file is written.
    const QByteArray bytes = SettingsFile::write(collectSettings(), AppVersion);
    hide();
    QApplication::processEvents();
    // What the end of the session has just saved is not written again.
    if (bytes != savedForSession_)
        saveSettings(bytes, true);
    if (listView_->wheelHooked())
        listView_->RemoveWheelHook();
}

void Form1::saveForSessionEnd()
{
    if (shutDown_)
        return;
    const QByteArray bytes = SettingsFile::write(collectSettings(), AppVersion);
    // No box is shown here. savedForSession_ changes only on success, so a failed write is tried
    // again at shutdown.
    if (saveSettings(bytes, false))
        savedForSession_ = bytes;
}

bool Form1::saveSettings(const QByteArray& bytes, bool tellFailure)
{
    const QString path = AppFolder + QStringLiteral("font.ini");
    try {
        ensureSettingsFolder(places_);
        if (keepOldSettings_) {
            // The old file takes the backup's name first; when that fails it
            // stays as it was, and when the new file fails it gets its name back.
            const QString backup = path + QStringLiteral(".bak");
            bool moved = true;
            try {
                // If the old file has vanished (ENOENT) there is nothing to back up and moved
                // stays false; any other error ends the save.
                renameFile(path, backup);
            } catch (const PlatformError& e) {
                if (e.code() != ENOENT) // gone since start-up: nothing to keep
                    throw;
                moved = false;
            }
            try {
                SettingsFile::save(path, bytes);
            } catch (const PlatformError&) {
                // A failure to put the backup back is ignored, and the save error is rethrown to
                // the outer handler.
                try {
                    if (moved)
                        renameFile(backup, path);
                } catch (const PlatformError&) {
                }
                throw;
            }
            // From now on the file is this run's own.
            keepOldSettings_ = false;
        } else {
            SettingsFile::save(path, bytes);
        }
        return true;
    } catch (const PlatformError& e) {
        // The exit still completes; the last saved settings stay as they were.
        if (tellFailure) {
            MessageRequest box{QStringLiteral("設定を保存できませんでした！") + kCrLf + path + kCrLf +
                                   QStringLiteral("原因：") + e.description(),
                               Icon::Warning, Buttons::Ok, -1, caption()};
            // Has no parent window, since at shutdown the window is already hidden.
            dialogs_.message(nullptr, box);
        }
        return false;
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Reacts to Ctrl+F with neither Shift nor Alt held, in this window or any control inside
        // it; the Meta key is not checked.
        if (w && (w == this || isAncestorOf(w)) && key->key() == Qt::Key_F &&
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
                Qt::ControlModifier) {
            // The key is not consumed: the focused control still sees it.
            listView_->Picture1->setFocus();
        }
    }
    // The base filter decides the result, so the key still reaches its target.
    return QWidget::eventFilter(watched, event);
}

void Form1::Command9_Click()
{
    openHelp(kHelpStart);
}

void Form1::openHelp(int topic)
{
    // A help file of the user's own comes first, as it always did; the
    // desktop's viewer cannot address its topics and opens it at its start.
    for (const QString& folder : {AppFolder, places_.programFolder}) {
        // A help file in AppFolder wins over one in the program folder.
        const QString chm = folder + QStringLiteral("fonthelp.chm");
        if (isPlainFile(chm)) {
            openHelpFile(chm);
            return;
        }
    }
    const QString pages = findHelpFolder(places_.programFolder);
    // If no help pages folder is found, the box names the expected "help/" folder under the
    // program folder.
    if (pages.isEmpty()) {
        MessageRequest box{QStringLiteral("ヘルプが見つかりません！") + kCrLf +
                               QStringLiteral("ヘルプのページがインストールされていません。") + kCrLf +
                               places_.programFolder + QStringLiteral("help/"),
                           Icon::Warning, Buttons::Ok, -1, caption()};
        dialogs_.message(this, box);
        return;
    }
    // The page for the topic is opened inside the help pages folder that was found.
    openHelpFile(pages + helpFileFor(topic));
}

void Form1::openHelpFile(const QString& path)
{
    // A box shows the path when the desktop cannot open the file.
    if (!dialogs_.openWithDesktop(path)) {
        MessageRequest box{QStringLiteral("ヘルプを開けませんでした！") + kCrLf + path, Icon::Warning, Buttons::Ok,
                           -1, caption()};
        dialogs_.message(this, box);
    }
}

void Form1::SSTab1_Click()
{
    // Paper information is fetched only while the label is empty. A failure writes placeholder
    // text into it, so later tab changes do not try again.
    if (printPage_->Label33->text().isEmpty()) {
        try {
            output_->UpdatePaperInfo();
        } catch (const PlatformError& e) {
            printPage_->Label33->setText(QStringLiteral("( 用紙の情報を取得できません )"));
        }
    }
    // The summary is refreshed on every tab change.
    output_->UpdateSummary(false);
}

} // namespace typoran
