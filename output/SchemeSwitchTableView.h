#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>

#include "SchemeSwitchControlInfo.h"
#include "TVNCustomTableWidget.h"

class TVNCustomComboBox;
class TVNCustomPushButton;

// Two-column table of the camera's switch patterns, one scheme combo per row. A scheme can be
// given to one pattern only: every combo offers its own scheme, "--" and the schemes no row has.
class SchemeSwitchTableView : public TVNCustomTableWidget
{
    Q_OBJECT

public:
    enum { RowHeight = 38, HeaderHeight = 34, ColumnWidth = 300 };

    explicit SchemeSwitchTableView(QWidget* parent = nullptr);

    void SetRowCount(int n);
    void SetSwitchInfo(const QList<SCHEME_SWITCH_CONTROL_INFO>& rows);

    QList<SCHEME_SWITCH_CONTROL_INFO> Rows() const { return m_rows; }
    QStringList FreeNames() const { return m_freeNames; }
    TVNCustomComboBox* RowCombo(int row) const;
    TVNCustomPushButton* NoticeButton() const { return m_noticeButton; }

    void doItemsLayout() override;

signals:
    void SigSendSchemeSwitchValue(QList<SCHEME_SWITCH_CONTROL_INFO> listSchemeSwitchInfo);

public slots:
    void OnComboBoxValueChanged(QString strValue);
    void OnNoticeBtn();
    void onUpdateData();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RebuildSchemeChoices(const QList<SCHEME_SWITCH_CONTROL_INFO>& rows);
    void FillCombo(TVNCustomComboBox* combo, int row, const SCHEME_SWITCH_CONTROL_INFO& info);
    void RetranslateHeader();
    void PlaceNoticeButton();

    QList<SCHEME_SWITCH_CONTROL_INFO> m_rows;
    QMutex m_rowMutex;
    bool m_filling = false;
    QStringList m_usedNames;
    QStringList m_freeNames;
    TVNCustomPushButton* m_noticeButton = nullptr;
};
