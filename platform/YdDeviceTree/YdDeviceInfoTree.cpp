/*
 * Kit tree with copying turned on from the start.
 */
#include "YdDeviceInfoTree.h"

YdDeviceInfoTree::YdDeviceInfoTree(QWidget* parent)
    : TVNCustomTreeWidget(parent)
{
    setEnableCopy(true);
}
