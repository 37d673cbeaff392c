#pragma once

#include <QMap>
#include <QPixmap>

#include "ToolExhibitBaseWidget.h"

class IYdDeviceControl;
class QHBoxLayout;
class QHistogramGraphic;
class QVBoxLayout;
class TVNCustomLabel;
class TVNCustomPushButton;
class TVNCustomTrapezoidLabel;

// Run-page card of a plain tool: name and number, the last frame's result, and the statistics
// since the last reset (OK/NG counters for existence checks, else a histogram with the OK range,
// which the user drags to write the tool's limits to the camera).
class ToolExhibitWidget : public ToolExhibitBaseWidget
{
    Q_OBJECT
public:
    enum JudgeType { JUDGE_TYPE_NONE = 0, JUDGE_TYPE_EXIST, JUDGE_TYPE_NUMBER, JUDGE_TYPE_SIMILARITY, JUDGE_TYPE_MEASURE };

    ToolExhibitWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent, bool bSubCard);

    QSize GetSizeHint() const override { return QSize(226, 212); }
    void SetRunResult(const MODULE_RESULT& result, int toolId) override;
    void Reset() override;
    void UpdateTexts() override;
    QString GetOKRangeText() const;
    void SetJudgeType(int type);
    // Keys the histogram spans: the values seen and the OK range, with room beside the range so
    // that its edges can be dragged outward also when all values fall into one bin.
    static void PlotSpan(int valuesMin, int valuesMax, int low, int high, int* from, int* to);

    // State and parts, for the list and the tests.
    int JudgeType() const { return m_judgeType; }
    int Result() const { return m_result; }
    QString ResultText() const { return m_resultText; }
    QString RangeText() const { return m_rangeText; }
    QString ValueType() const { return m_valueType; }
    int IntLimitLow() const { return m_intLow; }
    int IntLimitHigh() const { return m_intHigh; }
    float FloatLimitLow() const { return m_floatLow; }
    float FloatLimitHigh() const { return m_floatHigh; }
    int DisplayMin() const { return m_displayMin; }
    int DisplayMax() const { return m_displayMax; }
    bool IsRangeEditing() const { return m_rangeEditing; }
    const QMap<int, int>& Bins() const { return m_bins; }
    TVNCustomLabel* NameLabel() const { return m_nameLabel; }
    TVNCustomLabel* RangeLabel() const { return m_rangeLabel; }
    TVNCustomLabel* ResultLabel() const { return m_resultLabel; }
    TVNCustomPushButton* SettingsButton() const { return m_btnEdit; }
    TVNCustomTrapezoidLabel* CounterLabel() const { return m_trapezoid; }
    QWidget* PlotPanel() const { return m_plotPanel; }
    QHistogramGraphic* Histogram() const { return m_histogram; }

signals:
    void SigClicked(int nToolID);

public slots:
    void OnBtnEditClicked();
    void OnSigValidRangeChanging();
    void OnSigValidRangeChanged(int nMin, int nMax);
    void OnUpdate();
    void OnSigSetTestResult();

protected:
    bool InitWidgets() override;
    bool InitLayout() override;
    bool InitConnections() override;
    bool InitData() override { return true; }
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void TakeHistogram(const QVector<int>& values, const QVector<int>& counts);
    void RestoreValidRange();
    bool WriteIntLimit(IYdDeviceControl* camera, const QString& feature, int value, int* stored);
    bool WriteFloatLimit(IYdDeviceControl* camera, const QString& feature, float value, float* stored);
    // Both ends of a range ("<stem>Low", "<stem>High") in the order that keeps the lower end at or
    // under the upper one; a range whose lower end lies above its upper end is refused.
    bool WriteIntRange(IYdDeviceControl* camera, const QString& stem, int low, int high);
    bool WriteFloatRange(IYdDeviceControl* camera, const QString& stem, float low, float high);
    bool RefuseReversedRange(double low, double high);
    // A write the camera refused: its reason is kept for the one message of the change.
    void NoteRefusal(IYdDeviceControl* camera);
    void ShowRefusal();
    // The settings button and the range drag follow the rights of the role logged in: asked
    // (ApplyRights) or as last asked (ShowRights).
    void ApplyRights();
    void ShowRights();

    bool m_subCard = false;
    bool m_editable = false; // the rights as last asked
    bool m_notRun = false;   // not run in the last frame: "--"
    bool m_refused = false;  // a write of the change under way was refused, for this reason
    QString m_refusal;
    int m_judgeType = JUDGE_TYPE_NONE;
    int m_result = -1;
    int m_intLow = 0, m_intHigh = 0;
    float m_floatLow = 0, m_floatHigh = 0;
    int m_displayMin = 0, m_displayMax = 0;
    bool m_rangeEditing = false;
    QString m_valueType;
    QString m_resultText, m_rangeText;
    QMap<int, int> m_bins;
    QPixmap m_background;

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    QHBoxLayout* m_bottomRow = nullptr;
    QHBoxLayout* m_plotRow = nullptr;
    TVNCustomPushButton* m_btnEdit = nullptr;
    TVNCustomLabel* m_nameLabel = nullptr;
    TVNCustomLabel* m_rangeLabel = nullptr;
    TVNCustomLabel* m_resultLabel = nullptr;
    TVNCustomTrapezoidLabel* m_trapezoid = nullptr;
    TVNCustomWidget* m_plotPanel = nullptr;
    QHistogramGraphic* m_histogram = nullptr;
};
