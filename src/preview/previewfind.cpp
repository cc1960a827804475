// The preview's find bar: a text searched through the pages' text boxes, one hit after the other.
#include "previewform.h"

#include "pageview.h"
#include "previewactions.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

// Runs only when the find action was made. Otherwise there is no bar, which is why showFindBar()
// and findNext() test m_findBar before using it.
void TfrxPreviewForm::buildFindBar()
{
    m_findBar = new QToolBar(QStringLiteral("Bul"), m_window);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    m_findBar->setMovable(false);
    m_window->addToolBar(Qt::BottomToolBarArea, m_findBar);
    m_findBar->addWidget(new QLabel(QStringLiteral("Bul: "), m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Aranacak metin"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(320);
    // Lets eventFilter() see the field's keys before the field itself does.
    m_findEdit->installEventFilter(this);
    m_findBar->addWidget(m_findEdit);
    m_findBar->addAction(m_actions->findNext);
    if (auto *button = qobject_cast<QToolButton *>(m_findBar->widgetForAction(m_actions->findNext)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    m_findStatus->setContentsMargins(8, 0, 0, 0);
    m_findBar->addWidget(m_findStatus);
    m_findBar->hide();
    connect(m_findEdit, &QLineEdit::returnPressed, this, &TfrxPreviewForm::findNext);
    // A hit belongs to the text it was found with. After any change the next search starts without
    // a previous hit, and the old mark and message go.
    connect(m_findEdit, &QLineEdit::textChanged, this, [this] {
        m_lastHit.reset();
        m_findStatus->clear();
        m_view->clearHighlight();
    });
}

void TfrxPreviewForm::showFindBar()
{
    if (!m_findBar)
        return;
    m_findBar->show();
    m_findEdit->setFocus();
    m_findEdit->selectAll();
}

// Called by Enter in the field and by the find next action. That action's key also works while the
// bar is hidden, so the bar is shown first and an empty field asks for a text.
void TfrxPreviewForm::findNext()
{
    if (!m_findBar)
        return;
    m_findBar->show();
    const QString needle = m_findEdit->text();
    if (needle.isEmpty()) {
        m_findStatus->setText(QStringLiteral("Aranacak metni yazın."));
        m_findEdit->setFocus();
        return;
    }
    // The last hit is passed in as the place to go on from, so repeated calls step from one hit to
    // the next.
    const std::optional<textsearch::Hit> hit = textsearch::findNext(pages(), needle, m_lastHit);
    if (!hit) {
        m_lastHit.reset();
        m_view->clearHighlight();
        m_findStatus->setText(QStringLiteral("\"%1\" bulunamadı.").arg(needle));
        return;
    }
    m_lastHit = hit;
    // A hit holds indexes, not pointers, and they count from 0: page 0 is reported as "sayfa 1".
    // They fit only the pages that were searched, so pagesReset() and pageChanged() drop the hit.
    const ViewBase &view = viewOf(objectAt(pages()[std::size_t(hit->page)], std::size_t(hit->object)));
    m_view->showHighlight(hit->page, QRectF(view.Left, view.Top, view.Width, view.Height));
    m_findStatus->setText(QStringLiteral("Bulundu: sayfa %1.").arg(hit->page + 1));
    updateState();
}

bool TfrxPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the find field closes the find bar, not the preview.
    if (watched == m_findEdit && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Esc arrives twice. Accepting the ShortcutOverride stops Qt from treating the key as a
        // shortcut, so it follows as a KeyPress, which hides the bar. That KeyPress is swallowed
        // by returning true; passed on, it could reach the dialog, where Esc means reject.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            m_findBar->hide();
            m_view->clearHighlight();
            m_view->setFocus();
        }
        return event->type() == QEvent::KeyPress;
    }
    return QDialog::eventFilter(watched, event);
}
