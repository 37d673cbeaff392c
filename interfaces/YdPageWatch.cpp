/*
 * Reports whether a page given at construction has since been destroyed.
 */
#include "YdPageWatch.h"

YdPageWatch::YdPageWatch(QObject* page) : m_page(page), m_watched(page != nullptr) {}

bool YdPageWatch::Gone() const { return m_watched && m_page.isNull(); }
