#pragma once

#include "report.h"

#include <QList>
#include <QObject>

class QAction;
class QActionGroup;

/// Every command of the preview window as an action, made in one place from the buttons a report
/// offers (PreviewOptions.Buttons), one group per concern. A command whose button is not offered
/// is not made at all: its pointer stays null. The actions are children of this object; their keys
/// work once the window they are added to is active.
class PreviewActions : public QObject
{
    Q_OBJECT
public:
    explicit PreviewActions(PreviewButtons buttons, QObject *parent = nullptr);

    QActionGroup *file = nullptr;         ///< print, open, save, export
    QActionGroup *zoom = nullptr;         ///< zoom out, zoom in, true size
    QActionGroup *navigation = nullptr;   ///< first, previous, next, last page
    QActionGroup *tools = nullptr;        ///< hand and zoom tool, one checked at a time
    QActionGroup *history = nullptr;      ///< undo, redo
    QActionGroup *page = nullptr;         ///< find, find next, outline, page setup, grid settings, worksheet, edit
    QActionGroup *window = nullptr;       ///< board mode, close

    QAction *print = nullptr;
    QAction *open = nullptr;
    QAction *save = nullptr;
    QAction *exportPages = nullptr;
    QAction *zoomOut = nullptr;
    QAction *zoomIn = nullptr;
    QAction *trueSize = nullptr;   ///< "Gerçek boyut...": calibrates the screen, made with the zoom
    QAction *first = nullptr;
    QAction *previous = nullptr;
    QAction *next = nullptr;
    QAction *last = nullptr;
    QAction *hand = nullptr;
    QAction *zoomTool = nullptr;
    QAction *find = nullptr;
    QAction *findNext = nullptr;
    QAction *outline = nullptr;   ///< checkable: the outline panel shown
    QAction *pageSetup = nullptr;
    QAction *gridSettings = nullptr;   ///< "Kâğıt ayarları...": made with page setup
    QAction *worksheet = nullptr;      ///< "Çalışma kâğıdı...": made with page setup
    QAction *undo = nullptr;      ///< "Geri al": always made
    QAction *redo = nullptr;      ///< "Yinele": always made
    QAction *edit = nullptr;      ///< "Düzenle" (Ctrl+D), checkable: the drawing tools shown
    QAction *board = nullptr;     ///< "Tahta" (F11): the pages full-screen for the class; always made
    QAction *close = nullptr;     ///< always made

    /// The action standing for a button of PreviewOptions.Buttons (pbZoom: zoom in, pbTools: the
    /// hand tool, pbNavigator: next page); nullptr when the button is not offered.
    QAction *command(PreviewButton button) const;
    /// Every action made, group by group.
    QList<QAction *> all() const;

private:
    QActionGroup *makeGroup(const QString &name);
    QAction *make(QActionGroup *group, const QString &name, const QString &icon, const QString &text,
                  const QString &tip, const QList<QKeySequence> &keys = {});
};
