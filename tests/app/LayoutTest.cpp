// The settings column and the preview pane with the Japanese interface fonts:
// no control is cut by its container or overlaps a neighbour, every caption
// fits its control, and an underscore typed into a box can be seen. CTest
// runs these at the scale factors 1 and 1.5, each in a process of its own
// (the second interface font joins the font set of the process).

#include "listview/ListView.h"
#include "preview/Preview.h"
#include "support/app/FormFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::FormFixture;

namespace {

const char* const kNotoFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The interface fonts, as the program sets them: the family at 9 points.
QList<QFont> interfaceFonts()
{
    static const bool notoLoaded = QFontDatabase::addApplicationFont(QString::fromLatin1(kNotoFile)) >= 0;
    EXPECT_TRUE(notoLoaded) << kNotoFile << " (fonts-noto-cjk) is missing";
    return {interfaceFont(QFont(QStringLiteral("IPAGothic"))), interfaceFont(QFont(QStringLiteral("Noto Sans CJK JP")))};
}

std::string str(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

std::string nameOf(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    if (text.isEmpty())
        text = w->toolTip().left(12);
    return std::string(w->metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// Where a container's children may lie.
QRect roomOf(const QWidget* w)
{
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, g);
    }
    if (auto* f = qobject_cast<const QFrame*>(w))
        return f->contentsRect();
    return w->rect();
}

// The room of a control's caption and its text line.
QRect textRoomOf(const QWidget* w)
{
    if (auto* c = qobject_cast<const QCheckBox*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(c);
        opt.text = c->text();
        return c->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, c);
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    }
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->contentsRect();
    return {};
}

QString captionOf(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().remove(QChar('&'));
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    return {};
}

// Controls whose inside is the toolkit's: their children are not checked.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// The containers laid out by the program under a widget: itself, the pages
// of its tab controls and every group or plain widget holding controls.
void collectContainers(QWidget* w, QList<QWidget*>& out)
{
    out << w;
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            collectContainers(tabs->widget(i), out);
        return;
    }
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (child && !child->isWindow() && !child->isHidden() && !isControl(child))
            collectContainers(child, out);
    }
}

QList<QWidget*> laidOutChildren(QWidget* container)
{
    QList<QWidget*> out;
    if (qobject_cast<QTabWidget*>(container))
        return out; // the toolkit places the tab bar and the pages
    for (QObject* o : container->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (child && !child->isWindow() && !child->isHidden())
            out << child;
    }
    return out;
}

// A control placed in a container over a group box that is its sibling
// belongs to the group's room (the list size buttons stand in the column
// over the list settings frame).
const QGroupBox* hostGroup(const QWidget* w, const QList<QWidget*>& siblings)
{
    for (const QWidget* s : siblings) {
        auto* g = qobject_cast<const QGroupBox*>(s);
        if (g && g != w && roomOf(g).translated(g->pos()).contains(w->geometry()))
            return g;
    }
    return nullptr;
}

struct Problem {
    std::string what;
};

