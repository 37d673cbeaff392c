#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QLineEdit>

class QHBoxLayout;
class QToolButton;

// Kit line edit. layout() is a QHBoxLayout (margins 0) that callers may add widgets to; the
// optional search button sits at its right end.
class TVNCustomLineEdit : public QLineEdit, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomLineEdit(QWidget* parent = nullptr, int style = 0);

    void cSetEnableSearchButton(bool enable);
    bool cSearchButtonEnabled() const;
    QToolButton* cSearchButton() const { return m_search; }
    // Select all on focus-in (default on).
    void cSetEnableIntoSelected(bool enable) { m_intoSelected = enable; }
    bool cIntoSelected() const { return m_intoSelected; }

signals:
    void cSigSearchClicked();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMargins();
    QHBoxLayout* m_layout = nullptr;
    QToolButton* m_search = nullptr;
    bool m_intoSelected = true;
    bool m_selectOnRelease = false;
};
