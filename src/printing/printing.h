#pragma once

#include "printerscale.h"
#include "report.h"
#include "result.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QPrinter;

/// Printing prepared pages through the system's print service (CUPS).
/// A job is the pages as one PDF from the PDF exporter (true size, each page on its own paper),
/// handed to the print service over a connection of its own, with a deadline on every whole
/// exchange: a service that is gone, never answers or answers a few bytes at a time gets a message
/// instead of a hang.
namespace printing {

/// The deadline of one exchange with the print service (connecting included): finding the
/// printers, or sending a job, which gets one more second per MiB it sends.
inline constexpr int kAnswerWaitMs = 10000;

/// kAnswerWaitMs, or a shorter wait for tests: NOKTAVAN_PRINT_WAIT_MS, 100 ms or more (read once).
int answerWaitMs();

/// The name that stands for the system's default printer.
QString defaultPrinterName();   // "Varsayılan"

/// True for an empty name and for "Varsayılan".
bool isDefaultName(const QString &printerName);

/// The message for a machine with a print service but no printer installed.
QString noPrinterMessage();
/// The message for a print service that cannot be reached (not running, socket gone).
QString unreachableMessage();
/// The message for a print service that did not finish an exchange within waitMs.
QString noAnswerMessage(int waitMs = kAnswerWaitMs);
/// The notice for a job accepted by a paused printer: it waits until the printer goes on.
QString pausedMessage(const QString &printer);

/// Where this thread's libcups sends requests (CUPS_SERVER, client.conf or the default); read on
/// the calling thread, because libcups keeps that setting per thread.
struct Server
{
    QByteArray host;   ///< host name or the path of a local socket
    int port = 631;
    static Server current();
};

/// The installed printers as the print service lists them.
struct ServiceState
{
    QStringList printers;
    QString defaultPrinter;   ///< empty when the system has none (or it is not installed)
    QStringList paused;       ///< printers that hold their jobs until they are started again
};

/// Asks the print service for its printers. Safe on any thread; gives up after answerWaitMs().
Result<ServiceState> queryService(const Server &server);

/// The real name of the printer to use: the named one (in any case), or the system's default for
/// an empty name or "Varsayılan". Fails, in Turkish, when there is no such printer.
Result<QString> resolvePrinter(const QString &printerName, const ServiceState &service);

/// The printer the print dialog opens on, from the run's printer (empty or "Varsayılan": the
/// system's default), the system's default printer (empty for none) and the installed printers:
/// the run's printer while it is installed, else the default, else the first installed printer, so
/// that the user can choose in the dialog. Empty only when no printer is installed.
QString dialogPrinter(const QString &runPrinter, const QString &defaultName, const QStringList &installed);

/// Sets up a printer for a page: its paper, orientation and paper source, full-page mode
/// (device origin at the paper's corner) and no margins. For the print dialog and print-to-file.
void setUpForPage(QPrinter &printer, const PreparedPage &page);

/// A print job ready to hand over: everything a worker thread needs, copied.
struct Job
{
    Server server;
    QString printer;    ///< as the user named it (empty or "Varsayılan": the default)
    QByteArray pdf;     ///< the pages, one PDF page per sheet, each on its own paper size
    QSizeF firstPaperMm;   ///< the first sheet's width x height, for the job's media
    int copies = 1;     ///< collated
    QString title;
    Correction correction;   ///< the printer's scale correction the pages were drawn with
};

/// What the print service did with a job it accepted.
struct Submitted
{
    QString printer;   ///< the real queue name
    int jobId = 0;
    bool paused = false;   ///< the printer is paused: the job waits until it goes on
};

/// Builds a job of pages first .. last (indices, both included), `copies` times over (1 to 999,
/// collated), titled `title` ("Noktavan" when empty), on the calling thread (it draws).
/// Objects that are not printable are left out. Each sheet is drawn larger by the printer's
/// `correction` about its centre (turned for a landscape sheet, Correction::forSheet).
Result<Job> makeJob(const std::vector<PreparedPage> &pages, int first, int last, int copies,
                    const QString &printerName, const QString &title, const Correction &correction = {});

/// Hands a job to the print service: checks the printer, creates the job, sends the PDF. Prints
/// nothing when the printer does not exist or the service refuses, cannot be reached or does not
/// finish within the deadline (answerWaitMs() and a second per MiB of the PDF); a job created but
/// not received whole is cancelled (within 2 s more). Blocks; safe on any thread.
Result<Submitted> submit(const Job &job);

/// Writes pages first .. last, `copies` times over (collated), as one PDF to the file the print
/// dialog chose ("print to file"), atomically. The pages are drawn once: the other copies are page
/// objects that share their contents, so N copies cost the memory and time of one.
Status printToFile(const QString &path, const std::vector<PreparedPage> &pages, int first, int last,
                   int copies, const QString &title);

/// Prints all pages without a dialog on the named printer (empty or "Varsayılan": the system's
/// default), `copies` times (1 to 999), as a job titled `title` ("Noktavan" when empty), on the
/// calling thread: makeJob, then submit. The pages are drawn with `correction`.
Result<Submitted> printPages(const std::vector<PreparedPage> &pages, const QString &printerName = QString(),
                             int copies = 1, const QString &title = QString(), const Correction &correction = {});

} // namespace printing
