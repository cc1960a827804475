#include "printing.h"

#include "papersettings.h"
#include "renderer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace printing {

namespace {
constexpr int kMaxCopies = 999;

QPrinter::PaperSource paperSource(int bin)
{
    // Paper source numbers of the printing system: 1 upper ... 11 large capacity, 14 cassette,
    // 15 form source; Qt lists the same sources one lower.
    if (bin >= 1 && bin <= 11)
        return static_cast<QPrinter::PaperSource>(bin - 1);
    if (bin == 14)
        return QPrinter::Cassette;
    if (bin == 15)
        return QPrinter::FormSource;
    return QPrinter::Auto;
}
// The installed queue a name means: the print service ignores case in queue names, so a name
// typed in another case means that queue. Empty if none.
QString installedName(const QString &name, const QStringList &installed)
{
    if (installed.contains(name))
        return name;
    for (const QString &queue : installed)
        if (queue.compare(name, Qt::CaseInsensitive) == 0)
            return queue;
    return {};
}
} // namespace

QString noPrinterMessage()
{
    return QStringLiteral("Kurulu bir yazıcı yok. Yazdırmak için önce sisteme bir yazıcı ekleyin.");
}

QString defaultPrinterName() { return QStringLiteral("Varsayılan"); }

bool isDefaultName(const QString &printerName)
{
    return printerName.isEmpty() || printerName == defaultPrinterName();
}

QString resolvePrinter(const QString &printerName, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QString();
    };
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        return fail(noPrinterMessage());
    if (isDefaultName(printerName)) {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty() || !names.contains(name))
            return fail(QStringLiteral("Sistemde varsayılan yazıcı belirlenmemiş. Bir yazıcı adı verin "
                                       "(kurulu yazıcılar: %1).")
                            .arg(names.join(QStringLiteral(", "))));
        return name;
    }
    if (const QString name = installedName(printerName, names); !name.isEmpty())
        return name;
    return fail(QStringLiteral("“%1” adlı yazıcı bulunamadı (kurulu yazıcılar: %2).")
                    .arg(printerName, names.join(QStringLiteral(", "))));
}

QString dialogPrinter(const QString &runPrinter, const QString &defaultName, const QStringList &installed)
{
    if (installed.isEmpty())
        return {};
    if (!isDefaultName(runPrinter)) {
        if (const QString name = installedName(runPrinter, installed); !name.isEmpty())
            return name;
    }
    if (!defaultName.isEmpty() && installed.contains(defaultName))
        return defaultName;
    return installed.front();
}

void setUpForPage(QPrinter &printer, const TfrxPreparedPage &page)
{
    printer.setFullPage(true);
    printer.setPageLayout(papersettings::pageLayout(page));
    printer.setPaperSource(paperSource(page.Bin));
}

QString printOn(QPrinter &printer, const std::vector<TfrxPreparedPage> &pages, int first, int last, int copies)
{
    if (pages.empty())
        return QStringLiteral("Yazdırılacak sayfa yok.");
    if (first < 0 || last >= static_cast<int>(pages.size()) || first > last)
        return QStringLiteral("Sayfa aralığı geçersiz: %1 - %2 (belgede %3 sayfa var).")
            .arg(first + 1)
            .arg(last + 1)
            .arg(pages.size());
    if (copies < 1 || copies > kMaxCopies)
        return QStringLiteral("Kopya sayısı 1 ile %1 arasında olmalı.").arg(kMaxCopies);
    // Without a printer Qt falls back to writing a PDF file without a word; only a file the
    // user asked for in the print dialog is fine.
    if (printer.outputFormat() != QPrinter::NativeFormat && printer.outputFileName().isEmpty())
        return noPrinterMessage();
    if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinterNames().isEmpty())
        return noPrinterMessage();

    // Copies are drawn here rather than left to the print service, so that every service and
    // driver yields the same sheets.
    printer.setCopyCount(1);
    setUpForPage(printer, pages[first]);

    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("Yazıcı “%1” yazdırmaya başlayamadı.").arg(printer.printerName());

    bool firstSheet = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = first; i <= last; ++i) {
            const TfrxPreparedPage &page = pages[i];
            if (!firstSheet) {
                // Only the paper may change while a job runs; the source stays that of the first page.
                if (printer.pageLayout() != papersettings::pageLayout(page))
                    printer.setPageLayout(papersettings::pageLayout(page));
                if (!printer.newPage()) {
                    painter.end();
                    return QStringLiteral("Yazıcı “%1” yeni sayfaya geçemedi (sayfa %2).")
                        .arg(printer.printerName())
                        .arg(i + 1);
                }
            }
            firstSheet = false;
            // Full-page mode puts the device origin on the paper's physical corner.
            const QPaintDevice *device = painter.device();
            RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), device->logicalDpiX() / 96.0,
                                                         device->logicalDpiY() / 96.0);
            params.printing = true;
            drawPreparedPage(painter, page, params);
        }
    }
    const bool ended = painter.end();
    // Qt hands the job to the print service at end() and drops the answer; the service's answer
    // is libcups' last status on this thread, since the submission is its last call there.
    if (ended && printer.outputFormat() == QPrinter::NativeFormat && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return QStringLiteral("Yazdırma sistemi işi kabul etmedi (yazıcı “%1”): %2")
            .arg(printer.printerName(), QString::fromUtf8(cupsLastErrorString()));
    if (!ended || printer.printerState() == QPrinter::Error)
        return QStringLiteral("Yazdırma işi yazıcı “%1” tarafından kabul edilmedi.").arg(printer.printerName());
    if (printer.printerState() == QPrinter::Aborted)
        return QStringLiteral("Yazdırma işi iptal edildi.");
    return {};
}

QString printPages(const std::vector<TfrxPreparedPage> &pages, const QString &printerName, int copies,
                   const QString &title)
{
    if (pages.empty())
        return QStringLiteral("Yazdırılacak sayfa yok.");
    if (copies < 1 || copies > kMaxCopies)
        return QStringLiteral("Kopya sayısı 1 ile %1 arasında olmalı.").arg(kMaxCopies);
    QString error;
    const QString name = resolvePrinter(printerName, &error);
    if (name.isEmpty())
        return error;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != name)
        return QStringLiteral("Yazıcı “%1” kullanılamıyor.").arg(name);
    printer.setDocName(title.isEmpty() ? QStringLiteral("Noktavan") : title);
    return printOn(printer, pages, 0, static_cast<int>(pages.size()) - 1, copies);
}

} // namespace printing
