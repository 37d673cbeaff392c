/*
 * Adds copying to the kit tree. When it is on, Ctrl+C and a one-entry context menu both go through
 * copyCurrent, which puts copyText of the current item on the clipboard. A language change is also
 * passed to the style-sheet helper.
 */
#include "TVNCustomTreeWidget.h"

#include "TVNCustom.h"
#include "TVNCustomControlSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

TVNCustomTreeWidget::TVNCustomTreeWidget(QWidget* parent, int style)
    : QTreeWidget(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

void TVNCustomTreeWidget::setEnableCopy(bool enable)
{
    m_copy = enable;
}

QString TVNCustomTreeWidget::copyText(const QTreeWidgetItem* item)
{
    if (!item)
        return QString();
    // Scans columns from the last one back. For columns "Name", "12", "" it returns "12".
    for (int c = item->columnCount() - 1; c >= 0; --c) {
        const QString t = item->text(c);
        if (!t.isEmpty())
            return t;
    }
    return QString();
}

bool TVNCustomTreeWidget::copyCurrent()
{
    const QString t = copyText(currentItem());
    if (t.isEmpty())
        return false;
    QApplication::clipboard()->setText(t);
    return true;
}

void TVNCustomTreeWidget::keyPressEvent(QKeyEvent* event)
{
    if (m_copy && event->matches(QKeySequence::Copy)) {
        copyCurrent();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TVNCustomTreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // With nothing to copy, the base class handles the menu, so no empty "Copy" entry is ever
    // shown.
    if (!m_copy || copyText(currentItem()).isEmpty()) {
        QTreeWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(TVNCustom::kitText("Copy"), this, [this]() { copyCurrent(); });
    menu.exec(event->globalPos());
    event->accept();
}

void TVNCustomTreeWidget::changeEvent(QEvent* event)
{
    // The helper runs before the base class sees the event.
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QTreeWidget::changeEvent(event);
}
