/*
 * Builds a tool bar of checkable actions from two tables, one row per tool and one per colour,
 * followed by separate switches for the line's properties. User clicks and shortcuts go from an
 * action to the shared DrawingTool. Tool and colour changes come back through its signals and
 * re-check the matching action, so the bar also follows choices made elsewhere. The checked states
 * at construction are read from the tool, which therefore has to hold its settings before the bar
 * is built.
 */
#include "drawingbar.h"

#include "previewicons.h"

#include <QAction>
#include <QActionGroup>
#include <QToolButton>

DrawingBar::DrawingBar(DrawingTool &tool, QWidget *parent)
    : QToolBar(QStringLiteral("Çizim"), parent)
    , m_tool(tool)
{
    setObjectName(QStringLiteral("drawingBar"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);

    struct ToolRow
    {
        DrawingTool::Tool tool;
        const char *name;
        const char *text;
        const char *tip;
        // At least one key per row is required, as the tool tip shows the first. All of them
        // trigger the action, so the polygon tool shows Ç and answers to C as well.
        QList<QKeySequence> keys;
    };
    using T = DrawingTool::Tool;
    const ToolRow rows[] = {
        {T::Point, "drawPoint", "Nokta", "Nokta: tıklanan noktaya A, B, C... adlı bir nokta koyar; var olan noktada adını değiştirir",
         {QKeySequence(Qt::Key_N)}},
        {T::Segment, "drawSegment", "Doğru parçası",
         "Doğru parçası: bir noktadan ötekine sürükleyin ya da iki noktaya tıklayın", {QKeySequence(Qt::Key_D)}},
        {T::Polygon, "drawPolygon", "Çokgen",
         "Çokgen: köşelere sırayla tıklayın, ilk köşeye tıklayınca ya da Enter ile kapanır; Esc vazgeçer",
         {QKeySequence(QStringLiteral("Ç")), QKeySequence(Qt::Key_C)}},
        {T::Fill, "drawFill", "Boyama", "Boyama: tıklanan çokgeni seçili rengin açık tonuyla boyar ya da boyasını kaldırır",
         {QKeySequence(Qt::Key_B)}},
        {T::Text, "drawText", "Yazı", "Yazı: tıklanan noktaya bir yazı koyar; var olan yazıyı değiştirir",
         {QKeySequence(Qt::Key_Y)}},
        {T::Pen, "drawPen", "Kalem", "Kalem: serbest çizgi", {QKeySequence(Qt::Key_K)}},
        {T::Eraser, "drawEraser", "Silgi", "Silgi: tıklanan şekli siler", {QKeySequence(Qt::Key_S)}},
        {T::Move, "drawMove", "Taşı", "Taşı: bir şekli sürükleyerek tam nokta adımlarıyla taşır",
         {QKeySequence(Qt::Key_T)}},
        {T::Answer, "drawAnswer", "Cevap yap",
         "Cevap yap: tıklanan şekli cevap olarak işaretler ya da işaretini kaldırır; cevaplar öğrenci kopyasında basılmaz",
         {QKeySequence(Qt::Key_E)}},
    };
    // Exclusive groups uncheck the former action when another is checked. The signal handlers
    // below rely on this: they check the new choice and never uncheck the old one.
    auto *tools = new QActionGroup(this);
    tools->setExclusive(true);
    for (const ToolRow &row : rows) {
        // Object names are plain ASCII, but texts and tips hold Turkish letters in UTF-8 and must
        // go through fromUtf8; read as Latin-1 they would be garbled.
        QAction *action = addToggle(QLatin1String(row.name), QString::fromUtf8(row.text),
                                    QStringLiteral("%1 (%2)").arg(QString::fromUtf8(row.tip),
                                                                  row.keys.first().toString(QKeySequence::NativeText)),
                                    row.tool == tool.tool());
        action->setShortcuts(row.keys);
        tools->addAction(action);
        m_tools.emplace_back(row.tool, action);
        const T chosen = row.tool;
        // Uses triggered, not toggled: it fires on a click or shortcut but not on setChecked(), so
        // a check made in answer to toolChanged does not call setTool() again. The tool is
        // captured by value because the row is gone once the constructor returns.
        connect(action, &QAction::triggered, this, [this, chosen] { m_tool.setTool(chosen); });
    }
    addSeparator();

    struct ColourRow
    {
        shapes::Colour colour;
        const char *name;
        const char *text;
    };
    const ColourRow colours[] = {
        {shapes::Colour::Black, "colourBlack", "Siyah"},
        {shapes::Colour::Red, "colourRed", "Kırmızı"},
        {shapes::Colour::Blue, "colourBlue", "Mavi"},
        {shapes::Colour::Green, "colourGreen", "Yeşil"},
    };
    auto *inks = new QActionGroup(this);
    inks->setExclusive(true);
    for (const ColourRow &row : colours) {
        QAction *action = addToggle(QLatin1String(row.name), QString::fromUtf8(row.text),
                                    QStringLiteral("Renk: %1").arg(QString::fromUtf8(row.text)), row.colour == tool.colour());
        action->setIcon(previewIcon(QStringLiteral("ink-") + shapes::colourId(row.colour)));
        inks->addAction(action);
        const shapes::Colour colour = row.colour;
        connect(action, &QAction::triggered, this, [this, colour] { m_tool.setColour(colour); });
        // Each colour action listens for its own colour only. The action is the connection's
        // context, so the connection ends with it.
        connect(&tool, &DrawingTool::colourChanged, action, [action, colour](shapes::Colour now) {
            if (now == colour)
                action->setChecked(true);
        });
    }
    // The board's bar chooses on the same tool: this bar shows its choice.
    connect(&tool, &DrawingTool::toolChanged, this, [this](DrawingTool::Tool now) {
        // A tool without a row in the table yields nullptr and leaves the checked action as it is.
        if (QAction *action = toolAction(now))
            action->setChecked(true);
    });
    // Colours show as their swatch alone; their names are the tool tips.
    for (QAction *action : inks->actions())
        if (QWidget *button = widgetForAction(action))
            static_cast<QToolButton *>(button)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addSeparator();

    QAction *thick = addToggle(QStringLiteral("thick"), QStringLiteral("Kalın"), QStringLiteral("Kalın çizgi"),
                               tool.weight() == shapes::Weight::Thick);
    // The switches from here on use toggled and write one way, from bar to tool. Their first state
    // was set in addToggle(), before this connection existed, so building the bar writes nothing
    // back to the tool.
    connect(thick, &QAction::toggled, this,
            [this](bool on) { m_tool.setWeight(on ? shapes::Weight::Thick : shapes::Weight::Thin); });
    QAction *dashed = addToggle(QStringLiteral("dashed"), QStringLiteral("Kesik"), QStringLiteral("Kesik çizgi"),
                                tool.dashed());
    connect(dashed, &QAction::toggled, this, [this](bool on) { m_tool.setDashed(on); });
    QAction *arrow = addToggle(QStringLiteral("arrow"), QStringLiteral("Ok ucu"),
                               QStringLiteral("Doğru parçasının ucunda ok"), tool.arrow());
    connect(arrow, &QAction::toggled, this, [this](bool on) { m_tool.setArrow(on); });
    QAction *measures = addToggle(QStringLiteral("measures"), QStringLiteral("Ölçüleri yaz"),
                                  QStringLiteral("Ölçüleri yaz: yeni doğru parçalarının uzunluğu ve çokgenlerin alanı "
                                                 "kâğıda da yazılır"),
                                  tool.measures());
    connect(measures, &QAction::toggled, this, [this](bool on) { m_tool.setMeasures(on); });
    QAction *answer = addToggle(QStringLiteral("answer"), QStringLiteral("Yeni şekiller cevap"),
                                QStringLiteral("Yeni şekiller cevap: öğrenci kopyasında (Cevapsız) basılmaz"),
                                tool.answer());
    connect(answer, &QAction::toggled, this, [this](bool on) { m_tool.setAnswer(on); });
}

// Sets the checked state before returning, so a caller that connects afterwards gets no signal for
// the initial value. The bar owns the action, since addAction(text) creates it as the bar's child.
QAction *DrawingBar::addToggle(const QString &name, const QString &text, const QString &tip, bool checked)
{
    QAction *action = addAction(text);
    action->setObjectName(name);
    action->setToolTip(tip);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// Searches the pairs in table order; nullptr when no action was made for the tool.
QAction *DrawingBar::toolAction(DrawingTool::Tool tool) const
{
    for (const auto &[t, action] : m_tools)
        if (t == tool)
            return action;
    return nullptr;
}
