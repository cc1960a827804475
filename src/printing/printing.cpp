#include "printing.h"

#include "exporters.h"
#include "atomicfile.h"
#include "papersettings.h"
#include "safetext.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QPrinter>

#include <cups/cups.h>
#include <cups/pwg.h>

namespace printing {

namespace {
constexpr int kMaxCopies = 999;
// Without an answer libcups wakes the connection's timeout callback this often; the callback
// decides from the deadline of the current request whether to wait on.
constexpr double kPollSeconds = 0.5;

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

Status checkRange(const std::vector<PreparedPage> &pages, int first, int last, int copies)
{
    if (pages.empty())
        return fail(QStringLiteral("Yazdırılacak sayfa yok."));
    if (first < 0 || last >= static_cast<int>(pages.size()) || first > last)
        return fail(QStringLiteral("Sayfa aralığı geçersiz: %1 - %2 (belgede %3 sayfa var).")
                        .arg(first + 1)
                        .arg(last + 1)
                        .arg(pages.size()));
    if (copies < 1 || copies > kMaxCopies)
        return fail(QStringLiteral("Kopya sayısı 1 ile %1 arasında olmalı.").arg(kMaxCopies));
    return {};
}

// Pages first .. last, `repeat` times over, as one PDF from the PDF exporter, without the objects
// that are not printable (the renderer's printing mode leaves out the same ones).
Result<QByteArray> renderPdf(const std::vector<PreparedPage> &pages, int first, int last, int repeat,
                             const QString &title)
{
    std::vector<PreparedPage> sheets;
    sheets.reserve(std::size_t(last - first + 1) * std::size_t(repeat));
    for (int copy = 0; copy < repeat; ++copy) {
        for (int i = first; i <= last; ++i) {
            PreparedPage sheet = pages[std::size_t(i)];
            std::erase_if(sheet.Objects, [](const PageObject &object) { return !viewOf(object).Printable; });
            sheets.push_back(std::move(sheet));
        }
    }
    exporters::Options options;
    options.title = title;
    Result<std::vector<QByteArray>> files = exporters::encodePages(sheets, exporters::Format::Pdf, options);
    if (!files)
        return fail(files.error());
    if (files->size() != 1)
        return fail(QStringLiteral("Yazdırılacak PDF oluşturulamadı."));
    return std::move(files->front());
}

QString jobTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Noktavan") : title;
}

// One connection to the print service with a bounded wait for each answer. Every request made
// through it must be preceded by expect(), which starts that request's wait.
class Connection
{
public:
    ~Connection()
    {
        if (m_http)
            httpClose(m_http);
    }

    Status open(const Server &server)
    {
        int cancel = 0;
        m_http = httpConnect2(server.host.constData(), server.port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kAnswerWaitMs, &cancel);
        if (!m_http)
            return fail(unreachableMessage());
        httpSetTimeout(m_http, kPollSeconds, &Connection::onSilence, this);
        return {};
    }

    http_t *http() const { return m_http; }

    void expect() { m_deadline = QDeadlineTimer(kAnswerWaitMs); }

    /// The message for the last request's failure: no answer in time, the connection lost, or
    /// the service's own answer.
    QString failure(const QString &what) const
    {
        if (m_timedOut)
            return noAnswerMessage();
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            return unreachableMessage() + QStringLiteral(" (%1)").arg(safetext::escaped(QString::fromUtf8(cupsLastErrorString())));
        return QStringLiteral("%1: %2").arg(what, safetext::escaped(QString::fromUtf8(cupsLastErrorString())));
    }
    bool timedOut() const { return m_timedOut; }

private:
    static int onSilence(http_t *, void *self)
    {
        auto *connection = static_cast<Connection *>(self);
        if (!connection->m_deadline.hasExpired())
            return 1;
        connection->m_timedOut = true;
        return 0;
    }

