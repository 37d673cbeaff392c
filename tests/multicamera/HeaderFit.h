#pragma once

// What a cell's header shows wrongly, as a person reading it sees it: a part outside the header,
// two parts over each other (the gauge's drawn "OK Rate" included, which lies inside the gauge),
// a number or a name cut without its whole text at hand, a counter's name cut.

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

#include "COneRenderRunInfoWidget.h"
#include "COKRateLabel.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"

namespace HeaderFit {

inline QString Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString Name(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        if (!label->text().isEmpty())
            return QStringLiteral("\"%1\"").arg(label->text());
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

inline QStringList Faults(COneRenderRunInfoWidget* header)
{
    QStringList out;
    QList<QWidget*> parts{header->RateLabel(),     header->SchemeNameLabel(), header->NGTitle(),
                          header->NGValue(),       header->TotalTitle(),      header->TotalValue(),
                          header->TimeCostTitle(), header->TimeCostValue(),   header->EditButton(),
                          header->SwitchButton(),  header->ResetButton(),     header->CameraNameLabel()};
    parts.removeAll(nullptr);
    for (TVNCustomLabel* title : {header->NGTitle(), header->TotalTitle(), header->TimeCostTitle()})
        if (title != nullptr && !title->isVisibleTo(header))
            parts.removeAll(title);   // left out for want of room: its number's tool tip names it
    auto at = [header](QWidget* w) { return QRect(w->mapTo(header, QPoint(0, 0)), w->size()); };
    for (int i = 0; i < parts.size(); ++i) {
        QWidget* part = parts.at(i);
        if (!part->isVisibleTo(header)) {
            out << Name(part) + QStringLiteral(" hidden");
            continue;
        }
        if (!header->rect().contains(at(part)))
            out << QStringLiteral("%1 at %2 outside the header of %3").arg(Name(part), Where(at(part)), Where(header->rect()));
        for (int j = i + 1; j < parts.size(); ++j)
            if (at(part).intersects(at(parts.at(j))))
                out << QStringLiteral("%1 at %2 over %3 at %4").arg(Name(part), Where(at(part)), Name(parts.at(j)), Where(at(parts.at(j))));
    }
    // Numbers whole; counter names whole, short or none, never cut; the camera's and the
    // scheme's names whole or cut with the whole name as tool tip.
    for (TVNCustomLabel* value : {header->NGValue(), header->TotalValue(), header->TimeCostValue()})
        if (value != nullptr && value->contentsRect().width() < QFontMetrics(value->font()).horizontalAdvance(value->text()))
            out << QStringLiteral("the number %1 cut to %2 px").arg(value->text()).arg(value->contentsRect().width());
    for (TVNCustomLabel* title : {header->NGTitle(), header->TotalTitle(), header->TimeCostTitle()})
        if (title != nullptr && title->isVisibleTo(header)
            && title->contentsRect().width() < QFontMetrics(title->font()).horizontalAdvance(title->text()))
            out << QStringLiteral("the counter's name \"%1\" cut to %2 px").arg(title->text()).arg(title->contentsRect().width());
    // The camera's name whole, in its short form (part of the whole) or none, never cut; the
    // whole name its tool tip.
    if (TVNCustomLabel* name = header->CameraNameLabel()) {
        const QString shown = name->cDisplayedText();
        if (shown != name->text() || name->contentsRect().width() < QFontMetrics(name->font()).horizontalAdvance(shown))
            out << QStringLiteral("the camera's name \"%1\" cut to %2").arg(shown, Where(name->contentsRect()));
        else if (name->toolTip().isEmpty() || !name->toolTip().contains(shown))
            out << QStringLiteral("the camera's name \"%1\" without its whole as tool tip").arg(shown);
    }
    for (TVNCustomLabel* name : {header->SchemeNameLabel()}) {
        if (name == nullptr)
            continue;
        const QString shown = name->cDisplayedText();
        const bool whole = name->contentsRect().width() >= QFontMetrics(name->font()).horizontalAdvance(shown)
                           && name->contentsRect().height() >= QFontMetrics(name->font()).height();
        if (!whole)
            out << QStringLiteral("the name \"%1\" cut to %2").arg(shown, Where(name->contentsRect()));
        else if (shown != name->text() && !name->toolTip().contains(name->text()))
            out << QStringLiteral("the name \"%1\" shortened without its tool tip").arg(name->text());
        else if (shown.endsWith(QChar(0x2026)) && name->toolTip().isEmpty())
            out << QStringLiteral("the name \"%1\" shortened without its tool tip").arg(shown);
    }
    return out;
}

} // namespace HeaderFit
