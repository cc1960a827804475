#include "printing.h"

#include "atomicfile.h"
#include "exporters.h"
#include "papersettings.h"
#include "pdfupdate.h"
#include "safetext.h"

#include <QDeadlineTimer>
#include <QPrinter>
#include <QScopeGuard>

#include <cups/cups.h>
#include <cups/pwg.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace printing {

namespace {
constexpr int kMaxCopies = 999;
// Without an answer libcups wakes the connection's timeout callback this often; the callback
// decides from the exchange's deadline whether to wait on.
constexpr double kPollSeconds = 0.5;
// Sending a job gets one more second for every this many bytes of it, the pace of a slow link:
// a large job to a print server across the network is not cut off for its size.
constexpr qint64 kLeastBytesPerSecond = qint64(1) << 20;
// The bound of cancelling a job that was created but not received whole.
constexpr int kCancelWaitMs = 2000;
// After the deadline the connection is cut again this often until libcups has given up: it
// reconnects after some failures.
constexpr std::chrono::milliseconds kRecutInterval(20);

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

// Pages first .. last, once, as one PDF from the PDF exporter, without the objects that are not
// printable (the renderer's printing mode leaves out the same ones). Copies never multiply this:
// the print service makes them, or the file repeats these pages (pdfupdate::writeCopies).
Result<QByteArray> renderPdf(const std::vector<PreparedPage> &pages, int first, int last, const QString &title,
                             const Correction &correction = {})
{
    std::vector<PreparedPage> sheets;
    sheets.reserve(std::size_t(last - first + 1));
    for (int i = first; i <= last; ++i) {
        PreparedPage sheet = pages[std::size_t(i)];
        const auto notPrinted = [](const PageObject &object) { return !viewOf(object).Printable; };
        for (GridLayer &layer : sheet.Layers) {
            std::erase_if(layer.Under, notPrinted);
            std::erase_if(layer.Objects, notPrinted);
            std::erase_if(layer.Over, notPrinted);
        }
        std::erase_if(sheet.Objects, notPrinted);
        sheets.push_back(std::move(sheet));
    }
    exporters::Options options;
    options.title = title;
    if (!correction.isNone())
        for (const PreparedPage &sheet : sheets) {
            const Correction factors = correction.forSheet(sheet);
            options.sheetScales.emplace_back(factors.x, factors.y);
        }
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

// One exchange with the print service over a connection of its own, with a deadline on the whole
// of it. libcups bounds each wait for a byte, not a request, so a service that answers (or reads)
// a few bytes at a time would hold it without end: when the deadline passes, a watch thread cuts
// the connection's socket, which ends the read or write libcups is blocked in (libcups ignores
// SIGPIPE from its first connection on, so a write to the cut socket just fails).
class Connection
{
public:
    explicit Connection(int waitMs) : m_waitMs(waitMs), m_deadline(waitMs) {}
    ~Connection() { close(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Status open(const Server &server)
    {
        int cancel = 0;
        m_http = httpConnect2(server.host.constData(), server.port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              int(std::max<qint64>(1, m_deadline.remainingTime())), &cancel);
        if (!m_http)
            return fail(unreachableMessage());
        httpSetTimeout(m_http, kPollSeconds, &Connection::onSilence, this);
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (getpeername(httpGetFd(m_http), reinterpret_cast<sockaddr *>(&peer), &length) == 0)
            m_peer = QByteArray(reinterpret_cast<const char *>(&peer), qsizetype(length));
        m_watch = std::thread(&Connection::watch, this);
        return {};
    }

    /// Ends the exchange: the watch stops and the connection closes (the service sees a job's
    /// upload end there).
    void close()
    {
        if (m_watch.joinable()) {
            {
                const std::lock_guard lock(m_mutex);
                m_done = true;
            }
            m_wake.notify_all();
            m_watch.join();
        }
        if (m_http)
            httpClose(m_http);
        m_http = nullptr;
    }

    http_t *http() const { return m_http; }
    bool timedOut() const { return m_timedOut; }

    /// The message for the exchange's failure: no answer in time, the connection lost, or the
    /// service's own answer.
    QString failure(const QString &what) const
    {
        if (m_timedOut)
            return noAnswerMessage(m_waitMs);
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            return unreachableMessage() + QStringLiteral(" (%1)").arg(safetext::escaped(QString::fromUtf8(cupsLastErrorString())));
        return QStringLiteral("%1: %2").arg(what, safetext::escaped(QString::fromUtf8(cupsLastErrorString())));
    }

private:
    static int onSilence(http_t *, void *self)
    {
        auto *connection = static_cast<Connection *>(self);
        if (!connection->m_deadline.hasExpired())
            return 1;
        connection->m_timedOut = true;
        return 0;
    }

    void watch()
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, m_deadline.remainingTimeAsDuration(), [this] { return m_done; }))
            return;
        m_timedOut = true;
        do
            cut();
        while (!m_wake.wait_for(lock, kRecutInterval, [this] { return m_done; }));
    }

    // Shuts the connection's socket down both ways while it is a socket to the service: libcups
    // may be closing it to reconnect, and the number may be another file's by now.
    void cut() const
    {
        const int fd = httpGetFd(m_http);
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (fd >= 0 && getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0 &&
            QByteArray(reinterpret_cast<const char *>(&peer), qsizetype(length)) == m_peer)
            ::shutdown(fd, SHUT_RDWR);
    }

    const int m_waitMs;
    const QDeadlineTimer m_deadline;
    http_t *m_http = nullptr;
    QByteArray m_peer;   // the service's address, as the connection's socket names it
    std::atomic<bool> m_timedOut = false;
    std::thread m_watch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
};

// The deadline of sending a job of this many bytes.
int sendWaitMs(qsizetype bytes)
{
    return int(std::min<qint64>(answerWaitMs() + qint64(bytes) * 1000 / kLeastBytesPerSecond,
                                std::numeric_limits<int>::max()));
}

Result<ServiceState> listPrinters(Connection &connection)
{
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

QString noAnswerMessage(int waitMs)
{
    return QStringLiteral("Yazdırma sistemi (CUPS) %1 saniye içinde yanıt vermedi. Hiçbir şey yazdırılmadı.")
        .arg(std::max(1, qRound(waitMs / 1000.0)));
}

int answerWaitMs()
{
    static const int wait = [] {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("NOKTAVAN_PRINT_WAIT_MS", &ok);
        return ok && ms >= 100 && ms < kAnswerWaitMs ? ms : kAnswerWaitMs;
    }();
    return wait;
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
    Connection connection(answerWaitMs());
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
                    const QString &printerName, const QString &title, const Correction &correction)
{
    if (Status checked = checkRange(pages, first, last, copies); !checked)
        return fail(checked.error());
    Result<QByteArray> pdf = renderPdf(pages, first, last, jobTitle(title), correction);
    if (!pdf)
        return fail(pdf.error());
    Job job;
    job.server = Server::current();
    job.printer = printerName;
    job.pdf = std::move(pdf).value();
    job.firstPaperMm = papersettings::sheetLayout(pages[std::size_t(first)]).fullRect(QPageLayout::Millimeter).size();
    job.copies = copies;
    job.title = jobTitle(title);
    job.correction = correction;
    return job;
}

namespace {

// Cancels a job the service created but did not receive whole, which it would otherwise hold,
// over a connection and with a deadline of its own.
Status cancelJob(const Server &server, const QByteArray &queue, int jobId)
{
    Connection connection(std::min(kCancelWaitMs, answerWaitMs()));
    Status opened = connection.open(server);
    if (opened && cupsCancelJob2(connection.http(), queue.constData(), jobId, 0) <= IPP_STATUS_OK_EVENTS_COMPLETE &&
        !connection.timedOut())
        return {};
    return fail(QStringLiteral("Yarım gönderilen iş (iş %1) iptal edilemedi; yazdırma sisteminin iş listesinden "
                               "silinebilir.")
                    .arg(jobId));
}

} // namespace

Result<Submitted> submit(const Job &job)
{
    Connection connection(sendWaitMs(job.pdf.size()));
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

    const QByteArray title = job.title.toUtf8();
    const int jobId = cupsCreateJob(connection.http(), queue.constData(), title.constData(), optionCount, options);
    if (jobId <= 0)
        return fail(connection.failure(refused));

    // From here on a failure leaves a job without its document, which the service would hold:
    // the upload is ended and the job cancelled.
    const auto abandon = [&] {
        const QString text = connection.failure(refused);
        connection.close();
        if (const Status cancelled = cancelJob(job.server, queue, jobId); !cancelled)
            return fail(text + QLatin1Char(' ') + cancelled.error());
        return fail(text);
    };
    if (cupsStartDocument(connection.http(), queue.constData(), jobId, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return abandon();
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; at < job.pdf.size(); at += kChunk) {
        const qsizetype length = std::min(kChunk, job.pdf.size() - at);
        if (connection.timedOut() ||
            cupsWriteRequestData(connection.http(), job.pdf.constData() + at, size_t(length)) != HTTP_STATUS_CONTINUE)
            return abandon();
    }
    // The response itself, not cupsLastError(): a response lost on the way leaves the status of
    // the request before. A job answered in full has been received whole, deadline or not.
    const QByteArray resource = "/printers/" + queue;
    ipp_t *response = cupsGetResponse(connection.http(), resource.constData());
    const ipp_status_t status = response ? ippGetStatusCode(response) : IPP_STATUS_ERROR_INTERNAL;
    ippDelete(response);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return abandon();
    return Submitted{printer, jobId, paused};
}

Status printToFile(const QString &path, const std::vector<PreparedPage> &pages, int first, int last,
                   int copies, const QString &title)
{
    if (Status checked = checkRange(pages, first, last, copies); !checked)
        return checked;
    if (path.isEmpty())
        return fail(noPrinterMessage());
    atomicfile::Writer file(path);
    if (Status opened = file.open(); !opened)
        return opened;
    Result<QByteArray> pdf = renderPdf(pages, first, last, jobTitle(title));
    if (!pdf)
        return fail(pdf.error());
    const Status written = pdfupdate::writeCopies(pdf.value(), copies, file.device());
    // A failed write also fails writeCopies; the writer's own error says why.
    if (Status finished = file.finish(); !finished)
        return finished;
    if (!written)
        return written;
    return file.commit();
}

Result<Submitted> printPages(const std::vector<PreparedPage> &pages, const QString &printerName, int copies,
                             const QString &title, const Correction &correction)
{
    Result<Job> job = makeJob(pages, 0, static_cast<int>(pages.size()) - 1, copies, printerName, title, correction);
    if (!job)
        return fail(job.error());
    return submit(job.value());
}

} // namespace printing
