#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

// User data and the language string ("CN"/"EN", dynamic property LanguageString) of a kit widget.
class TVNCustomQssHelper
{
public:
    explicit TVNCustomQssHelper(QWidget* target);
    virtual ~TVNCustomQssHelper();

    void cSetUserData(const QVariant& data) { m_userData = data; }
    QVariant cUserData() const { return m_userData; }
    QString cLanguageString() const;
    // Refreshes LanguageString and re-polishes the widget.
    void cLanguageChange();

private:
    QPointer<QWidget> m_helperTarget;
    QVariant m_userData;
};
