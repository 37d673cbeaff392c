#include "YdSimResultBuilder.h"

#include <QtCore/QHash>
#include <cmath>
#include <random>

#include "YdSimCatalog.h"
#include "YdSimOutputConfig.h"

namespace {

RESULT_ITEM_PARAM Param(const QString& name, float value, bool ok, const QString& text = QString())
{
    RESULT_ITEM_PARAM p;
    p.strParamName = name;
    RESULT_PARAM_VALUE v;
    v.nValueResult = ok ? 1 : 0;
    v.fValue = value;
    v.strValue = text.isEmpty() ? QString::number(double(value), 'f', 2) : text;
    p.stData.vecValues.append(v);
    p.stData.nValueNum = p.stData.vecValues.size();
    if (name == QLatin1String("Angle")) {
        p.strParamType = QStringLiteral("NULL");
        p.strAngle = QString::number(double(value), 'f', 1);
    }
    return p;
}

RESULT_ITEM Item(const QString& name, int shape, const QVector<RESULT_ITEM_PARAM>& params)
{
    RESULT_ITEM i;
    i.strItemName = name;
    i.nShapeType = shape;
    i.nDrawAttr = 1;
    i.vecParams = params;
    return i;
}

RESULT_ITEM Rect(const QString& name, const QRect& r, bool ok)
{
    return Item(name, 4, {Param("CenterX", float(r.center().x()), ok), Param("CenterY", float(r.center().y()), ok),
                          Param("Width", float(r.width()), ok), Param("Height", float(r.height()), ok), Param("Angle", 0, ok)});
}

RESULT_ITEM Point(const QString& name, const QPoint& at, bool ok)
{
    return Item(name, 3, {Param("PositionX", float(at.x()), ok), Param("PositionY", float(at.y()), ok), Param("PointType", 1, ok)});
}

RESULT_ITEM Line(const QString& name, const QPoint& a, const QPoint& b, bool ok)
{
    return Item(name, 2, {Param("StartX", float(a.x()), ok), Param("StartY", float(a.y()), ok), Param("EndX", float(b.x()), ok),
                          Param("EndY", float(b.y()), ok)});
}

RESULT_ITEM Text(const QString& content, const QPoint& at, bool ok)
{
    return Item(QStringLiteral("Text"), 1, {Param("Content", 0, ok, content), Param("PositionX", float(at.x()), ok),
                                            Param("PositionY", float(at.y()), ok), Param("FontSize", 24, ok)});
}

const YdSimFeatureDef* DefOf(const YdSimModule& m, const QString& feature)
{
    const QHash<QString, YdSimFeatureDef>& defs = YdSimCatalog::ModuleFeatures(m.type);
    auto it = defs.constFind(feature);
    return it == defs.constEnd() ? nullptr : &it.value();
}

// Prefix of the OK-range features of a tool, with the colour-count split.
QString Prefix(const YdSimModule& m)
{
    if (m.type == QLatin1String("colorcount"))
        return YdSimResultBuilder::ModuleValue(m, QStringLiteral("ColorcountCompareType")).toLongLong() == 1
                   ? QStringLiteral("ColorcountColorType")
                   : QStringLiteral("ColorcountBlob");
    return YdSimCatalog::LimitPrefix(m.type);
}

bool IsOutputModule(const QString& type)
{
    return type == QLatin1String("format") || type == QLatin1String("logic") || type == QLatin1String("iomodule")
           || type == QLatin1String("saveimage");
}

bool BranchHolds(const YdSimScheme& s, const YdSimModule& branch, const QHash<int, bool>& results, const QString& received)
{
    if (YdSimResultBuilder::ModuleValue(branch, QStringLiteral("IfmoduleIfJudgeIntOrString")).toLongLong() == 1)
        return received == YdSimResultBuilder::ModuleValue(branch, QStringLiteral("IfmoduleIfJudgeCompareString")).toString();
    for (const YdSimBinding& b : s.bindings) {
        if (b.moduleId != branch.id || b.feature != QLatin1String("SINGLE_if_sub_status"))
            continue;
        if (!results.contains(b.sourceModuleId))
            return false;
        const bool wantOk = YdSimResultBuilder::ModuleValue(branch, QStringLiteral("IfmoduleIfJudgeCondition")).toLongLong() == 1;
        return results.value(b.sourceModuleId) == wantOk;
    }
    return true;
}

}

QVariant YdSimResultBuilder::ModuleValue(const YdSimModule& m, const QString& feature)
{
    auto it = m.values.constFind(feature);
    if (it != m.values.constEnd())
        return it.value();
    const YdSimFeatureDef* d = DefOf(m, feature);
    return d != nullptr ? d->defaultValue : QVariant();
}

