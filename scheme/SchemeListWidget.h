#pragma once

#include <QMap>
#include <QStringList>

#include "SchemeInfo.h"
#include "TVNCustomListWidget.h"

class SchemeExhibitWidget;

// The grid of scheme cards, three to a row; fed by the scheme list refresh. New cards go to the
// top-left. Relays the cards' clicks.
class SchemeListWidget : public TVNCustomListWidget
{
    Q_OBJECT

public:
    SchemeListWidget(int nCameraIndex, int nMode, QWidget* parent = nullptr);

    // Updates the card of that name, or creates it; false when no card could be made.
    bool AddOrUpdateScheme(const SCHEME_INFO& info);
    void DeleteScheme(const QString& name);
    void ClearSchemeList();
    void ClearAllScheme();
    // Marks the card of that name current (case-sensitive); empty marks none.
    void SetCurrentScheme(const QString& name);
    void UpdatePermissions();
    // The camera whose projects the list shows (a window bound to one when it opened): the
    // cards of another camera go.
    void SetCameraIndex(int index);
    void SetSchemeSwitchParams(const QString& name, const SCHEME_SWITCH_PARAMS& params);
    // Names of the shown cards, sorted.
    QStringList GetSchemeNameList() const { return m_cards.keys(); }
    // Card of that name, null when none is shown.
    SchemeExhibitWidget* GetSchemeCard(const QString& name) const { return m_cards.value(name); }

signals:
    void SigSwitchScheme(QString strSchemeName);
    void SigEditScheme(QString strSchemeName, bool bIsNeedSwitch);
    void SigCopyScheme(QString strSchemeName);
    void SigSetSchemeSwitchParams(QString strSchemeName, SCHEME_SWITCH_PARAMS stSwitchParams);
    void SigExportScheme(QString strSchemeName);
    // The camera deleted the scheme of a card (its card is gone).
    void SigSchemeDeleted(QString strSchemeName);

public slots:
    void OnSigDeleteScheme(QString strSchemeName);

private:
    void RemoveCard(SchemeExhibitWidget* card);

    int m_cameraIndex;
    const int m_mode;
    QMap<QString, SchemeExhibitWidget*> m_cards;
};
