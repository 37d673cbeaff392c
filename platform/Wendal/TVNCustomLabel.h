#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QLabel>

// Kit label. With cDisplayElidedText on it shows its text elided on the right to its width;
// text() keeps the full text.
class TVNCustomLabel : public QLabel, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomLabel(QWidget* parent = nullptr, int style = 0);
    TVNCustomLabel(const QString& text, QWidget* parent = nullptr, int style = 0);

    void cDisplayElidedText(bool on = true);
    bool cIsElided() const { return m_elide; }
    // Text as painted (elided when the option is on).
    QString cDisplayedText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_elide = false;
};
