/*
 * Builds the preview's commands as QActions with icon, text, tooltip and shortcuts, and sorts them
 * into named groups. The constructor makes the groups first and then the actions whose button flag
 * is set; undo, redo, board and close are made whatever the flags say. Members whose flag is
 * missing are not assigned there, so callers must allow for absent commands. Afterwards command()
 * finds the main action of a button, and all() collects the actions through their groups.
 */
#include "previewactions.h"

#include "previewicons.h"

#include <QAction>
#include <QActionGroup>

PreviewActions::PreviewActions(PreviewButtons buttons, QObject *parent)
    : QObject(parent)
{
    using B = PreviewButton;
    // The groups come before any action, because make() adds to them. They exist even when no
    // button fills them, so all() can go through them without checks.
    file = makeGroup(QStringLiteral("fileActions"));
    zoom = makeGroup(QStringLiteral("zoomActions"));
    navigation = makeGroup(QStringLiteral("navigationActions"));
    tools = makeGroup(QStringLiteral("toolActions"));
    // Replaces the policy set by makeGroup(): of the hand and the zoom tool only one can be
    // checked.
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    history = makeGroup(QStringLiteral("historyActions"));
    page = makeGroup(QStringLiteral("pageActions"));
    window = makeGroup(QStringLiteral("windowActions"));

    if (buttons.testFlag(B::pbPrint))
        print = make(file, QStringLiteral("pbPrint"), QStringLiteral("print"), QStringLiteral("Yazdır"),
                     QStringLiteral("Sayfaları yazdır"), {QKeySequence(Qt::CTRL | Qt::Key_P)});
    if (buttons.testFlag(B::pbLoad))
        open = make(file, QStringLiteral("pbLoad"), QStringLiteral("open"), QStringLiteral("Aç"),
                    QStringLiteral("Kaydedilmiş sayfaları aç"), {QKeySequence(Qt::CTRL | Qt::Key_O)});
    if (buttons.testFlag(B::pbSave))
        save = make(file, QStringLiteral("pbSave"), QStringLiteral("save"), QStringLiteral("Kaydet"),
                    QStringLiteral("Sayfaları dosyaya kaydet"), {QKeySequence(Qt::CTRL | Qt::Key_S)});
    if (buttons.testFlag(B::pbExport))
        exportPages = make(file, QStringLiteral("pbExport"), QStringLiteral("export"), QStringLiteral("Dışa aktar"),
                           QStringLiteral("PDF, PNG ya da SVG olarak dışa aktar"), {QKeySequence(Qt::CTRL | Qt::Key_E)});

    if (buttons.testFlag(B::pbZoom)) {
        zoomOut = make(zoom, QStringLiteral("zoomOut"), QStringLiteral("zoom-out"), QStringLiteral("Uzaklaştır"),
                       QStringLiteral("Uzaklaştır"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
        // On many keyboards plus is typed with Shift on the equals key, so Ctrl and that key
        // without Shift zoom in too.
        zoomIn = make(zoom, QStringLiteral("zoomIn"), QStringLiteral("zoom-in"), QStringLiteral("Yakınlaştır"),
                      QStringLiteral("Yakınlaştır"),
                      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
        // Has no shortcut, so make() leaves the tooltip without a key.
        trueSize = make(zoom, QStringLiteral("trueSize"), QStringLiteral("true-size"), QStringLiteral("Gerçek boyut..."),
                        QStringLiteral("Ekranı bir cetvelle ölç: %100 bu ekranda gerçek boyut olsun"));
    }

    // Ctrl+Y as well as the platform's keys: teachers know it from office programs.
    auto withPlatformKeys = [](QList<QKeySequence> keys, QKeySequence::StandardKey standard) {
        // The given keys stay in front, because make() shows the first one in the tooltip. Keys
        // already listed are skipped: where the platform's binding for undo is Ctrl+Z, the list
        // does not get it twice.
        for (const QKeySequence &key : QKeySequence::keyBindings(standard))
            if (!keys.contains(key))
                keys << key;
        return keys;
    };
    undo = make(history, QStringLiteral("undo"), QStringLiteral("undo"), QStringLiteral("Geri al"),
                QStringLiteral("Son değişikliği geri al"),
                withPlatformKeys({QKeySequence(Qt::CTRL | Qt::Key_Z)}, QKeySequence::Undo));
    redo = make(history, QStringLiteral("redo"), QStringLiteral("redo"), QStringLiteral("Yinele"),
                QStringLiteral("Geri alınan değişikliği yinele"),
                withPlatformKeys({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                                 QKeySequence::Redo));
    // Both start disabled, and nothing further down in the constructor enables them.
    undo->setEnabled(false);
    redo->setEnabled(false);

    if (buttons.testFlag(B::pbFind)) {
        find = make(page, QStringLiteral("pbFind"), QStringLiteral("find"), QStringLiteral("Bul"),
                    QStringLiteral("Sayfalarda metin bul"), {QKeySequence(Qt::CTRL | Qt::Key_F)});
        findNext = make(page, QStringLiteral("findNext"), QStringLiteral("next"), QStringLiteral("Sonrakini bul"),
                        QStringLiteral("Sonrakini bul"), {QKeySequence(Qt::Key_F3)});
        // Keeps the icon for tool bars and leaves the menu entry as plain text.
        findNext->setIconVisibleInMenu(false);
    }
    if (buttons.testFlag(B::pbOutline)) {
        outline = make(page, QStringLiteral("pbOutline"), QStringLiteral("outline"), QStringLiteral("Ana hat"),
                       QStringLiteral("Sayfaların ana hattını göster ya da gizle"));
        outline->setCheckable(true);
    }
    if (buttons.testFlag(B::pbPageSetup)) {
        pageSetup = make(page, QStringLiteral("pbPageSetup"), QStringLiteral("page-setup"),
                         QStringLiteral("Sayfa yapısı"), QStringLiteral("Kâğıt boyutu, yönlendirme ve kenar boşlukları"));
        // The grid's own settings change the paper too, so they come and go with page setup.
        gridSettings = make(page, QStringLiteral("gridSettings"), QStringLiteral("grid-settings"),
                            QStringLiteral("Kâğıt ayarları..."),
                            QStringLiteral("Nokta ya da çizgi aralığı, kalınlık, renk, kâğıt ve eksenler"),
                            {QKeySequence(Qt::CTRL | Qt::Key_K)});
        worksheet = make(page, QStringLiteral("worksheet"), QStringLiteral("worksheet"),
                         QStringLiteral("Çalışma kâğıdı..."),
                         QStringLiteral("Paneller, koordinat düzlemleri, başlık ve sınıf listesi: öğrenci başına bir sayfa"),
                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)});
    }

    if (buttons.testFlag(B::pbTools)) {
        hand = make(tools, QStringLiteral("toolHand"), QStringLiteral("hand"), QStringLiteral("El aracı"),
                    QStringLiteral("El aracı: sürükleyerek kaydır"));
        zoomTool = make(tools, QStringLiteral("toolZoom"), QStringLiteral("zoom-tool"),
                        QStringLiteral("Yakınlaştırma aracı"),
                        QStringLiteral("Yakınlaştırma aracı: tıklayınca yakınlaştırır, "
                                       "Shift ile tıklayınca uzaklaştırır"));
        // An exclusive group acts only on checkable actions, so both need this before the first
        // one is checked.
        hand->setCheckable(true);
        zoomTool->setCheckable(true);
        // Matches the hand tool that PreviewPageView starts with. Nothing can be connected to the
        // action yet, so this check reaches no slot and the two defaults have to agree.
        hand->setChecked(true);
    }
    if (buttons.testFlag(B::pbEdit)) {
        edit = make(page, QStringLiteral("pbEdit"), QStringLiteral("edit"), QStringLiteral("Düzenle"),
                    QStringLiteral("Düzenle: noktaların üzerine nokta, doğru parçası, çokgen, yazı ve serbest çizgi "
                                   "çiz; ölçüler durum çubuğunda"),
                    {QKeySequence(Qt::CTRL | Qt::Key_D)});
        // Checkable but outside the tools group, so switching it on leaves the chosen hand or zoom
        // tool checked.
        edit->setCheckable(true);
    }

    if (buttons.testFlag(B::pbNavigator)) {
        // Home, End and the page keys are plain keys here. As active shortcuts they are handled
        // before a focused scroll area could use them for scrolling.
        first = make(navigation, QStringLiteral("navFirst"), QStringLiteral("first"), QStringLiteral("İlk sayfa"),
                     QStringLiteral("İlk sayfa"), {QKeySequence(Qt::Key_Home)});
        previous = make(navigation, QStringLiteral("navPrevious"), QStringLiteral("previous"),
                        QStringLiteral("Önceki sayfa"), QStringLiteral("Önceki sayfa"), {QKeySequence(Qt::Key_PageUp)});
        next = make(navigation, QStringLiteral("navNext"), QStringLiteral("next"), QStringLiteral("Sonraki sayfa"),
                    QStringLiteral("Sonraki sayfa"), {QKeySequence(Qt::Key_PageDown)});
        last = make(navigation, QStringLiteral("navLast"), QStringLiteral("last"), QStringLiteral("Son sayfa"),
                    QStringLiteral("Son sayfa"), {QKeySequence(Qt::Key_End)});
    }

    board = make(window, QStringLiteral("board"), QStringLiteral("board"), QStringLiteral("Tahta"),
                 QStringLiteral("Tahta: sayfa tam ekranda, dokunmatik tahta için büyük düğmelerle"),
                 {QKeySequence(Qt::Key_F11)});
    // Escape is also a key of the drawing tool: while a shape is in progress,
    // PreviewPageView::event() claims it before this shortcut can fire.
    close = make(window, QStringLiteral("close"), QStringLiteral("close"), QStringLiteral("Kapat"),
                 QStringLiteral("Önizlemeyi kapat"), {QKeySequence(Qt::Key_Escape)});
}

QActionGroup *PreviewActions::makeGroup(const QString &name)
{
    // Owned by this object through the parent, like the actions, so neither is deleted by hand.
    auto *group = new QActionGroup(this);
    group->setObjectName(name);
    // Only the tools exclude each other; the outline switch must turn off again.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    return group;
}

// The first key in the list also appears in the tooltip, as in "Sayfaları yazdır (Ctrl+P)";
// further keys work without being shown. An empty list gives the bare tip.
QAction *PreviewActions::make(QActionGroup *group, const QString &name, const QString &icon, const QString &text,
                              const QString &tip, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(previewIcon(icon), text, this);
    action->setObjectName(name);
    // The portable name of the key: the same with or without Qt's Turkish texts loaded.
    action->setToolTip(keys.isEmpty()
                           ? tip
                           : QStringLiteral("%1 (%2)").arg(tip, keys.first().toString(QKeySequence::PortableText)));
    action->setShortcuts(keys);
    // The order of these calls is the order in which all() returns the actions of a group.
    group->addAction(action);
    return action;
}

// Gives one action per button, also where a button brings several: zoom in stands for pbZoom, the
// hand for pbTools and the next page for pbNavigator. The constructor sets the action only if its
// button was asked for.
QAction *PreviewActions::command(PreviewButton button) const
{
    switch (button) {
    case PreviewButton::pbPrint: return print;
    case PreviewButton::pbLoad: return open;
    case PreviewButton::pbSave: return save;
    case PreviewButton::pbExport: return exportPages;
    case PreviewButton::pbZoom: return zoomIn;
    case PreviewButton::pbFind: return find;
    case PreviewButton::pbOutline: return outline;
    case PreviewButton::pbPageSetup: return pageSetup;
    case PreviewButton::pbTools: return hand;
    case PreviewButton::pbEdit: return edit;
    case PreviewButton::pbNavigator: return next;
    }
    // Reached only for a value that matches none of the cases, such as a combination of flags.
    return nullptr;
}

QList<QAction *> PreviewActions::all() const
{
    QList<QAction *> actions;
    // Goes group by group, not in the order of creation: the navigation actions come before undo,
    // although they are made later. A new group has to be added to this list, or its actions will
    // be left out.
    for (QActionGroup *group : {file, zoom, navigation, tools, history, page, window})
        actions += group->actions();
    return actions;
}
