/*
 * Builds a window with a page view and a command bar above it. The constructor creates the bar,
 * then the view, then the buttons, and connects them so that clicks drive the view and the view's
 * page and zoom signals come back to updateButtons(). The window keeps no page or zoom of its own:
 * it asks the view. setDrawing() adds the drawing tools, colours and undo buttons later; their
 * state lives in the DrawingTool and the QUndoStack, and the buttons follow the signals of those
 * two.
 */
#include "boardwindow.h"

#include "pageview.h"
#include "previewicons.h"

#include <QButtonGroup>
#include <QLocale>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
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

    // addButton() parents the button to m_bar and appends it when no position is given, so the bar
    // must exist by now and the order of these calls is the order on screen.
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
    // The spacer takes the spare width and so pushes the leave button to the far end. Its action
    // is kept because setDrawing() inserts in front of it.
    auto *spacer = new QWidget(m_bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_leaveSpacer = m_bar->addWidget(spacer);
    QToolButton *leave = addButton(QStringLiteral("boardLeave"), QStringLiteral("close"), QStringLiteral("Çık"),
                                   QStringLiteral("Tahtadan çık (Esc ya da F11)"));

    // updateButtons() disables this button on the first page and m_next on the last, so a click
    // asks for a neighbour that exists.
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
    // Called directly as well, since the view's signals report changes and the starting page or
    // zoom may not count as one.
    updateButtons();
    // The buttons take no focus, so keys go to the view from the start.
    m_view->setFocus();
}

