#pragma once

#include <QByteArray>

// Text rules of a log line.
class QebLogText
{
public:
    static constexpr int kMaxLine = 4096;
    // "%I64d", "%I64u", "%I64x" (with flags, width and precision) become "%lld", "%llu", "%llx".
    static QByteArray RewriteFormat(const char* fmt);
    // At most kMaxLine bytes, never ending inside a UTF-8 character.
    static QByteArray Cut(const QByteArray& line);
    static const char* LevelName(int level);
};
