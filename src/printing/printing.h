#pragma once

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
/// handed to the print service over a connection of its own, with a bounded wait for every answer:
/// a service that is gone or never answers gets a message instead of a hang.
namespace printing {

/// How long the print service gets to accept the connection, and to give each answer.
inline constexpr int kAnswerWaitMs = 10000;

/// The name that stands for the system's default printer.
QString defaultPrinterName();   // "Varsayılan"

/// True for an empty name and for "Varsayılan".
bool isDefaultName(const QString &printerName);

/// The message for a machine with a print service but no printer installed.
QString noPrinterMessage();
/// The message for a print service that cannot be reached (not running, socket gone).
QString unreachableMessage();
/// The message for a print service that took the connection and then did not answer in time.
QString noAnswerMessage();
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

/// Asks the print service for its printers. Safe on any thread; gives up after kAnswerWaitMs.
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
/// Objects that are not printable are left out.
Result<Job> makeJob(const std::vector<PreparedPage> &pages, int first, int last, int copies,
                    const QString &printerName, const QString &title);

/// Hands a job to the print service: checks the printer, creates the job, sends the PDF. Prints
/// nothing when the printer does not exist or the service refuses, cannot be reached or does not
/// answer (each wait is bounded by kAnswerWaitMs). Blocks; safe on any thread.
Result<Submitted> submit(const Job &job);

/// Writes pages first .. last, `copies` times over, as one PDF to the file the print dialog chose
/// ("print to file"), atomically.
Status printToFile(const QString &path, const std::vector<PreparedPage> &pages, int first, int last,
                   int copies, const QString &title);

/// Prints all pages without a dialog on the named printer (empty or "Varsayılan": the system's
/// default), `copies` times (1 to 999), as a job titled `title` ("Noktavan" when empty), on the
/// calling thread: makeJob, then submit.
Result<Submitted> printPages(const std::vector<PreparedPage> &pages, const QString &printerName = QString(),
                             int copies = 1, const QString &title = QString());

} // namespace printing
