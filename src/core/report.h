#pragma once

#include "griddescription.h"
#include "gridlayer.h"
#include "paper.h"
#include "views.h"
#include "worksheetdesign.h"

#include <QObject>
#include <QSizeF>
#include <span>
#include <vector>

/// The paper a page is drawn on. Sizes and margins in millimetres; the width and height are those
/// of the sheet as it lies (swapped for landscape).
struct PaperSettings
{
    double PaperWidth = 210.0;
    double PaperHeight = 297.0;
    int PaperSize = paper::kA4;
    PrinterOrientation Orientation = PrinterOrientation::poPortrait;
    double LeftMargin = 10.0;
    double RightMargin = 10.0;
    double TopMargin = 10.0;
    double BottomMargin = 10.0;
    int Bin = paper::kAutoBin;

    friend bool operator==(const PaperSettings &, const PaperSettings &) = default;
};

/// The one page of a template, with its objects in stored (drawing) order.
struct TfrxReportPage : PaperSettings
{
    QString Name = QStringLiteral("Page1");
    std::vector<PageObject> Objects;
};

/// A page ready to be drawn: the paper settings, its grid layers and a copy of every other visible
/// object, in order.
struct PreparedPage : PaperSettings
{
    std::vector<GridLayer> Layers;     ///< drawn first, in order
    std::vector<PageObject> Objects;   ///< everything else (a template's objects, text), drawn over the layers
    /// The worksheet the page is a sheet of, with this sheet's name only; none for other pages.
    /// The sheets of one worksheet, rebuilt together with their names in page order, come back
    /// as they were.
    std::optional<worksheet::Design> Worksheet;

    friend bool operator==(const PreparedPage &, const PreparedPage &) = default;
};

/// The page's objects in drawing order, as runs: each layer's objects, then the page's own.
std::vector<std::span<const PageObject>> drawingRuns(const PreparedPage &page);
/// How many objects the page holds, its layers' included.
std::size_t objectCount(const PreparedPage &page);
/// The object at this place in drawing order (each layer's objects, then the page's own);
/// index below objectCount(page).
const PageObject &objectAt(const PreparedPage &page, std::size_t index);

/// The commands a preview window offers.
enum class PreviewButton : unsigned {
    pbPrint = 1 << 0,
    pbLoad = 1 << 1,
    pbSave = 1 << 2,
    pbExport = 1 << 3,
    pbZoom = 1 << 4,
    pbFind = 1 << 5,
    pbOutline = 1 << 6,
    pbPageSetup = 1 << 7,
    pbTools = 1 << 8,
    pbEdit = 1 << 9,
    pbNavigator = 1 << 10,
};
Q_DECLARE_FLAGS(PreviewButtons, PreviewButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PreviewButtons)

inline constexpr PreviewButtons kAllPreviewButtons = PreviewButtons::fromInt(0x7ff);

class TfrxReport;

/// Shows a report's prepared pages in a modal preview. The preview layer implements it; the
/// report only knows this interface, so the page model stays free of widgets.
class PreviewHost
{
public:
    virtual ~PreviewHost() = default;
    /// Opens the preview for the report, has the report prepared inside the preview's modal
    /// loop (report.PrepareReport(false)), and returns when the user has closed it.
    virtual void runPreview(TfrxReport &report) = 0;
    /// Opens the preview on pages recovered after the program ended without saving them: shown
    /// as they are, not prepared, as changes no file keeps; returns when the user has closed it.
    virtual void runRecoveredPreview(TfrxReport &report, std::vector<PreparedPage> pages) = 0;
};

/// A page template: one page of objects with the report's settings, plus the pages its last
/// preparation produced.
class TfrxReport : public QObject
{
    Q_OBJECT
public:
    struct PreviewSettings
    {
        PreviewButtons Buttons = kAllPreviewButtons;
        double Zoom = 1.0;        ///< 1.0 is 100 %: one layout unit is one screen pixel
        bool Modal = true;
        bool Maximized = true;
    };
    struct EngineSettings
    {
        bool PrintIfEmpty = true;
    };

    explicit TfrxReport(TfrxReportPage page, QObject *parent = nullptr);

    PreviewSettings PreviewOptions;
    EngineSettings EngineOptions;

    /// The template's page; it never changes.
    const TfrxReportPage &Page1() const { return m_page; }

    /// Prepares the template into one new page; with ClearLastReport the pages prepared before
    /// are dropped first. Returns false only when the engine settings yield no page.
    bool PrepareReport(bool ClearLastReport = true);

    /// The show operation: drops the earlier pages when asked, then opens the modal preview,
    /// which prepares the page; returns when the preview is closed.
    /// Throws std::runtime_error when no preview host is set.
    void ShowReport(bool ClearLastReport = true);

    /// The pages of the last preparation (or of a file opened in the preview).
    std::vector<PreparedPage> &PreparedPages() { return m_prepared; }
    const std::vector<PreparedPage> &PreparedPages() const { return m_prepared; }

    /// The preview that ShowReport opens; not owned.
    void setPreviewHost(PreviewHost *host) { m_previewHost = host; }
    PreviewHost *previewHost() const { return m_previewHost; }

private:
    const TfrxReportPage m_page;
    std::vector<PreparedPage> m_prepared;
    PreviewHost *m_previewHost = nullptr;
};

/// The prepared page of a template page: its paper settings and its visible objects, in order.
PreparedPage preparePage(const TfrxReportPage &page);