    http_t *m_http = nullptr;
    QDeadlineTimer m_deadline{kAnswerWaitMs};
    bool m_timedOut = false;
};

Result<ServiceState> listPrinters(Connection &connection)
{
    connection.expect();
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(connection.http(), &dests);
    const ipp_status_t status = cupsLastError();
    ServiceState state;
    for (int i = 0; i < count; ++i) {
        // Instances ("queue/instance") are user option sets of a queue, not printers.
        if (dests[i].instance)
            continue;
        const QString name = QString::fromUtf8(dests[i].name);
        state.printers << name;
        // printer-state 5 is "stopped": the queue holds its jobs until it is started again.
        if (const char *printerState = cupsGetOption("printer-state", dests[i].num_options, dests[i].options);
            printerState && qstrcmp(printerState, "5") == 0)
            state.paused << name;
        if (dests[i].is_default)
            state.defaultPrinter = name;
    }
    cupsFreeDests(count, dests);
    // An empty list is an answer too: the service has no printers (it says "not found").
    if (connection.timedOut() ||
        (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND))
        return fail(connection.failure(QStringLiteral("Yazdırma sistemi yazıcıları listeleyemedi")));
    return state;
}

} // namespace

QString noPrinterMessage()
{
    return QStringLiteral("Kurulu bir yazıcı yok. Yazdırmak için önce sisteme bir yazıcı ekleyin.");
}

QString unreachableMessage()
{
    return QStringLiteral("Yazdırma sistemine (CUPS) ulaşılamıyor: yazdırma hizmeti çalışmıyor olabilir. "
                          "Hiçbir şey yazdırılmadı.");
}

QString noAnswerMessage()
{
    return QStringLiteral("Yazdırma sistemi (CUPS) %1 saniye içinde yanıt vermedi. Hiçbir şey yazdırılmadı.")
        .arg(kAnswerWaitMs / 1000);
}

QString pausedMessage(const QString &printer)
{
    return QStringLiteral("Yazıcı \"%1\" duraklatılmış: iş kuyruğa alındı ve yazıcı yeniden "
                          "etkinleştirilince yazdırılacak.")
        .arg(printer);
}

QString defaultPrinterName() { return QStringLiteral("Varsayılan"); }

bool isDefaultName(const QString &printerName)
{
    return printerName.isEmpty() || printerName == defaultPrinterName();
}

Server Server::current()
{
    return {QByteArray(cupsServer()), ippPort()};
}

Result<ServiceState> queryService(const Server &server)
{
    Connection connection;
    if (Status opened = connection.open(server); !opened)
        return fail(opened.error());
    return listPrinters(connection);
}

