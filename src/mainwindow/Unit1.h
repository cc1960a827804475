#pragma once

#include "ui_Unit1.h"

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QWidget>

class PreviewHost;
class RecoveryStore;
class TfrxReport;
class TOpenDialog;
class TTimer;
class TXPManifest;

/// Outer size limits of a window, frame and caption included, in layout pixels (1/96 inch:
/// device pixels at 100 %, twice as many at 200 %).
struct OuterSizeLimits
{
    QSize minimum{0, 0};
    QSize maximum{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};

/// The main window: pick a kind of dot paper and show it. Its controls come from Unit1.ui
/// (the members of Ui::Form1: SpeedButton1 .. RadioButton4); the non-visual components, the
/// five dot-paper reports among them, are created by the constructor in their stored order.
/// The outer size stays 290 x 210 layout pixels whatever frame the window manager draws: the
/// window and its controls grow with the screen's scale, as the stored layout's 96-dpi pixels do.
class TForm1 : public QWidget, public Ui::Form1
{
    Q_OBJECT
public:
    // The non-visual components, in their stored order; owned by the window.
    TXPManifest *XPManifest1 = nullptr;
    TTimer *Timer1 = nullptr;
    TfrxReport *frxReport1 = nullptr;
    TfrxReport *frxReport2 = nullptr;
    TfrxReport *frxReport4 = nullptr;
    TfrxReport *frxReport5 = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;
    TfrxReport *frxReport3 = nullptr;

    /// The window's outer size, frame and caption included, in layout pixels.
    static constexpr QSize kOuterSize{290, 210};
    /// Where the window's frame starts on the screen, in layout pixels.
    static constexpr QPoint kPosition{192, 114};
    /// The screen resolution the stored layout was made for: converts its font's points.
    static constexpr int kPixelsPerInch = 96;

    /// Builds the window, its components and its handler bindings, then runs FormCreate.
    explicit TForm1(QWidget *parent = nullptr);

    /// The preview that every report of the window opens; not owned.
    void SetPreviewHost(PreviewHost *host);

    /// "Göster!": shows the template of the selected choice.
    void SpeedButton3Click(QObject *Sender);
    /// "Kapat": closes the window, which ends the program.
    void SpeedButton1Click(QObject *Sender);
    /// "Hakkında": the About box.
    void SpeedButton2Click(QObject *Sender);
    /// Each tick of Timer1 turns the caption left by one character.
    void Timer1Timer(QObject *Sender);
    /// Once the window is built: no maximise box, "Kare" selected.
    void FormCreate(QObject *Sender);
    /// The hidden blank-page command: the open dialog, then the blank page template.
    void SpeedButton4Click(QObject *Sender);

    /// At the start: offers each copy of unsaved pages left by a preview that ended without
    /// closing ("Kaydedilmemiş sayfalar bulundu..."): "Geri yükle" opens them in the preview,
    /// unsaved, "Sil" removes the copy; a copy that cannot be read is said so and removed;
    /// Esc keeps it for the next start.
    void OfferRecovery(const RecoveryStore &store);

    /// The outer size limits the window keeps: 290 x 210 at least and at most.
    OuterSizeLimits WMGetMinMaxInfo() const;

    /// Client-area size for an outer size and the frame's margins; layout pixels. Extents of
    /// QWIDGETSIZE_MAX stay unlimited.
    static QSize clientSizeFor(const QSize &outer, const QMargins &frame);

protected:
    bool event(QEvent *event) override;
    /// The window's first exposure, before its first paint: the stored face is matched then.
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Enter (either key) presses "Göster!": the speed buttons take no focus, so this is the
    /// keyboard's way to show the selected choice.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createComponents();
    void describeForScreenReaders();
    void bindHandlers();
    void chooseFont();
    void alignStatusBar();
    void updateSizeLimits();
    /// The frame margins the window manager draws around the client area (0 before framing).
    QMargins frameMargins() const;

    bool m_built = false;
    QFont m_storedFont;      ///< the face and size the stored layout names
    qreal m_fontRatio = 0;   ///< the device pixel ratio the font was chosen for; 0 before
};
