/*
 * Owns ROI shapes grouped by type bit. appendEntry keeps an entry under its bit or deletes it, and
 * clearEntries (also run by the destructor) deletes them all.
 */
#include "ROIParamValue.h"

namespace YdParseUIXml {

ROIParamValue::~ROIParamValue() { clearEntries(); }

void ROIParamValue::clearEntries()
{
    for (QList<ROITypeData*>& list : entries)
        qDeleteAll(list);
    entries.clear();
}

bool ROIParamValue::appendEntry(ROITypeData* entry)
{
    if (entry == nullptr)
        return false;
    // A mask of 5 takes Point (1) and Rect (4) but refuses Box (2). A mask of 0 refuses
    // everything.
    if ((roiTypeMask & entry->typeBit()) == 0) {
        delete entry;
        return false;
    }
    entries[entry->typeBit()].append(entry);
    return true;
}

int ROIParamValue::entryCount() const
{
    int n = 0;
    for (const QList<ROITypeData*>& list : entries)
        n += list.size();
    return n;
}

}