qint64 YdSimResultBuilder::BinWidth(const YdSimModule& m)
{
    const YdSimCatalog::ModuleType* t = YdSimCatalog::FindType(m.type);
    const int judge = t != nullptr ? t->judgeType : 0;
    double span = 0;
    if (judge == 2)
        span = 1001;
    else if (judge == 3)
        span = 101;
    else if (judge == 4) {
        const YdSimFeatureDef* d = DefOf(m, Prefix(m) + QStringLiteral("MeasureLimitLow"));
        span = d != nullptr ? d->fmax - d->fmin + 1 : 256;
    }
    return qMax<qint64>(1, qint64(std::ceil(span / 64.0)));
}

bool YdSimResultBuilder::SchemeOk(const YdSimScheme& s, const QVector<QPair<int, bool>>& tools)
{
    const YdSimFeatureDef logicDef = YdSimCatalog::SchemeFeatures().value(QStringLiteral("LogicType"));
    const qint64 logic = s.values.value(QStringLiteral("LogicType"), logicDef.defaultValue).toLongLong();
    auto allOk = [&] {
        for (const auto& t : tools)
            if (!t.second)
                return false;
        return true;
    };
    switch (logic) {
    case 2:
        return tools.isEmpty() || tools.last().second;
    case 3: {
        const int type = YdSimOutputConfig::CustomLogicType(s);
        const QVector<QStringList> items = YdSimOutputConfig::CustomLogicItems(s);
        if (type == 0 || items.isEmpty())
            return allOk();
        QHash<int, bool> byId;
        for (const auto& t : tools)
            byId.insert(t.first, t.second);
        int okCount = 0;
        for (const QStringList& item : items) {
            const int id = YdSimOutputConfig::KeyModuleId(item.value(2));
            okCount += byId.value(id, false) ? 1 : 0;
        }
        const int n = items.size();
        switch (type) {
        case 1: return okCount == n;
        case 2: return okCount > 0;
        case 3: return okCount == 0;
        case 4: return okCount < n;
        default: return allOk();
        }
    }
    case 4:
        return true;
    default:
        return allOk();
    }
}

