#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QTreeWidget>

// Kit tree. With copying on, Ctrl+C and the "Copy" context entry put the current item's last
// non-empty column on the clipboard.
class TVNCustomTreeWidget : public QTreeWidget, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomTreeWidget(QWidget* parent = nullptr, int style = 0);

    void setEnableCopy(bool enable);
    bool enableCopy() const { return m_copy; }
    // Text the copy puts on the clipboard for item; empty when there is nothing to copy.
    static QString copyText(const QTreeWidgetItem* item);
    bool copyCurrent();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_copy = false;
};
