/*
 * Holds a frame's JPEG bytes, made at most once under a mutex: either by the producer on the first
 * Bytes call or by an earlier Supply.
 */
#include "YdSimLazyJpeg.h"

YdSimLazyJpeg::YdSimLazyJpeg(std::function<QByteArray()> produce) : m_produce(std::move(produce)) {}

YdSimLazyJpeg::YdSimLazyJpeg(const QByteArray& bytes) : m_bytes(bytes), m_made(true) {}

QByteArray YdSimLazyJpeg::Bytes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_made) {
        m_bytes = m_produce ? m_produce() : QByteArray();
        m_made = true;
        // Dropping the producer releases whatever it captured.
        m_produce = nullptr;
    }
    return m_bytes;
}

void YdSimLazyJpeg::Supply(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_made)
        return;
    m_bytes = bytes;
    m_made = true;
    m_produce = nullptr;
}