YdSimResultBuilder::Output YdSimResultBuilder::Build(const Input& in)
{
    Output out;
    const YdSimScheme& s = in.scheme;
    std::mt19937 rng(in.seed ^ quint32(in.frameNo * 2654435761u));
    auto roll = [&](int n) { return n <= 1 ? 0 : int(rng() % quint32(n)); };

    // The output modules come first in run order but work on the tools' results: a single-module
    // run of one of them runs every tool.
    const YdSimModule* last = in.lastModuleId >= 0 ? s.Module(in.lastModuleId) : nullptr;
    const bool lastIsOutput = last != nullptr && IsOutputModule(last->type);
    const int lastIndex = in.lastModuleId >= 0 && !lastIsOutput ? s.IndexOf(in.lastModuleId) : -1;
    QHash<int, bool> results;                 // executed tools: id -> OK
    QVector<QPair<int, bool>> toolResults;    // for the logic, run order
    QHash<int, bool> branchHolds;
    QVector<MODULE_RESULT> entries;
    int totalCost = 0;
    int objectNo = 0;

    for (int index = 0; index < s.modules.size(); ++index) {
        const YdSimModule& m = s.modules.at(index);
        if (m.id == 0)
            continue;
        const YdSimCatalog::ModuleType* t = YdSimCatalog::FindType(m.type);
        MODULE_RESULT r;
        r.nModuleID = m.id;
        r.strModuleName = m.type;
        r.nSingleStatus = 1;
        r.nModuleResult = 1;
        bool executed = lastIndex < 0 || index <= lastIndex;
        if (executed && m.parentId >= 0)
            executed = branchHolds.value(m.parentId, false);
        if (!executed) {
            r.nSingleStatus = 2;
            entries.append(r);
            continue;
        }
        if (m.type == QLatin1String("baseimage")) {
            r.vecItems.append(Rect(QStringLiteral("Baseimage Run Rect Without Point"),
                                   QRect(in.width / 4, in.height / 4, in.width / 2, in.height / 2), true));
        }
        if (t == nullptr || t->group != QLatin1String("tool")) {
            entries.append(r);
            continue;
        }
        r.nToolCost = 1 + roll(8);
        r.nAlgorithmCost = qMax(0, r.nToolCost - 1);
        totalCost += r.nToolCost;
        if (m.type == QLatin1String("ifmodule")) {
            branchHolds.insert(m.id, BranchHolds(s, m, results, in.receivedString));
            entries.append(r);
            continue;
        }
        const bool ng = roll(10) == 0;
        bool ok = true;
        const QRect box = in.objects.value(objectNo++ % qMax(1, in.objects.size()),
                                           QRect(in.width / 2 - 80, in.height / 2 - 60, 160, 120));
        MODULE_STATISTICS& st = r.stStatistics;
        st.nStatisticsType = t->judgeType;
        const QString p = Prefix(m);
        switch (t->judgeType) {
        case 1: {
            ok = !ng;
            st.stExist.strJudgeEN = ok ? QStringLiteral("Exist") : QStringLiteral("Not Exist");
            st.stExist.strJudgeCN = ok ? QString::fromUtf8("\xe5\xad\x98\xe5\x9c\xa8") : QString::fromUtf8("\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8");
            break;
        }
        case 2: {
            const qint64 low = ModuleValue(m, p + QStringLiteral("NumberLimitLow")).toLongLong();
            const qint64 high = ModuleValue(m, p + QStringLiteral("NumberLimitHigh")).toLongLong();
            qint64 v = low + roll(int(qMax<qint64>(1, high - low + 1)));
            if (ng)
                v = low > 0 && roll(2) == 0 ? low - 1 - roll(int(qMin<qint64>(low, 3))) : high + 1 + roll(3);
            st.stNumber.nNumber = quint64(qMax<qint64>(0, v));
            st.stNumber.nLimitLow = low;
            st.stNumber.nLimitHigh = high;
            ok = v >= low && v <= high;
            break;
        }
        case 3: {
            int low = 0, high = 100;
            const YdSimFeatureDef* single = DefOf(m, p + QStringLiteral("SimilarityLimit"));
            if (single != nullptr) {
                const QVariant lv = ModuleValue(m, single->name);
                low = single->type == YdSimFeatureDef::Float ? int(std::lround(lv.toDouble() * 100)) : int(lv.toLongLong());
            } else {
                low = int(ModuleValue(m, p + QStringLiteral("SimilarityLimitLow")).toLongLong());
                high = int(ModuleValue(m, p + QStringLiteral("SimilarityLimitHigh")).toLongLong());
            }
            int v = low + roll(qMax(1, high - low + 1));
            if (ng && low > 0)
                v = qMax(0, low - 1 - roll(qMin(low, 10)));
            else if (ng && high < 100)
                v = high + 1 + roll(100 - high);
            v = qBound(0, v, 100);
            st.stSimilarity.strValueType = t->valueType.isEmpty() ? QStringLiteral("int") : t->valueType;
            st.stSimilarity.nValue = v;
            st.stSimilarity.fValue = float(v) + float(roll(100)) / 100.0f * (v < 100 ? 1.0f : 0.0f);
            st.stSimilarity.nLimitLow = low;
            st.stSimilarity.nLimitHigh = high;
            ok = v >= low && v <= high;
            break;
        }
        case 4: {
            const double low = ModuleValue(m, p + QStringLiteral("MeasureLimitLow")).toDouble();
            const double high = ModuleValue(m, p + QStringLiteral("MeasureLimitHigh")).toDouble();
            double v = low + (high - low) * double(roll(1000)) / 1000.0;
            if (ng)
                v = low >= 1 && roll(2) == 0 ? low * double(roll(90)) / 100.0 : high + 1 + roll(10);
            st.stMeasure.fValue = float(qMax(0.0, v));
            st.stMeasure.fLimitLow = float(low);
            st.stMeasure.fLimitHigh = float(high);
            ok = v >= low && v <= high;
            break;
        }
        default:
            break;
        }
        r.nModuleResult = ok ? 1 : 0;
        results.insert(m.id, ok);
        toolResults.append(qMakePair(m.id, ok));

        // drawables
        const QString name = t->en;
        if (m.type == QLatin1String("dlocr") || m.type == QLatin1String("olclassify")) {
            r.vecItems.append(Text(m.type == QLatin1String("dlocr") ? QStringLiteral("LOT%1").arg(in.frameNo % 10000, 4, 10, QLatin1Char('0'))
                                                                   : (ok ? QStringLiteral("Good") : QStringLiteral("Defect")),
                                   box.topLeft(), ok));
        } else if (m.type == QLatin1String("anglemeasure")) {
            const QPoint c = box.center();
            r.vecItems.append(Line(name, box.bottomLeft(), c, ok));
            r.vecItems.append(Line(name, c, box.topRight(), ok));
            r.vecItems.append(Point(QStringLiteral("Inter Point"), c, ok));
        } else if (m.type == QLatin1String("edgeexist")) {
            r.vecItems.append(Line(name, box.topLeft(), box.bottomLeft(), ok));
        } else {
            r.vecItems.append(Rect(name, box, ok));
            if (m.type == QLatin1String("patmatch"))
                r.vecItems.append(Point(QStringLiteral("Match Points"), box.center(), ok));
            if (m.type == QLatin1String("coderecog"))
                r.vecItems.append(Text(QStringLiteral("SIM-%1").arg(in.frameNo), box.bottomLeft(), ok));
        }
        if (m.type == QLatin1String("blob") || m.type == QLatin1String("colorcount") || m.type == QLatin1String("idemodule"))
            out.masks.append(Mask{m.id, (objectNo - 1) % qMax(1, in.objects.size())});
        entries.append(r);
    }

    out.ok = SchemeOk(s, toolResults);
    // "logic" judges the scheme; "format" sends when the scheme is OK or its NG output is on.
    for (MODULE_RESULT& r : entries) {
        if (r.nSingleStatus != 1)
            continue;
        if (r.strModuleName == QLatin1String("logic")) {
            r.nModuleResult = out.ok ? 1 : 0;
        } else if (r.strModuleName == QLatin1String("format")) {
            bool ngEnable = false;
            YdSimOutputConfig::NgOutput(s, &ngEnable, nullptr);
            r.nModuleResult = out.ok || ngEnable ? 1 : 0;
        }
    }
    MODULE_RESULT whole;
    whole.nModuleID = 0;
    whole.strModuleName = s.Module(0) != nullptr ? s.Module(0)->type : QStringLiteral("image");
    whole.nSingleStatus = 1;
    whole.nModuleResult = out.ok ? 1 : 0;
    whole.nTestRunPos = in.testRunPos;
    totalCost = qBound(5, totalCost + 4, 40);
    whole.nToolCost = totalCost;
    whole.nAlgorithmCost = totalCost;

    SOLUTION_RESULT& res = out.result;
    res.strSchemeName = s.name;
    res.nResult = out.ok ? 0 : 1;
    res.nTotalCost = totalCost;
    res.nXDivisor = in.width;
    res.nYDivisor = in.height;
    res.vecModuleResults.reserve(entries.size() + 1);
    res.vecModuleResults.append(whole);
    res.vecModuleResults += entries;
    return out;
}