std::vector<Problem> layoutProblems(QWidget* root)
{
    std::vector<Problem> problems;
    QList<QWidget*> containers;
    collectContainers(root, containers);
    for (QWidget* container : containers) {
        const QList<QWidget*> children = laidOutChildren(container);
        const QRect room = roomOf(container);
        for (int i = 0; i < children.size(); ++i) {
            QWidget* a = children[i];
            const QRect ga = a->geometry();
            if (!room.contains(ga))
                problems.push_back({nameOf(a) + " " + str(ga) + " is cut by " + nameOf(container) + " " + str(room)});
            const QGroupBox* hostA = hostGroup(a, children);
            for (int j = i + 1; j < children.size(); ++j) {
                QWidget* b = children[j];
                if (!ga.intersects(b->geometry()))
                    continue;
                if (hostA == b || hostGroup(b, children) == a)
                    continue;
                problems.push_back({nameOf(a) + " " + str(ga) + " overlaps " + nameOf(b) + " " + str(b->geometry())});
            }
            // A control standing over a group must miss the group's own controls.
            if (hostA) {
                for (QWidget* inner : laidOutChildren(const_cast<QGroupBox*>(hostA))) {
                    const QRect gi = inner->geometry().translated(hostA->pos());
                    if (ga.intersects(gi))
                        problems.push_back({nameOf(a) + " overlaps " + nameOf(inner)});
                }
            }
            const QString caption = captionOf(a);
            auto* label = qobject_cast<QLabel*>(a);
            if (!caption.isEmpty() && !(label && label->wordWrap())) {
                const QFontMetrics fm = a->fontMetrics();
                const QRect text = textRoomOf(a);
                if (fm.horizontalAdvance(caption) > text.width() || fm.height() > text.height())
                    problems.push_back({nameOf(a) + " cuts its caption: needs " +
                                        std::to_string(fm.horizontalAdvance(caption)) + "x" +
                                        std::to_string(fm.height()) + ", has " + std::to_string(text.width()) +
                                        "x" + std::to_string(text.height())});
                // A right-aligned row label must not touch its container's edge.
                if (label && ga.left() < room.left() + 2 &&
                    fm.horizontalAdvance(caption) > text.width() - 2)
                    problems.push_back({nameOf(a) + " runs into the edge of " + nameOf(container)});
            }
        }
    }
    return problems;
}

} // namespace

TEST(Layout, NothingIsCutOrCrowdedWithTheJapaneseInterfaceFonts)
{
    const QFont original = QApplication::font();
    for (const QFont& font : interfaceFonts()) {
        SCOPED_TRACE(font.family().toStdString());
        QApplication::setFont(font);
        FormFixture f;
        Form1& form = f.startShown();
        QApplication::processEvents();
        // Every control shows the interface font.
        for (QWidget* w : form.Picture5->findChildren<QWidget*>())
            if (isControl(w)) {
                ASSERT_EQ(QFontInfo(w->font()).family().toStdString(), font.family().toStdString()) << nameOf(w);
            }
        // Every tab shown once, as the user sees it.
        QList<QTabWidget*> tabs = form.findChildren<QTabWidget*>();
        for (QTabWidget* t : tabs)
            for (int i = t->count() - 1; i >= 0; --i)
                t->setCurrentIndex(i);
        QApplication::processEvents();
        for (const Problem& p : layoutProblems(form.Picture5))
            ADD_FAILURE() << p.what;
        for (const Problem& p : layoutProblems(form.preview().Picture2))
            ADD_FAILURE() << p.what;
    }
    QApplication::setFont(original);
}

TEST(Layout, UnderscoresInBoxesCanBeSeen)
{
    const QFont original = QApplication::font();
    for (const QFont& font : interfaceFonts()) {
        SCOPED_TRACE(font.family().toStdString());
        QApplication::setFont(font);
        FormFixture f;
        Form1& form = f.startShown();
        QApplication::processEvents();
        QList<QLineEdit*> boxes = form.findChildren<QLineEdit*>();
        ASSERT_GE(boxes.size(), 10);
        for (QLineEdit* box : boxes) {
            if (box->isHidden() || !box->isEnabled())
                continue;
            SCOPED_TRACE(box->toolTip().toStdString() + box->parentWidget()->toolTip().toStdString());
            // A box of underscores against the same box empty: the
            // underscores must leave ink inside the box.
            const auto inkOf = [box](const QString& text) {
                box->setText(QString());
                const QImage empty = box->grab().toImage();
                box->setText(text);
                box->setCursorPosition(0);
                const QImage filled = box->grab().toImage();
                int changed = 0;
                for (int y = 0; y < filled.height(); ++y)
                    for (int x = 0; x < filled.width(); ++x)
                        changed += filled.pixel(x, y) != empty.pixel(x, y);
                return changed;
            };
            // Letters show, and so do underscores: more than a text
            // cursor's column or two.
            EXPECT_GT(inkOf(QStringLiteral("AB")), box->height());
            EXPECT_GT(inkOf(QStringLiteral("____")), box->height());
        }
    }
    QApplication::setFont(original);
}
