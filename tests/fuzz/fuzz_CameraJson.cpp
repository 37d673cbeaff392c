// JSON the client reads from a camera: module parameters turned into the cascading parameter
// menu, and a subscription reply; plus the string cipher's hex text.
#include "FuzzEnv.h"
#include "YdParamMenuBuilder.h"
#include "YdUtilInteface.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzEnv::Init(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 64 * 1024)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), int(size - 1));

    if (mode % 3 == 2) {
        const QString text = QString::fromUtf8(body);
        YdUtilInteface::DecryptString(text);
        // What is enciphered deciphers to itself (the cipher pads with blanks and trims them).
        const QString plain = text.trimmed();
        if (!plain.contains(QChar(0)) && YdUtilInteface::DecryptString(YdUtilInteface::EncryptString(plain)) != plain)
            std::abort();
        return 0;
    }

    const QJsonObject object = QJsonDocument::fromJson(body).object();
    if (mode % 3 == 1) {
        YdUtilInteface::ParseSubscriptionData(object);
        return 0;
    }
    static const QMap<QString, QStringList> names{
        {QStringLiteral("Blob"), {QStringLiteral("Blob"), QStringLiteral("\u6591\u70b9"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("Area"), {QStringLiteral("Area")}}};
    QMenu menu;
    YdParamMenuBuilder builder(QStringLiteral("fuzz"));
    builder.BuildModuleParamMenu(object, &menu, (mode & 8) ? &names : nullptr, mode & 16, mode & 32, mode & 64);
    builder.AddModuleMenus(object, &menu, nullptr, true, true, true);
    return 0;
}
