/*
 * Declares a separator frame whose type is Vertical or Horizontal (Horizontal by default). The
 * type can be read back through cLineType, and the style-sheet helper is rerun on a language
 * change.
 */
#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QFrame>

// 1-px separator line: 0 vertical, 1 horizontal.
class TVNCustomLineWidget : public QFrame, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    enum { Vertical = 0, Horizontal = 1 };
    explicit TVNCustomLineWidget(QWidget* parent = nullptr, int lineType = Horizontal);

    void cSetLineType(int lineType);
    int cLineType() const { return m_type; }

protected:
    void changeEvent(QEvent* event) override;

private:
    int m_type = Horizontal;
};
