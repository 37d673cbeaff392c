#include <QtTest/QtTest>
#include <QDataStream>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

// One Chinese word for one thing: the shipped Chinese translations call a project (the camera's
// inspection program, "scheme" in the code) 方案, never 项目, which stays free for other things
// (an item of a list).
class TestChineseTerms : public QObject
{
    Q_OBJECT

    struct Message
    {
        QString context;
        QString source;
        QStringList translations;
    };

    // The messages of a compiled translation: the contexts, source texts and translations the
    // release tool wrote (the source texts are kept for the translator's own checks).
    static QList<Message> ReadMessages(const QString& path, QString* fault)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *fault = path + QStringLiteral(": ") + file.errorString();
            return {};
        }
        const QByteArray all = file.readAll();
        static const uchar kMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                         0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
        if (all.size() < 16 || std::memcmp(all.constData(), kMagic, 16) != 0) {
            *fault = path + QStringLiteral(": no compiled translation");
            return {};
        }
        QDataStream in(all);
        in.skipRawData(16);
        QByteArray block;
        while (!in.atEnd()) {
            quint8 tag = 0;
            quint32 length = 0;
            in >> tag >> length;
            QByteArray data(int(length), Qt::Uninitialized);
            if (in.readRawData(data.data(), int(length)) != int(length)) {
                *fault = path + QStringLiteral(": cut short");
                return {};
            }
            if (tag == 0x69) // the messages
                block = data;
        }
        QList<Message> messages;
        QDataStream records(block);
        Message current;
        while (!records.atEnd()) {
            quint8 tag = 0;
            records >> tag;
            if (tag == 1) { // end of a message
                messages << current;
                current = Message();
                continue;
            }
            if (tag == 5) { // a hash of an old format
                quint32 skipped;
                records >> skipped;
                continue;
            }
            quint32 length = 0;
            records >> length;
            if (length == 0xffffffff)
                continue;
            QByteArray data(int(length), Qt::Uninitialized);
            if (records.readRawData(data.data(), int(length)) != int(length)) {
                *fault = path + QStringLiteral(": a message cut short");
                return {};
            }
            if (tag == 3) { // a translation, UTF-16 big-endian
                QString text(int(length / 2), Qt::Uninitialized);
                for (int i = 0; i < text.size(); ++i)
                    text[i] = QChar(ushort((uchar(data[2 * i]) << 8) | uchar(data[2 * i + 1])));
                current.translations << text;
            } else if (tag == 6) {
                current.source = QString::fromUtf8(data);
            } else if (tag == 7) {
                current.context = QString::fromUtf8(data);
            }
        }
        return messages;
    }

private slots:
    // Every Chinese translation the client ships, with the message that says project or scheme
    // in English and 项目 in Chinese.
    void projectIsOneWord()
    {
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/translation"));
        const QStringList files = folder.entryList({QStringLiteral("Client_zh_CN.qm"), QStringLiteral("yd*_zh.qm")});
        QVERIFY2(files.contains(QStringLiteral("Client_zh_CN.qm")), qPrintable(folder.path() + " holds the client's translation"));
        const QRegularExpression project(QStringLiteral("\\b(project|scheme)"), QRegularExpression::CaseInsensitiveOption);
        QStringList mixed;
        int projectMessages = 0;
        for (const QString& name : files) {
            QString fault;
            const QList<Message> messages = ReadMessages(folder.filePath(name), &fault);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            for (const Message& m : messages) {
                if (!project.match(m.source).hasMatch())
                    continue;
                ++projectMessages;
                for (const QString& text : m.translations)
                    if (text.contains(QStringLiteral("项目")))
                        mixed << QStringLiteral("%1 (%2): \"%3\" -> \"%4\"").arg(name, m.context, m.source, text);
            }
        }
        QVERIFY2(projectMessages > 0, "the messages about projects were read");
        QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestChineseTerms)
#include "tst_chineseterms.moc"
