/*
 * Builds the two selection summary texts by joining counts read from the catalogue. The overall
 * selected count comes from its list, while the per-class counts for classes 1, 2 and 3 (the 日, 欧
 * and 他 parts) come from the catalogue itself.
 */
#include "output/SelectionSummary.h"

#include "catalogue/Catalogue.h"

namespace typoran {

QString shortSelectionSummary(const Catalogue& cat)
{
    return QString::number(cat.list().selectedCount()) + QStringLiteral(" / ") + QString::number(cat.count()) +
           QStringLiteral("個　( 日 ") + QString::number(cat.selectedCount(1)) + QStringLiteral(" : 欧 ") +
           QString::number(cat.selectedCount(2)) + QStringLiteral(" : 他 ") + QString::number(cat.selectedCount(3)) +
           QStringLiteral(" )");
}

QString longSelectionSummary(const Catalogue& cat)
{
    // Unlike the short form, each class's selected count is followed by that class's total from
    // classCount, as in "日本語 2/6".
    return QStringLiteral("合計 ") + QString::number(cat.list().selectedCount()) + QStringLiteral("/") +
           QString::number(cat.count()) + QStringLiteral("個　( 日本語 ") + QString::number(cat.selectedCount(1)) +
           QStringLiteral("/") + QString::number(cat.classCount(1)) + QStringLiteral(" : 欧文 ") +
           QString::number(cat.selectedCount(2)) + QStringLiteral("/") + QString::number(cat.classCount(2)) +
           QStringLiteral(" : その他 ") + QString::number(cat.selectedCount(3)) + QStringLiteral("/") +
           QString::number(cat.classCount(3)) + QStringLiteral(" )");
}

} // namespace typoran
