#pragma once

#include "YdParamRow.h"

class TVNCustomLabel;
class TVNCustomPushButton;

// Row of a region-valued parameter (ROI, image ROI, focus area, histogram, gallery, template):
// a summary of the value and, in the editor look, the buttons that hand drawing, histograms and
// training to the host through change events.
class YdValueRow : public YdParamRow
{
    Q_OBJECT
public:
    YdValueRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    bool Refresh() override;
    QVariant Shown() const override;
    QWidget* Editor() const override;
    // One line describing a value, as the row shows it.
    static QString Summary(const YdParseUIXml::ParamNode& node);

protected:
    void Retranslate() override;

private:
    void Clear();
    // Gallery and template buttons: the host does its part through the change callback, then the
    // camera's new state is read back, and a refusal shown on the page.
    void ImportPicked(int reason);
    void UseCurrentImage(int reason);
    bool RunCommand(const QString& feature);
    QString TypedClass() const;
    // How a polygon is drawn, on its Draw button.
    void SetDrawTip();

    TVNCustomLabel* m_summary;
    QList<TVNCustomPushButton*> m_buttons;
};
