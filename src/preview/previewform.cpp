#include "previewform.h"

#include "exportdialog.h"
#include "exporters.h"
#include "filedialogicons.h"
#include "pagesetupdialog.h"
#include "pageview.h"
#include "papersettings.h"
#include "preparedfile.h"
#include "previewicons.h"
#include "printing.h"
#include "templates.h"
#include "units.h"


#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QThread>
#include <QEventLoop>
#include <QApplication>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <memory>

static void initPreviewResources() { Q_INIT_RESOURCE(preview); }

namespace {
QIcon icon(const QString &name)
{
    return previewIcon(name);
}

QString fileFilter()
{
    return QStringLiteral("Hazır sayfa dosyaları (*.%1)").arg(QLatin1String(preparedfile::kSuffix));
}

constexpr int kFitWidth = -1;
constexpr int kFitPage = -2;
} // namespace

TfrxPreviewForm::TfrxPreviewForm(TfrxReport &report, QWidget *parent)
    : QMainWindow(parent)
    , m_report(report)
    , m_buttons(report.PreviewOptions.Buttons)
    , m_folder(QDir::homePath())
{
    initPreviewResources();
    setObjectName(QStringLiteral("TfrxPreviewForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    const templates::TemplateInfo *info = templates::find(report.objectName());
    setWindowTitle(info ? QStringLiteral("Önizleme – %1").arg(info->caption()) : QStringLiteral("Önizleme"));
    resize(1000, 760);

    m_view = new PreviewPageView(this);
    m_view->setObjectName(QStringLiteral("pageView"));
    m_view->setWheelZoomEnabled(m_buttons.testFlag(PreviewButton::pbZoom));
    setCentralWidget(m_view);
    m_view->setZoom(report.PreviewOptions.Zoom);
    connect(m_view, &PreviewPageView::zoomChanged, this, &TfrxPreviewForm::zoomChanged);
    connect(m_view, &PreviewPageView::currentPageChanged, this, &TfrxPreviewForm::currentPageChanged);

    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    statusBar()->addPermanentWidget(m_pageLabel);
    statusBar()->addPermanentWidget(m_zoomLabel);

    buildToolbar();
    if (m_buttons.testFlag(PreviewButton::pbFind))
        buildFindBar();
    if (m_buttons.testFlag(PreviewButton::pbOutline))
        buildOutline();

    m_view->setPages(&pages());
    zoomChanged(m_view->zoom());
    updateState();
    m_view->setFocus();
}

TfrxPreviewForm::~TfrxPreviewForm()
{
    // Children still emit while they are torn down (an edited zoom box on losing the focus);
    // none of that may reach this half-destroyed window.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

QAction *TfrxPreviewForm::makeAction(const QString &name, const QString &iconName, const QString &text,
                                     const QString &tip, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(icon(iconName), text, this);
    action->setObjectName(name);
    action->setToolTip(keys.isEmpty() ? tip
                                      : QStringLiteral("%1 (%2)").arg(tip, keys.first().toString(QKeySequence::PortableText)));
    action->setShortcuts(keys);
    // Shortcuts work wherever the focus is in the window, also for actions of a hidden bar.
    QWidget::addAction(action);
    return action;
}

QAction *TfrxPreviewForm::addCommand(PreviewButton button, const QString &name, const QString &iconName,
                                     const QString &text, const QString &tip, const QKeySequence &key)
{
    if (!m_buttons.testFlag(button))
        return nullptr;
    QAction *action = makeAction(name, iconName, text, tip, key.isEmpty() ? QList<QKeySequence>{} : QList{key});
    m_commands[button] = action;
    m_toolBar->addAction(action);
    return action;
}

QAction *TfrxPreviewForm::commandAction(PreviewButton button) const
{
    const auto it = m_commands.find(button);
    return it == m_commands.end() ? nullptr : it->second;
}

void TfrxPreviewForm::buildToolbar()
{
    using B = PreviewButton;
    m_toolBar = addToolBar(QStringLiteral("Önizleme komutları"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    if (QAction *a = addCommand(B::pbPrint, QStringLiteral("pbPrint"), QStringLiteral("print"), QStringLiteral("Yazdır"),
                                QStringLiteral("Sayfaları yazdır"), QKeySequence(Qt::CTRL | Qt::Key_P)))
        connect(a, &QAction::triggered, this, &TfrxPreviewForm::print);
    if (QAction *a = addCommand(B::pbLoad, QStringLiteral("pbLoad"), QStringLiteral("open"), QStringLiteral("Aç"),
                                QStringLiteral("Kaydedilmiş sayfaları aç"), QKeySequence(Qt::CTRL | Qt::Key_O)))
        connect(a, &QAction::triggered, this, &TfrxPreviewForm::openFile);
    if (QAction *a = addCommand(B::pbSave, QStringLiteral("pbSave"), QStringLiteral("save"), QStringLiteral("Kaydet"),
                                QStringLiteral("Sayfaları dosyaya kaydet"), QKeySequence(Qt::CTRL | Qt::Key_S)))
        connect(a, &QAction::triggered, this, &TfrxPreviewForm::saveFile);
    if (QAction *a = addCommand(B::pbExport, QStringLiteral("pbExport"), QStringLiteral("export"),
                                QStringLiteral("Dışa aktar"), QStringLiteral("PDF, PNG ya da SVG olarak dışa aktar"),
                                QKeySequence(Qt::CTRL | Qt::Key_E)))
        connect(a, &QAction::triggered, this, &TfrxPreviewForm::exportFile);

    if (m_buttons.testFlag(B::pbZoom)) {
        m_toolBar->addSeparator();
        m_zoomOut = makeAction(QStringLiteral("zoomOut"), QStringLiteral("zoom-out"), QStringLiteral("Uzaklaştır"),
                               QStringLiteral("Uzaklaştır"),
                               {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
        connect(m_zoomOut, &QAction::triggered, this, [this] { m_view->setZoom(PreviewLayout::zoomOut(m_view->zoom())); });
        m_toolBar->addAction(m_zoomOut);
        m_zoomBox = new QComboBox(this);
        m_zoomBox->setObjectName(QStringLiteral("pbZoom"));
        m_zoomBox->setToolTip(QStringLiteral("Yakınlaştırma"));
        m_zoomBox->setEditable(true);
        m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
        m_zoomBox->setMinimumContentsLength(14);
        for (double step : PreviewLayout::zoomSteps())
            m_zoomBox->addItem(PreviewLayout::zoomText(step), step);
        m_zoomBox->addItem(QStringLiteral("Sayfa genişliği"), kFitWidth);
        m_zoomBox->addItem(QStringLiteral("Tüm sayfa"), kFitPage);
        connect(m_zoomBox, &QComboBox::activated, this, &TfrxPreviewForm::setZoomFromBox);
        connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, &TfrxPreviewForm::zoomTextEntered);
        m_toolBar->addWidget(m_zoomBox);
        m_zoomIn = makeAction(QStringLiteral("zoomIn"), QStringLiteral("zoom-in"), QStringLiteral("Yakınlaştır"),
                              QStringLiteral("Yakınlaştır"),
                              {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
        connect(m_zoomIn, &QAction::triggered, this, [this] { m_view->setZoom(PreviewLayout::zoomIn(m_view->zoom())); });
        m_toolBar->addAction(m_zoomIn);
        m_commands[B::pbZoom] = m_zoomIn;
    }

    if (m_buttons & (B::pbFind | B::pbOutline | B::pbPageSetup))
        m_toolBar->addSeparator();
    if (QAction *a = addCommand(B::pbFind, QStringLiteral("pbFind"), QStringLiteral("find"), QStringLiteral("Bul"),
                                QStringLiteral("Sayfalarda metin bul"), QKeySequence(Qt::CTRL | Qt::Key_F)))
        connect(a, &QAction::triggered, this, &TfrxPreviewForm::showFindBar);
    // pbOutline's action is the panel's own show/hide switch, added with the panel.
    if (QAction *a = addCommand(B::pbPageSetup, QStringLiteral("pbPageSetup"), QStringLiteral("page-setup"),
                                QStringLiteral("Sayfa yapısı"),
                                QStringLiteral("Kâğıt boyutu, yönlendirme ve kenar boşlukları")))
        connect(a, &QAction::triggered, this, &TfrxPreviewForm::pageSetup);

    if (m_buttons.testFlag(B::pbTools)) {
        m_toolBar->addSeparator();
        auto *group = new QActionGroup(this);
        group->setExclusive(true);
        QAction *hand = makeAction(QStringLiteral("toolHand"), QStringLiteral("hand"), QStringLiteral("El aracı"),
                                   QStringLiteral("El aracı: sürükleyerek kaydır"));
        QAction *zoomTool = makeAction(QStringLiteral("toolZoom"), QStringLiteral("zoom-tool"),
                                       QStringLiteral("Yakınlaştırma aracı"),
                                       QStringLiteral("Yakınlaştırma aracı: tıklayınca yakınlaştırır, "
                                                      "Shift ile tıklayınca uzaklaştırır"));
        for (QAction *a : {hand, zoomTool}) {
            a->setCheckable(true);
            group->addAction(a);
            m_toolBar->addAction(a);
        }
        hand->setChecked(true);
        connect(hand, &QAction::toggled, this, [this](bool on) {
            if (on)
                m_view->setTool(PreviewPageView::Tool::Hand);
        });
        connect(zoomTool, &QAction::toggled, this, [this](bool on) {
            if (on)
                m_view->setTool(PreviewPageView::Tool::Zoom);
        });
        m_commands[B::pbTools] = hand;
    }
    if (QAction *a = addCommand(B::pbEdit, QStringLiteral("pbEdit"), QStringLiteral("edit"), QStringLiteral("Düzenle"),
                                QStringLiteral("Düzenle"))) {
        a->setEnabled(false);
        a->setToolTip(QStringLiteral("Sayfa düzenleyici yok: bu komut sayfada bir şey değiştirmez."));
    }

    if (m_buttons.testFlag(B::pbNavigator)) {
        m_toolBar->addSeparator();
        m_first = makeAction(QStringLiteral("navFirst"), QStringLiteral("first"), QStringLiteral("İlk sayfa"),
                             QStringLiteral("İlk sayfa"), {QKeySequence(Qt::Key_Home)});
        m_previous = makeAction(QStringLiteral("navPrevious"), QStringLiteral("previous"),
                                QStringLiteral("Önceki sayfa"), QStringLiteral("Önceki sayfa"),
                                {QKeySequence(Qt::Key_PageUp)});
        m_pageBox = new QSpinBox(this);
        m_pageBox->setObjectName(QStringLiteral("pageBox"));
        m_pageBox->setToolTip(QStringLiteral("Sayfa numarası"));
        m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_pageBox->setAlignment(Qt::AlignCenter);
        m_pageBox->setKeyboardTracking(false);
        m_next = makeAction(QStringLiteral("navNext"), QStringLiteral("next"), QStringLiteral("Sonraki sayfa"),
                            QStringLiteral("Sonraki sayfa"), {QKeySequence(Qt::Key_PageDown)});
        m_last = makeAction(QStringLiteral("navLast"), QStringLiteral("last"), QStringLiteral("Son sayfa"),
                            QStringLiteral("Son sayfa"), {QKeySequence(Qt::Key_End)});
        m_toolBar->addAction(m_first);
        m_toolBar->addAction(m_previous);
        m_toolBar->addWidget(m_pageBox);
        m_toolBar->addAction(m_next);
        m_toolBar->addAction(m_last);
        connect(m_first, &QAction::triggered, this, [this] { goToPage(0); });
        connect(m_previous, &QAction::triggered, this, [this] { goToPage(m_view->currentPage() - 1); });
        connect(m_next, &QAction::triggered, this, [this] { goToPage(m_view->currentPage() + 1); });
        connect(m_last, &QAction::triggered, this, [this] { goToPage(m_view->pageCount() - 1); });
        connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { goToPage(value - 1); });
        m_commands[B::pbNavigator] = m_next;
    }

    m_toolBar->addSeparator();
    QAction *close = makeAction(QStringLiteral("close"), QStringLiteral("close"), QStringLiteral("Kapat"),
                                QStringLiteral("Önizlemeyi kapat"), {QKeySequence(Qt::Key_Escape)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    m_toolBar->addAction(close);
}

void TfrxPreviewForm::buildFindBar()
{
    m_findBar = new QToolBar(QStringLiteral("Bul"), this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    m_findBar->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, m_findBar);
    m_findBar->addWidget(new QLabel(QStringLiteral("Bul: "), m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Aranacak metin"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(320);
    m_findEdit->installEventFilter(this);
    m_findBar->addWidget(m_findEdit);
    QAction *next = makeAction(QStringLiteral("findNext"), QStringLiteral("next"), QStringLiteral("Sonrakini bul"),
                               QStringLiteral("Sonrakini bul"), {QKeySequence(Qt::Key_F3)});
    next->setIconVisibleInMenu(false);
    m_findBar->addAction(next);
    if (auto *button = qobject_cast<QToolButton *>(m_findBar->widgetForAction(next)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    m_findStatus->setContentsMargins(8, 0, 0, 0);
    m_findBar->addWidget(m_findStatus);
    m_findBar->hide();
    connect(m_findEdit, &QLineEdit::returnPressed, this, &TfrxPreviewForm::findNext);
    connect(next, &QAction::triggered, this, &TfrxPreviewForm::findNext);
    connect(m_findEdit, &QLineEdit::textChanged, this, [this] {
        m_lastHit.reset();
        m_findStatus->clear();
        m_view->clearHighlight();
    });
}

void TfrxPreviewForm::buildOutline()
{
    m_outline = new QDockWidget(QStringLiteral("Ana hat"), this);
    m_outline->setObjectName(QStringLiteral("outlinePanel"));
    m_outline->setFeatures(QDockWidget::DockWidgetClosable);
    m_outline->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_outlineList = new QListWidget(m_outline);
    m_outlineList->setObjectName(QStringLiteral("outlineList"));
    m_outline->setWidget(m_outlineList);
    addDockWidget(Qt::LeftDockWidgetArea, m_outline);
    m_outline->hide();
    connect(m_outlineList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            goToPage(row);
    });

    QAction *toggle = m_outline->toggleViewAction();
    toggle->setObjectName(QStringLiteral("pbOutline"));
    toggle->setIcon(icon(QStringLiteral("outline")));
    toggle->setText(QStringLiteral("Ana hat"));
    toggle->setToolTip(QStringLiteral("Sayfaların ana hattını göster ya da gizle"));
    m_commands[PreviewButton::pbOutline] = toggle;
    // Next to find, where the other page tools are.
    QAction *before = commandAction(PreviewButton::pbPageSetup);
    if (!before)
        before = commandAction(PreviewButton::pbTools);
    m_toolBar->insertAction(before, toggle);
}

void TfrxPreviewForm::pagesChanged()
{
    m_lastHit.reset();
    m_view->pagesChanged();
    if (m_outlineList) {
        const QSignalBlocker block(m_outlineList);
        m_outlineList->clear();
        for (std::size_t i = 0; i < pages().size(); ++i)
            m_outlineList->addItem(QStringLiteral("Sayfa %1").arg(i + 1));
    }
    if (m_findStatus)
        m_findStatus->clear();
    goToPage(0);
    updateState();
}

void TfrxPreviewForm::updateState()
{
    const int count = static_cast<int>(pages().size());
    const int current = m_view->currentPage();
    for (auto button : {PreviewButton::pbPrint, PreviewButton::pbSave, PreviewButton::pbExport,
                        PreviewButton::pbFind, PreviewButton::pbPageSetup})
        if (QAction *a = commandAction(button))
            a->setEnabled(count > 0);
    if (m_pageBox) {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setEnabled(count > 0);
        m_pageBox->setRange(count > 0 ? 1 : 0, std::max(count, 0));
        m_pageBox->setSuffix(QStringLiteral(" / %1").arg(count));
        m_pageBox->setValue(current + 1);
        m_first->setEnabled(current > 0);
        m_previous->setEnabled(current > 0);
        m_next->setEnabled(current >= 0 && current < count - 1);
        m_last->setEnabled(current >= 0 && current < count - 1);
    }
    if (m_outlineList && current >= 0 && current < m_outlineList->count()) {
        const QSignalBlocker block(m_outlineList);
        m_outlineList->setCurrentRow(current);
    }
    m_pageLabel->setText(count > 0 ? QStringLiteral("Sayfa %1 / %2").arg(current + 1).arg(count)
                                   : QStringLiteral("Sayfa hazırlanıyor…"));
}

void TfrxPreviewForm::zoomChanged(double zoom)
{
    if (m_zoomBox) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setEditText(PreviewLayout::zoomText(zoom));
    }
    if (m_zoomIn) {
        m_zoomIn->setEnabled(zoom < PreviewLayout::kMaxZoom);
        m_zoomOut->setEnabled(zoom > PreviewLayout::kMinZoom);
    }
    m_zoomLabel->setText(PreviewLayout::zoomText(zoom));
}

void TfrxPreviewForm::currentPageChanged(int) { updateState(); }

void TfrxPreviewForm::goToPage(int page)
{
    if (pages().empty())
        return;
    m_view->goToPage(PreviewLayout::clampPage(page, static_cast<int>(pages().size())));
    updateState();
}

void TfrxPreviewForm::setZoomFromBox(int index)
{
    if (!m_zoomBox || index < 0)
        return;
    const double value = m_zoomBox->itemData(index).toDouble();
    if (value == kFitWidth)
        m_view->setFit(PreviewPageView::Fit::Width);
    else if (value == kFitPage)
        m_view->setFit(PreviewPageView::Fit::Page);
    else
        m_view->setZoom(value);
    zoomChanged(m_view->zoom());
}

void TfrxPreviewForm::zoomTextEntered()
{
    const QString text = m_zoomBox->currentText();
    const int item = m_zoomBox->findText(text);
    if (item >= 0) {
        setZoomFromBox(item);
        return;
    }
    if (const auto zoom = PreviewLayout::parseZoom(text)) {
        m_view->setZoom(*zoom);
        zoomChanged(m_view->zoom());
        return;
    }
    statusBar()->showMessage(QStringLiteral("“%1” bir yakınlaştırma değeri değil: %2 ile %3 arasında bir yüzde yazın.")
                                 .arg(text, PreviewLayout::zoomText(PreviewLayout::kMinZoom),
                                      PreviewLayout::zoomText(PreviewLayout::kMaxZoom)),
                             5000);
    zoomChanged(m_view->zoom());
}

void TfrxPreviewForm::warn(const QString &message)
{
    QMessageBox::warning(this, windowTitle(), message);
}

QString TfrxPreviewForm::proposedBaseName() const
{
    if (!m_fileName.isEmpty())
        return QFileInfo(m_fileName).completeBaseName();
    const templates::TemplateInfo *info = templates::find(m_report.objectName());
    return info ? info->caption() : QStringLiteral("sayfalar");
}

template <class T>
T TfrxPreviewForm::waitForPrintService(const QString &status, std::function<T()> work)
{
    // The print service may take its time or never answer: the work (bounded in time, and given
    // copies of all it needs) runs on a thread of its own while this window keeps handling events;
    // closing the window is refused meanwhile.
    std::optional<T> result;
    const std::unique_ptr<QThread> thread(QThread::create([&work, &result] { result.emplace(work()); }));
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    const QPointer<TfrxPreviewForm> self(this);
    m_printing = true;
    statusBar()->showMessage(status);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    thread->start();
    loop.exec();
    // The loop also ends when the application quits; the work still gets its answer first.
    thread->wait();
    QApplication::restoreOverrideCursor();
    if (self) {
        m_printing = false;
        statusBar()->clearMessage();
    }
    return std::move(*result);
}

void TfrxPreviewForm::print()
{
    if (m_printing)
        return;
    if (pages().empty()) {
        warn(QStringLiteral("Yazdırılacak sayfa yok."));
        return;
    }
    // Asked here, with a bounded wait, before Qt's printer list and dialog ask the service
    // themselves without one.
    const QPointer<TfrxPreviewForm> self(this);
    const printing::Server server = printing::Server::current();
    const Result<printing::ServiceState> service = waitForPrintService<Result<printing::ServiceState>>(
        QStringLiteral("Yazdırma sistemine bağlanılıyor…"), [server] { return printing::queryService(server); });
    if (!self)
        return;
    if (!service) {
        warn(service.error());
        return;
    }
    // Without a default printer the dialog still opens, on an installed one, for the user to choose.
    const QString name = printing::dialogPrinter(m_printerName, service->defaultPrinter, service->printers);
    if (name.isEmpty()) {
        warn(printing::noPrinterMessage());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        warn(QStringLiteral("Yazıcı “%1” kullanılamıyor.").arg(name));
        return;
    }
    printer.setDocName(proposedBaseName());
    printing::setUpForPage(printer, pages().front());
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);

    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    dialog.setMinMax(1, static_cast<int>(pages().size()));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool toFile = printer.outputFormat() != QPrinter::NativeFormat;
    if (!toFile) {
        m_printerName = printer.printerName();
        emit printerConfirmed(m_printerName);
    }
    const int count = static_cast<int>(pages().size());
    int first = 0;
    int last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count) - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = std::max(0, m_view->currentPage());
    }
    if (toFile) {
        const Status written = printing::printToFile(printer.outputFileName(), pages(), first, last,
                                                     printer.copyCount(), printer.docName());
        if (!written)
            warn(written.error());
        else
            statusBar()->showMessage(QStringLiteral("Sayfalar dosyaya yazıldı: %1").arg(printer.outputFileName()), 5000);
        return;
    }
    const Result<printing::Job> job = printing::makeJob(pages(), first, last, printer.copyCount(),
                                                        printer.printerName(), printer.docName());
    if (!job) {
        warn(job.error());
        return;
    }
    const printing::Job &ticket = job.value();
    const Result<printing::Submitted> submitted = waitForPrintService<Result<printing::Submitted>>(
        QStringLiteral("Sayfalar yazıcıya gönderiliyor: %1…").arg(ticket.printer),
        [ticket] { return printing::submit(ticket); });
    if (!self)
        return;
    if (!submitted) {
        warn(submitted.error());
        return;
    }
    if (submitted->paused) {
        statusBar()->showMessage(printing::pausedMessage(submitted->printer));
        warn(printing::pausedMessage(submitted->printer));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Sayfalar yazıcıya gönderildi: %1").arg(submitted->printer), 5000);
}

void TfrxPreviewForm::openFile()
{
    NameOnlyIconProvider icons;
    QFileDialog dialog(this, QStringLiteral("Kaydedilmiş sayfaları aç"), m_folder, fileFilter());
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    m_folder = QFileInfo(path).absolutePath();
    Result<std::vector<PreparedPage>> result = preparedfile::load(path);
    if (!result) {
        warn(result.error());   // it names the file already
        return;
    }
    if (result->empty()) {
        warn(QStringLiteral("“%1” açılamadı: dosyada hiç sayfa yok.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    pages() = std::move(result).value();
    m_fileName = path;
    setWindowTitle(QStringLiteral("Önizleme – %1").arg(QFileInfo(path).fileName()));
    pagesChanged();
}

void TfrxPreviewForm::saveFile()
{
    if (pages().empty()) {
        warn(QStringLiteral("Kaydedilecek sayfa yok."));
        return;
    }
    const QString proposed =
        QDir(m_folder).filePath(proposedBaseName() + QLatin1Char('.') + QLatin1String(preparedfile::kSuffix));
    NameOnlyIconProvider icons;
    QFileDialog dialog(this, QStringLiteral("Sayfaları kaydet"), proposed, fileFilter());
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QLatin1String(preparedfile::kSuffix));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    m_folder = QFileInfo(path).absolutePath();
    if (const Status saved = preparedfile::save(path, pages()); !saved) {
        warn(saved.error());   // it names the file already
        return;
    }
    statusBar()->showMessage(QStringLiteral("Kaydedildi: %1").arg(QDir::toNativeSeparators(path)), 5000);
}

void TfrxPreviewForm::exportFile()
{
    if (pages().empty()) {
        warn(QStringLiteral("Dışa aktarılacak sayfa yok."));
        return;
    }
    ExportDialog dialog(m_folder, proposedBaseName(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.path();
    m_folder = QFileInfo(path).absolutePath();
    exporters::Format format = exporters::Format::Pdf;
    if (dialog.kind() == ExportDialog::Kind::Png)
        format = exporters::Format::Png;
    else if (dialog.kind() == ExportDialog::Kind::Svg)
        format = exporters::Format::Svg;
    exporters::Options options;
    options.dpi = dialog.dpi();
    options.title = proposedBaseName();
    if (const Status exported = exporters::exportPages(pages(), format, path, options); !exported) {
        warn(QStringLiteral("“%1” yazılamadı.\n\n%2").arg(QDir::toNativeSeparators(path), exported.error()));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Dışa aktarıldı: %1").arg(QDir::toNativeSeparators(path)), 5000);
}

void TfrxPreviewForm::pageSetup()
{
    if (pages().empty())
        return;
    const int current = PreviewLayout::clampPage(m_view->currentPage(), static_cast<int>(pages().size()));
    PageSetupDialog dialog(papersettings::choiceOf(pages()[current]), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const papersettings::PaperChoice choice = dialog.choice();
    for (PreparedPage &page : pages())
        papersettings::apply(page, choice);
    m_view->pagesChanged();
    goToPage(current);
    updateState();
}

void TfrxPreviewForm::showFindBar()
{
    if (!m_findBar)
        return;
    m_findBar->show();
    m_findEdit->setFocus();
    m_findEdit->selectAll();
}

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
    const std::optional<textsearch::Hit> hit = textsearch::findNext(pages(), needle, m_lastHit);
    if (!hit) {
        m_lastHit.reset();
        m_view->clearHighlight();
        m_findStatus->setText(QStringLiteral("“%1” bulunamadı.").arg(needle));
        return;
    }
    m_lastHit = hit;
    const ViewBase &view = viewOf(pages()[hit->page].Objects[hit->object]);
    m_view->showHighlight(hit->page, QRectF(view.Left, view.Top, view.Width, view.Height));
    m_findStatus->setText(QStringLiteral("Bulundu: sayfa %1.").arg(hit->page + 1));
    updateState();
}

void TfrxPreviewForm::closeEvent(QCloseEvent *event)
{
    // A print job is on its way; the window goes once the print service has answered.
    if (m_printing) {
        event->ignore();
        statusBar()->showMessage(QStringLiteral("Yazdırma işi gönderiliyor: pencere iş gidince kapatılabilir."));
        return;
    }
    event->accept();
    emit closed();
}

bool TfrxPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the find field closes the find bar, not the preview.
    if (watched == m_findEdit && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            m_findBar->hide();
            m_view->clearHighlight();
            m_view->setFocus();
        }
        return event->type() == QEvent::KeyPress;
    }
    return QMainWindow::eventFilter(watched, event);
}
