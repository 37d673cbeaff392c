#pragma once

#include <QString>

#include "TVNCustomWidget.h"

class COKRateLabel;
class QSpacerItem;
class TVNCustomLabel;
class TVNCustomPushButton;

// Header of a camera cell: camera and scheme name, the counters "Total NGs", "Total Detections",
// "Time Cost (ms)", the OK-rate gauge and the Edit, Reset and Switch Project buttons, arranged
// for the window division (a panel right of the image for 1 and 4 cells, a band below it for
// 2, 6 and 9). It only shows what the cell gives it; the counters live in the label texts.
class COneRenderRunInfoWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    COneRenderRunInfoWidget(int nWindowDivision, QWidget* parent = nullptr);

    void Retranslate();
    // "0", "0", "--"; the gauge keeps its rate text.
    void ResetRunInfo();
    // The whole name where it fits, else its short form (the serial, which tells the cells
    // apart), else none; the whole name is the tool tip.
    void SetCameraName(const QString& name, const QString& shortName = QString());
    // While the cell waits for its camera (empty: no longer): the text where the camera's name
    // shows (short form as there), or, in the nine-cell line that has no name, in place of the
    // counters.
    void SetWaiting(const QString& text, const QString& shortText = QString());
    QString WaitingText() const { return m_waitingText; }
    TVNCustomLabel* WaitingLabel() const { return m_waitLabel; }
    void SetSchemeName(const QString& name);
    QString GetSchemeName() const { return m_schemeName; }
    void SetNGCount(qint64 count);
    void SetTotalCount(qint64 count);
    // A negative cost is none measured ("--").
    void SetTimeCost(qint64 ms);
    // The shown value; 0 without the label or for a text that is not a number.
    qint64 GetNGCount() const;
    qint64 GetTotalCount() const;
    // Time cost, NG and total of other, and the rate recomputed from them.
    void CopyRunInfo(const COneRenderRunInfoWidget* other);

    int WindowDivision() const { return m_division; }
    TVNCustomLabel* CameraNameLabel() const { return m_cameraName; }
    TVNCustomLabel* SchemeNameLabel() const { return m_schemeLabel; }
    TVNCustomLabel* NGTitle() const { return m_ngTitle; }
    TVNCustomLabel* TotalTitle() const { return m_totalTitle; }
    TVNCustomLabel* TimeCostTitle() const { return m_costTitle; }
    TVNCustomLabel* NGValue() const { return m_ngValue; }
    TVNCustomLabel* TotalValue() const { return m_totalValue; }
    TVNCustomLabel* TimeCostValue() const { return m_costValue; }
    COKRateLabel* RateLabel() const { return m_rate; }
    TVNCustomPushButton* EditButton() const { return m_btnEdit; }
    TVNCustomPushButton* ResetButton() const { return m_btnReset; }
    TVNCustomPushButton* SwitchButton() const { return m_btnSwitch; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildPanel();      // divisions 1 and 4
    void BuildBand();       // divisions 2 and 6
    void BuildLine();       // division 9
    void StyleTexts(int nameFont, int schemeFont, int titleFont, int valueFont);
    void UseIconButtons();
    QWidget* CounterRow(TVNCustomLabel* title, TVNCustomLabel* value, int width = -1);
    QWidget* Separator();
    static qint64 Number(const TVNCustomLabel* label);
    // Each counter title whole where it fits, else its short form, else none (the whole title is
    // the tool tip): never cut.
    void FitTitles();
    void FitCameraName();
    // The designed spacing where the header has room for it, a tighter one where it has not.
    void FitSpacing();
    void SetTight(bool tight);
    void SetValue(TVNCustomLabel* label, const QString& text);

    int m_division;
    bool m_tight = false;
    QSpacerItem* m_lineGap = nullptr;   // between the two counters of the nine-cell line
    TVNCustomLabel* m_waitLabel = nullptr;   // the nine-cell line's waiting text
    QString m_waitingText;
    TVNCustomLabel* m_cameraName = nullptr;
    TVNCustomLabel* m_schemeLabel = nullptr;
    TVNCustomLabel* m_ngTitle = nullptr;
    TVNCustomLabel* m_totalTitle = nullptr;
    TVNCustomLabel* m_costTitle = nullptr;
    TVNCustomLabel* m_ngValue = nullptr;
    TVNCustomLabel* m_totalValue = nullptr;
    TVNCustomLabel* m_costValue = nullptr;
    COKRateLabel* m_rate = nullptr;
    TVNCustomPushButton* m_btnEdit = nullptr;
    TVNCustomPushButton* m_btnReset = nullptr;
    TVNCustomPushButton* m_btnSwitch = nullptr;
    QString m_schemeName;
    QString m_cameraFull;
    QString m_cameraShort;
};
