// The grid kinds' part of the manual page and of the bash completion, printed from the kinds' table
// at build time, so that neither lists a kind the command does not know or misses one it does.
//
//   noktavan-gridkinds scd     the --grid paragraph's line, in scdoc
//   noktavan-gridkinds words   the completion's words: ids, and Turkish spellings that differ

#include "gridkinds.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

QString manLine()
{
    QStringList groups;
    for (bool dots : {true, false}) {
        QStringList ids;
        for (const grid::KindInfo &kind : grid::kinds())
            if (kind.dots == dots)
                ids << QStringLiteral("*%1*").arg(QLatin1String(kind.id));
        if (ids.isEmpty())
            continue;
        const QString last = ids.takeLast();
        const QString joined = ids.isEmpty() ? last : ids.join(QStringLiteral(", ")) + QStringLiteral(" ya da ") + last;
        groups << joined + (dots ? QStringLiteral(" (noktalar)") : QStringLiteral(" (çizgiler)"));
    }
    return groups.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString words()
{
    QStringList ids, spellings;
    for (const grid::KindInfo &kind : grid::kinds()) {
        ids << QLatin1String(kind.id);
        if (std::strcmp(kind.id, kind.spelled) != 0)
            spellings << QString::fromUtf8(kind.spelled);
    }
    return (ids + spellings).join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char **argv)
{
    const char *what = argc == 2 ? argv[1] : "";
    QString text;
    if (std::strcmp(what, "scd") == 0)
        text = manLine();
    else if (std::strcmp(what, "words") == 0)
        text = words();
    else {
        std::fputs("usage: noktavan-gridkinds scd|words\n", stderr);
        return 2;
    }
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) == std::size_t(bytes.size()) ? 0 : 1;
}