Result<QString> resolvePrinter(const QString &printerName, const ServiceState &service)
{
    const QStringList &names = service.printers;
    if (names.isEmpty())
        return fail(noPrinterMessage());
    if (isDefaultName(printerName)) {
        const QString &name = service.defaultPrinter;
        if (name.isEmpty() || !names.contains(name))
            return fail(QStringLiteral("Sistemde varsayılan yazıcı belirlenmemiş. Bir yazıcı adı verin "
                                       "(kurulu yazıcılar: %1).")
                            .arg(names.join(QStringLiteral(", "))));
        return name;
    }
    if (const QString name = installedName(printerName, names); !name.isEmpty())
        return name;
    return fail(QStringLiteral("%1 adlı yazıcı bulunamadı (kurulu yazıcılar: %2).")
                    .arg(safetext::quoted(printerName), names.join(QStringLiteral(", "))));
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

void setUpForPage(QPrinter &printer, const PreparedPage &page)
{
    printer.setFullPage(true);
    printer.setPageLayout(papersettings::sheetLayout(page));
    printer.setPaperSource(paperSource(page.Bin));
}

Result<Job> makeJob(const std::vector<PreparedPage> &pages, int first, int last, int copies,
                    const QString &printerName, const QString &title)
{
    if (Status checked = checkRange(pages, first, last, copies); !checked)
        return fail(checked.error());
    Result<QByteArray> pdf = renderPdf(pages, first, last, 1, jobTitle(title));
    if (!pdf)
        return fail(pdf.error());
    Job job;
    job.server = Server::current();
    job.printer = printerName;
    job.pdf = std::move(pdf).value();
    job.firstPaperMm = papersettings::sheetLayout(pages[std::size_t(first)]).fullRect(QPageLayout::Millimeter).size();
    job.copies = copies;
    job.title = jobTitle(title);
    return job;
}

Result<Submitted> submit(const Job &job)
{
    Connection connection;
    if (Status opened = connection.open(job.server); !opened)
        return fail(opened.error());
    Result<ServiceState> service = listPrinters(connection);
    if (!service)
        return fail(service.error());
    Result<QString> resolved = resolvePrinter(job.printer, *service);
    if (!resolved)
        return fail(resolved.error());
    const QString printer = resolved.value();
    const QByteArray queue = printer.toUtf8();
    const bool paused = service->paused.contains(printer);

    // The PDF carries every page's size; the media names the first one so that the service
    // picks that paper, and the copies come from the service, collated.
    cups_option_t *options = nullptr;
    int optionCount = 0;
    optionCount = cupsAddIntegerOption("copies", job.copies, optionCount, &options);
    optionCount = cupsAddOption("multiple-document-handling", "separate-documents-collated-copies", optionCount,
                                &options);
    optionCount = cupsAddOption("print-scaling", "none", optionCount, &options);
    const QSizeF portrait(std::min(job.firstPaperMm.width(), job.firstPaperMm.height()),
                          std::max(job.firstPaperMm.width(), job.firstPaperMm.height()));
    if (pwg_media_t *media = pwgMediaForSize(qRound(portrait.width() * 100), qRound(portrait.height() * 100)))
        optionCount = cupsAddOption("media", media->pwg, optionCount, &options);
    const auto freeOptions = qScopeGuard([&] { cupsFreeOptions(optionCount, options); });
    const QString refused = QStringLiteral("Yazdırma sistemi işi kabul etmedi (yazıcı \"%1\")").arg(printer);

    connection.expect();
    const QByteArray title = job.title.toUtf8();
    const int jobId = cupsCreateJob(connection.http(), queue.constData(), title.constData(), optionCount, options);
    if (jobId <= 0)
        return fail(connection.failure(refused));

    // From here on a failure leaves a job without its document, which the service would hold
    // forever: cancel it.
    const auto abandon = [&](const QString &message) -> Result<Submitted> {
        const QString text = connection.failure(message);
        if (!connection.timedOut()) {
            connection.expect();
            cupsCancelJob2(connection.http(), queue.constData(), jobId, 0);
        }
        return fail(text);
    };
    connection.expect();
    if (cupsStartDocument(connection.http(), queue.constData(), jobId, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return abandon(refused);
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; at < job.pdf.size(); at += kChunk) {
        connection.expect();
        const qsizetype length = std::min(kChunk, job.pdf.size() - at);
        if (cupsWriteRequestData(connection.http(), job.pdf.constData() + at, size_t(length)) != HTTP_STATUS_CONTINUE)
            return abandon(refused);
    }
    connection.expect();
    if (cupsFinishDocument(connection.http(), queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE ||
        connection.timedOut())
        return abandon(refused);
    return Submitted{printer, jobId, paused};
}

Status printToFile(const QString &path, const std::vector<PreparedPage> &pages, int first, int last,
                   int copies, const QString &title)
{
    if (Status checked = checkRange(pages, first, last, copies); !checked)
        return checked;
    if (path.isEmpty())
        return fail(noPrinterMessage());
    Result<QByteArray> pdf = renderPdf(pages, first, last, copies, jobTitle(title));
    if (!pdf)
        return fail(pdf.error());
    return atomicfile::writeFile(path, pdf.value());
}

Result<Submitted> printPages(const std::vector<PreparedPage> &pages, const QString &printerName, int copies,
                             const QString &title)
{
    Result<Job> job = makeJob(pages, 0, static_cast<int>(pages.size()) - 1, copies, printerName, title);
    if (!job)
        return fail(job.error());
    return submit(job.value());
}

} // namespace printing
