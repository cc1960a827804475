// N copies of the densest grid page (square dots, 3 mm pitch, A3) as the preview's print command
// makes them: "file N PATH" writes the print dialog's "print to file" PDF, "job N" builds the job
// handed to the print service. Prints one line: copies, the process's peak resident memory (KiB),
// the seconds the work took and the bytes it made. bench/print-copies.sh compares N copies with one.

#include "benchsupport.h"
#include "grid.h"
#include "printing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The peak resident memory of this process so far, in KiB (VmHWM).
long long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = false;
    const int copies = arguments.size() >= 3 ? arguments.at(2).toInt(&ok) : 0;
    const QString mode = arguments.value(1);
    const bool toFile = mode == QLatin1String("file") && arguments.size() == 4;
    if (!ok || !(toFile || (mode == QLatin1String("job") && arguments.size() == 3))) {
        std::fputs("usage: print_copies file N PATH | job N\n", stderr);
        return 2;
    }
    Result<PreparedPage> page = grid::buildPage(bench::densestGrid(grid::Kind::Square));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(page.error()));
        return 1;
    }
    const std::vector<PreparedPage> pages{std::move(page).value()};
    const QString title = QStringLiteral("Kare 3 mm");
    QElapsedTimer clock;
    clock.start();
    qint64 bytes = 0;
    if (toFile) {
        const Status written = printing::printToFile(arguments.at(3), pages, 0, 0, copies, title);
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error()));
            return 1;
        }
        bytes = QFileInfo(arguments.at(3)).size();
    } else {
        const Result<printing::Job> job = printing::makeJob(pages, 0, 0, copies, QString(), title);
        if (!job) {
            std::fprintf(stderr, "%s\n", qPrintable(job.error()));
            return 1;
        }
        bytes = job->pdf.size();
    }
    std::printf("%d %lld %.2f %lld\n", copies, peakKib(), double(clock.elapsed()) / 1000.0,
                static_cast<long long>(bytes));
    return 0;
}
