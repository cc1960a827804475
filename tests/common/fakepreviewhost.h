#pragma once

#include "report.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

// Stands in for the preview window: records which report was shown, prepares it as the
// preview would, runs whileOpen as if the user looked at the page, and can fail on demand.
class FakePreviewHost : public PreviewHost
{
public:
    QStringList shown;
    std::vector<PreparedPage> recovered;   ///< the pages of the last recovered show
    std::function<void()> whileOpen;
    QString failWith;

    void runPreview(TfrxReport &report) override
    {
        shown << report.objectName();
        if (!report.PrepareReport(false))
            throw std::runtime_error("no page");
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
        if (whileOpen)
            whileOpen();
    }

    void runRecoveredPreview(TfrxReport &report, std::vector<PreparedPage> pages) override
    {
        shown << report.objectName();
        recovered = std::move(pages);
        if (whileOpen)
            whileOpen();
    }
};
