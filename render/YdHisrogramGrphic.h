#pragma once

#include <QObject>

class QWidget;
class YdInterTitleHisrogramWidget;

namespace YdParseUIXml {
class ParamNode;
}

// The two histogram windows of the image view, shown and closed at the tool editors' request.
class YdHisrogramGrphic : public QObject
{
    Q_OBJECT
public:
    // imageArea: the view's render widget, parent of both windows.
    explicit YdHisrogramGrphic(QWidget* imageArea);

    void ShowHistogram(QWidget* handle, YdParseUIXml::ParamNode* node);
    void SetWindowsEnabled(bool enabled);
    void CloseHistogram(YdParseUIXml::ParamNode* node);
    void CloseAll();
    YdInterTitleHisrogramWidget* Window(int index) const { return index == 0 ? m_first : m_second; }

private:
    YdInterTitleHisrogramWidget* m_first;
    YdInterTitleHisrogramWidget* m_second;
};
