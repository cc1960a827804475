#include "boardwindow.h"

#include "pageview.h"
#include "previewicons.h"

#include <QLocale>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

BoardWindow::BoardWindow(const PageDocument *document, const ScreenScales *scales, int page, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("boardWindow"));
    setWindowTitle(QStringLiteral("Tahta"));
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    setWindowModality(Qt::WindowModal);

    m_bar = new QToolBar(QStringLiteral("Tahta komutları"), this);
    m_bar->setObjectName(QStringLiteral("boardBar"));
    m_bar->setIconSize(QSize(32, 32));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    m_view = new PreviewPageView(this);
    m_view->setObjectName(QStringLiteral("boardView"));
    m_view->setScreenScales(scales);
    m_view->setDocument(document);

    m_previous = addButton(QStringLiteral("boardPrevious"), QStringLiteral("previous"), QStringLiteral("Önceki"),
                           QStringLiteral("Önceki sayfa"));
    m_next = addButton(QStringLiteral("boardNext"), QStringLiteral("next"), QStringLiteral("Sonraki"),
                       QStringLiteral("Sonraki sayfa"));
    m_bar->addSeparator();
    m_zoomOut = addButton(QStringLiteral("boardZoomOut"), QStringLiteral("zoom-out"), QStringLiteral("Uzaklaştır"),
                          QStringLiteral("Uzaklaştır (iki parmağı birbirine yaklaştırarak da)"));
    m_zoomIn = addButton(QStringLiteral("boardZoomIn"), QStringLiteral("zoom-in"), QStringLiteral("Yakınlaştır"),
                         QStringLiteral("Yakınlaştır (iki parmağı açarak da)"));
    QToolButton *whole = addButton(QStringLiteral("boardWholePage"), QStringLiteral("page-setup"),
                                   QStringLiteral("Tüm sayfa"), QStringLiteral("Sayfanın tamamı ekranda"));
    QToolButton *trueSize = addButton(QStringLiteral("boardTrueSize"), QStringLiteral("true-size"),
                                      QStringLiteral("%100"),
                                      QStringLiteral("%100: ölçülmüş bir ekranda gerçek boyut"));
    auto *spacer = new QWidget(m_bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_bar->addWidget(spacer);
    QToolButton *leave = addButton(QStringLiteral("boardLeave"), QStringLiteral("close"), QStringLiteral("Çık"),
                                   QStringLiteral("Tahtadan çık (Esc ya da F11)"));

    connect(m_previous, &QToolButton::clicked, this, [this] { m_view->goToPage(m_view->currentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_view->goToPage(m_view->currentPage() + 1); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { m_view->setZoom(PreviewLayout::zoomOut(m_view->zoom())); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { m_view->setZoom(PreviewLayout::zoomIn(m_view->zoom())); });
    connect(whole, &QToolButton::clicked, this, [this] { m_view->setFit(PreviewPageView::Fit::Page); });
    connect(trueSize, &QToolButton::clicked, this, [this] { m_view->setZoom(1.0); });
    connect(leave, &QToolButton::clicked, this, &QWidget::close);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F11)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    connect(m_view, &PreviewPageView::currentPageChanged, this, &BoardWindow::updateButtons);
    connect(m_view, &PreviewPageView::zoomChanged, this, &BoardWindow::updateButtons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_view, 1);

    m_view->setFit(PreviewPageView::Fit::Page);
    m_view->goToPage(page);
    updateButtons();
    m_view->setFocus();
}

QToolButton *BoardWindow::addButton(const QString &name, const QString &icon, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(m_bar);
    button->setObjectName(name);
    button->setIcon(previewIcon(icon));
    button->setText(text);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(kTarget, kTarget);
    button->setFocusPolicy(Qt::NoFocus);
    m_bar->addWidget(button);
    return button;
}

void BoardWindow::updateButtons()
{
    const int current = m_view->currentPage();
    m_previous->setEnabled(current > 0);
    m_next->setEnabled(current >= 0 && current < m_view->pageCount() - 1);
    m_zoomOut->setEnabled(m_view->zoom() > PreviewLayout::kMinZoom);
    m_zoomIn->setEnabled(m_view->zoom() < PreviewLayout::kMaxZoom);
}
