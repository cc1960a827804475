#pragma once

#include "previewform.h"
#include "report.h"
#include "templates.h"

#include <QAction>

#include <memory>
#include <vector>

/// A preview form, shown at 1000 x 800, on the prepared pages of a template's report.
struct OpenForm
{
    explicit OpenForm(const char *component = "frxReport1")
        : report(templates::createReport(QString::fromLatin1(component)))
    {
        report->PrepareReport(true);
        form = std::make_unique<TfrxPreviewForm>(*report);
        form->resize(1000, 800);
        form->show();
    }
    /// Replaces the shown pages, as opening a file does (the name kept): nothing unsaved, no history.
    void setPages(std::vector<PreparedPage> pages)
    {
        const ShownPages names = form->shownPages();
        form->document()->reset(std::move(pages), names);
    }
    const std::vector<PreparedPage> &pages() const { return form->document()->pages(); }
    template <class T> T *child(const char *name) const { return form->findChild<T *>(QLatin1String(name)); }
    QAction *action(const char *name) const { return child<QAction>(name); }

    std::unique_ptr<TfrxReport> report;
    std::unique_ptr<TfrxPreviewForm> form;
};
