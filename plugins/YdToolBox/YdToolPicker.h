#pragma once

#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"

class TVNCustomListWidget;

// Modal choice of a tool type from the camera's catalogue.
class YdToolPicker : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    YdToolPicker(const QList<COMM_MODULE_TYPE_INFO>& offered, bool chinese, QWidget* parent);
    // Type name of the selected entry; empty when none.
    QString SelectedType() const;

private:
    TVNCustomListWidget* m_list;
};