void YdSimResultBuilder::Account(SOLUTION_RESULT* res, QMap<int, YdSimModuleStats>* stats, qint64 total, qint64 ng)
{
    res->nTotalNum = int(qMin<qint64>(total, INT_MAX));
    res->nNGNum = int(qMin<qint64>(ng, INT_MAX));
    for (MODULE_RESULT& r : res->vecModuleResults) {
        MODULE_STATISTICS& st = r.stStatistics;
        if (r.nSingleStatus != 1 || st.nStatisticsType == 0 || r.nModuleID <= 0)
            continue;
        YdSimModuleStats& ms = (*stats)[r.nModuleID];
        (r.nModuleResult == 1 ? ms.okNum : ms.ngNum) += 1;
        YdSimModule probe;
        probe.type = r.strModuleName;
        const qint64 width = BinWidth(probe);
        qint64 value = 0;
        switch (st.nStatisticsType) {
        case 1:
            st.stExist.nOKNum = int(ms.okNum);
            st.stExist.nNGNum = int(ms.ngNum);
            continue;
        case 2: value = qint64(qMin<quint64>(st.stNumber.nNumber, 1000)); break;
        case 3: value = st.stSimilarity.nValue; break;
        case 4: value = qint64(st.stMeasure.fValue); break;
        }
        ms.bins[qBound<qint64>(0, value / width, 63) * width] += 1;
        QVector<qint64> values, counts;
        for (auto it = ms.bins.constBegin(); it != ms.bins.constEnd(); ++it) {
            values.append(it.key());
            counts.append(it.value());
        }
        if (st.nStatisticsType == 2) {
            st.stNumber.vecValues = values;
            st.stNumber.vecCounts = counts;
        } else {
            QVector<int> v, c;
            for (int i = 0; i < values.size(); ++i) {
                v.append(int(values.at(i)));
                c.append(int(counts.at(i)));
            }
            if (st.nStatisticsType == 3) {
                st.stSimilarity.vecValues = v;
                st.stSimilarity.vecCounts = c;
            } else {
                st.stMeasure.vecValues = v;
                st.stMeasure.vecCounts = c;
            }
        }
    }
}
