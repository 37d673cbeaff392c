// The log store's paged queries with outside period, module, level and paging, over lines whose
// module and text are outside input too; every answer must be well-formed JSON.
#include "FuzzEnv.h"
#include "QebLog.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QJsonDocument>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzEnv::Init();
    const std::string db = (FuzzEnv::DataRoot() + QStringLiteral("/fuzz.db")).toStdString();
    // A non-zero return aborts rather than fuzzing a store with no database file.
    if (QEB_LOG_SetDatabaseFile(db.c_str()) != 0)
        std::abort();
    // Fifty lines are stored before any input: levels 1 to 5 in turn and modules alternating
    // between the two names. Queries therefore have rows to page through.
    for (int i = 0; i < 50; ++i)
        QEB_LOG_Format(1 + i % 5, i % 2 ? "OTZRN" : "Scheme", "line %d", i);
    // Waits, with the bound 10000, for the writer to store the lines before the first query runs.
    QEB_LOG_Flush(10000);
    return 0;
}

namespace {
std::string Time(FuzzedDataProvider& in, const char* usual)
{
    // Either a timestamp spanning the stored lines or up to 32 arbitrary bytes.
    return in.ConsumeBool() ? std::string(usual) : in.ConsumeRandomLengthString(32);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Only the value 0 of 0..7, about one run in eight, adds a line. Its level reaches one past
    // each end of 1..5, and its module can be any bytes.
    if (in.ConsumeIntegralInRange(0, 7) == 0) {
        const std::string module = in.ConsumeRandomLengthString(80);
        const std::string text = in.ConsumeRandomLengthString(300);
        // The text goes through "%s" so that input bytes are never read as a format.
        QEB_LOG_Format(in.ConsumeIntegralInRange(-1, 6), module.c_str(), "%s", text.c_str());
        QEB_LOG_Flush(10000);
    }
    const std::string begin = Time(in, "2000-01-01 00:00:00");
    const std::string end = Time(in, "2100-01-01 00:00:00");
    const std::string module = in.ConsumeBool() ? std::string("OTZRN") : in.ConsumeRandomLengthString(80);
    // The query points into begin, end and module, which all live until this function returns.
    QEB_LOG_QUERY q{};
    q.szBegingTime = begin.c_str();
    q.szEndTime = end.c_str();
    q.szModule = module.c_str();
    q.enLogLevel = in.ConsumeIntegralInRange(-1, 6);
    // Mostly small sizes with -1 and 0 included, otherwise any int, extremes among them.
    q.nPageSize = in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 200) : in.ConsumeIntegral<int>();
    q.nPageIndex = in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 20) : in.ConsumeIntegral<int>();
    QEB_LOG_RESULT r{};
    if (QEB_LOG_DataBaseFind(&q, &r) == QEB_LOG_OK) {
        // Success must come with a JSON text and a non-negative total.
        if (r.szJson == nullptr || r.nTotalCount < 0)
            std::abort();
        QJsonParseError err{};
        QJsonDocument::fromJson(QByteArray(r.szJson), &err);
        if (err.error != QJsonParseError::NoError)
            std::abort();
    }
    return 0;
}