// Creates one bar button. An empty icon name gives a text-only button; a null before appends it,
// otherwise it goes in front of that action.
QToolButton *BoardWindow::addButton(const QString &name, const QString &icon, const QString &text, const QString &tip,
                                    QAction *before)
{
    auto *button = new QToolButton(m_bar);
    button->setObjectName(name);
    if (!icon.isEmpty())
        button->setIcon(previewIcon(icon));
    button->setText(text);
    button->setToolTip(tip);
    button->setToolButtonStyle(icon.isEmpty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(kTarget, kTarget);
    button->setFocusPolicy(Qt::NoFocus);
    if (before)
        m_bar->insertWidget(before, button);
    else
        m_bar->addWidget(button);
    return button;
}

// Both pointers must be valid, as they are dereferenced here. Call it once per window: another
// call would insert a second set of buttons. Insertions go before m_leaveSpacer, so the controls
// appear in the order of the code, between the page and zoom buttons and the leave button.
void BoardWindow::setDrawing(DrawingTool *tool, QUndoStack *undo)
{
    m_view->setDrawingTool(tool);
    m_bar->insertSeparator(m_leaveSpacer);

    struct ToolRow
    {
        DrawingTool::Tool tool;
        const char *name;
        const char *text;
        const char *tip;
    };
    using T = DrawingTool::Tool;
    const ToolRow tools[] = {
        {T::Point, "boardDrawPoint", "Nokta", "Nokta: dokunulan noktaya A, B, C... adlı bir nokta koyar"},
        {T::Segment, "boardDrawSegment", "Parça", "Doğru parçası: bir noktadan ötekine sürükleyin"},
        {T::Polygon, "boardDrawPolygon", "Çokgen", "Çokgen: köşelere sırayla dokunun, ilk köşede kapanır"},
        {T::Fill, "boardDrawFill", "Boya", "Boyama: dokunulan çokgeni seçili rengin açık tonuyla boyar"},
        {T::Text, "boardDrawText", "Yazı", "Yazı: dokunulan noktaya bir yazı koyar"},
        {T::Pen, "boardDrawPen", "Kalem", "Kalem: serbest çizgi"},
        {T::Eraser, "boardDrawEraser", "Silgi", "Silgi: dokunulan şekli siler"},
        {T::Move, "boardDrawMove", "Taşı", "Taşı: bir şekli sürükleyerek tam nokta adımlarıyla taşır"},
        {T::Answer, "boardDrawAnswer", "Cevap", "Cevap yap: dokunulan şekli cevap olarak işaretler ya da işaretini kaldırır"},
    };
    // A QButtonGroup is exclusive by default: checking one button unchecks the others.
    auto *toolGroup = new QButtonGroup(this);
    for (const ToolRow &row : tools) {
        QToolButton *button = addButton(QLatin1String(row.name), QString(), QString::fromUtf8(row.text),
                                        QString::fromUtf8(row.tip), m_leaveSpacer);
        button->setCheckable(true);
        button->setChecked(row.tool == tool->tool());
        toolGroup->addButton(button);
        // The lambdas outlive this loop and the local table, so they capture a copy of the value
        // and not row.
        const T chosen = row.tool;
        // setChecked() does not emit clicked, so the update through toolChanged below cannot loop
        // back to setTool().
        connect(button, &QToolButton::clicked, tool, [tool, chosen] { tool->setTool(chosen); });
        // Keeps the bar in step when the tool is changed elsewhere: on a change to Pen, the Pen
        // button checks itself and the group clears the old one. With button as context the
        // connection ends when the button is deleted, even if the tool lives on.
        connect(tool, &DrawingTool::toolChanged, button, [button, chosen](T now) {
            if (now == chosen)
                button->setChecked(true);
        });
    }
    m_bar->insertSeparator(m_leaveSpacer);

    struct ColourRow
    {
        shapes::Colour colour;
        const char *name;
        const char *text;
    };
    const ColourRow colours[] = {
        {shapes::Colour::Black, "boardColourBlack", "Siyah"},
        {shapes::Colour::Red, "boardColourRed", "Kırmızı"},
        {shapes::Colour::Blue, "boardColourBlue", "Mavi"},
        {shapes::Colour::Green, "boardColourGreen", "Yeşil"},
    };
    auto *colourGroup = new QButtonGroup(this);
    for (const ColourRow &row : colours) {
        const QString text = QString::fromUtf8(row.text);
        QToolButton *button = addButton(QLatin1String(row.name), QStringLiteral("ink-") + shapes::colourId(row.colour),
                                        text, QStringLiteral("Renk: %1").arg(text), m_leaveSpacer);
        // A swatch alone: the colour is its own name.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setCheckable(true);
        button->setChecked(row.colour == tool->colour());
        colourGroup->addButton(button);
        const shapes::Colour colour = row.colour;
        // Colours work as the tools do: the click sets the value, the signal checks the button.
        connect(button, &QToolButton::clicked, tool, [tool, colour] { tool->setColour(colour); });
        connect(tool, &DrawingTool::colourChanged, button, [button, colour](shapes::Colour now) {
            if (now == colour)
                button->setChecked(true);
        });
    }
    m_bar->insertSeparator(m_leaveSpacer);

    QToolButton *undoButton = addButton(QStringLiteral("boardUndo"), QStringLiteral("undo"), QStringLiteral("Geri al"),
                                        QStringLiteral("Son değişikliği geri al"), m_leaveSpacer);
    QToolButton *redoButton = addButton(QStringLiteral("boardRedo"), QStringLiteral("redo"), QStringLiteral("Yinele"),
                                        QStringLiteral("Geri alınan değişikliği yinele"), m_leaveSpacer);
    // The stack's signals report changes, so its present state is read once here.
    undoButton->setEnabled(undo->canUndo());
    redoButton->setEnabled(undo->canRedo());
    connect(undoButton, &QToolButton::clicked, undo, &QUndoStack::undo);
    connect(redoButton, &QToolButton::clicked, undo, &QUndoStack::redo);
    connect(undo, &QUndoStack::canUndoChanged, undoButton, &QToolButton::setEnabled);
    connect(undo, &QUndoStack::canRedoChanged, redoButton, &QToolButton::setEnabled);
}

void BoardWindow::updateButtons()
{
    // In a document of 3 pages, page 0 turns the previous button off and page 2 the next one, as 2
    // < 2 is false. A negative current page turns both off.
    const int current = m_view->currentPage();
    m_previous->setEnabled(current > 0);
    m_next->setEnabled(current >= 0 && current < m_view->pageCount() - 1);
    m_zoomOut->setEnabled(m_view->zoom() > PreviewLayout::kMinZoom);
    m_zoomIn->setEnabled(m_view->zoom() < PreviewLayout::kMaxZoom);
}
