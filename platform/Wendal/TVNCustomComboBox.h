#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QComboBox>

// Kit combo box. A non-empty custom display text is painted instead of the current item.
class TVNCustomComboBox : public QComboBox, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomComboBox(QWidget* parent = nullptr, int style = 0, bool editable = false);

    void cSetCustomDisplayText(const QString& text);
    QString cCustomDisplayText() const { return m_displayText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_displayText;
};
