/*
 * Keeps two histogram windows over the image area and routes show and close requests to them.
 * ShowHistogram picks a window from the node's histogram value, hands the caller's handle and node
 * to that window's graphic, shows it and enables both windows. CloseHistogram closes only the
 * window whose graphic holds the node, or both when the node is null.
 */
#include "YdHisrogramGrphic.h"

#include "HistDataParamValue.h"
#include "ParamNode.h"
#include "YdInterTitleHisrogramWidget.h"
#include "YgInterCustomHistogramGraphic.h"

YdHisrogramGrphic::YdHisrogramGrphic(QWidget* imageArea)
    : QObject(imageArea)
    , m_first(new YdInterTitleHisrogramWidget(0, imageArea))
    , m_second(new YdInterTitleHisrogramWidget(1, imageArea))
{
}

void YdHisrogramGrphic::ShowHistogram(QWidget* handle, YdParseUIXml::ParamNode* node)
{
    auto* v = node ? dynamic_cast<YdParseUIXml::HistDataParamValue*>(node->value) : nullptr;
    // A null node, or a value that is not a histogram, goes to the first window; any nonzero
    // window number, such as 1, goes to the second.
    YdInterTitleHisrogramWidget* w = v != nullptr && v->window != 0 ? m_second : m_first;
    w->Graphic()->SetHistData(handle, node);
    w->ShowWindow();
    SetWindowsEnabled(true);
}

void YdHisrogramGrphic::SetWindowsEnabled(bool enabled)
{
    m_first->setEnabled(enabled);
    m_second->setEnabled(enabled);
}

void YdHisrogramGrphic::CloseHistogram(YdParseUIXml::ParamNode* node)
{
    if (node == nullptr) {
        CloseAll();
        return;
    }
    for (YdInterTitleHisrogramWidget* w : {m_first, m_second})
        if (w->Graphic()->Node() == node) {
            w->close();
            return;
        }
}

void YdHisrogramGrphic::CloseAll()
{
    m_first->CloseWindow();
    m_second->CloseWindow();
}
