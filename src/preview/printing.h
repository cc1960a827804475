#pragma once

#include "report.h"

#include <QString>
#include <QStringList>

#include <vector>

class QPrinter;

/// Printing prepared pages through the system's print service.
/// Positions on paper are measured from the paper's physical corner plus the page's margins,
/// at the printer's resolution / 96 device pixels per layout unit.
namespace printing {

/// The name that stands for the system's default printer.
QString defaultPrinterName();   // "Varsayılan"

/// True for an empty name and for "Varsayılan".
bool isDefaultName(const QString &printerName);

/// The real name of the printer to use: the named one (in any case), or the system's default for
/// an empty name or "Varsayılan". Empty when that printer does not exist; error then says why,
/// in Turkish.
QString resolvePrinter(const QString &printerName, QString *error);

/// The printer the print dialog opens on, from the run's printer (empty or "Varsayılan": the
/// system's default), the system's default printer (empty for none) and the installed printers:
/// the run's printer while it is installed, else the default, else the first installed printer, so
/// that the user can choose in the dialog. Empty only when no printer is installed.
QString dialogPrinter(const QString &runPrinter, const QString &defaultName, const QStringList &installed);

/// The message for a machine with no printer installed.
QString noPrinterMessage();

/// Sets up a printer for a page: its paper, orientation and paper source, full-page mode
/// (device origin at the paper's corner) and no margins.
void setUpForPage(QPrinter &printer, const TfrxPreparedPage &page);

/// Prints pages first .. last (indices, both included) of `pages` on a printer that is set up
/// and chosen (the print dialog's or printPages'), each page on its own paper, `copies` times
/// over (collated). Refuses a printer that would quietly write a file instead of printing.
/// Returns an empty string on success, else a Turkish message.
QString printOn(QPrinter &printer, const std::vector<TfrxPreparedPage> &pages, int first, int last,
                int copies = 1);

/// Prints all pages without a dialog on the named printer (empty or "Varsayılan": the system's
/// default), `copies` times (1 to 999), as a job titled `title` ("Noktavan" when empty).
/// Prints nothing and writes no file when there is no such printer.
/// Returns an empty string on success, else a Turkish message.
QString printPages(const std::vector<TfrxPreparedPage> &pages, const QString &printerName = QString(),
                   int copies = 1, const QString &title = QString());

} // namespace printing
