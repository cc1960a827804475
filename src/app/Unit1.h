#pragma once

#include "form.h"

#include <QSize>

class QRadioButton;
class TBevel;
class TfrxPreviewHost;
class TfrxReport;
class TOpenDialog;
class TSpeedButton;
class TStatusBar;
class TTimer;
class TXPManifest;

/// The main window: pick a kind of dot paper and show it. Its layout, the five dot-paper
/// report components included, is stored data (Unit1.ui, Unit1.components.json) loaded by
/// Load(); its behaviour is the handlers below, bound to their events by name.
class TForm1 : public TForm
{
    Q_OBJECT
public:
    // Components of the layout; null until Load() has succeeded.
    TSpeedButton *SpeedButton1 = nullptr;
    TSpeedButton *SpeedButton2 = nullptr;
    TSpeedButton *SpeedButton3 = nullptr;
    TBevel *Bevel1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    TStatusBar *StatusBar1 = nullptr;
    TXPManifest *XPManifest1 = nullptr;
    TTimer *Timer1 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    TfrxReport *frxReport1 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    TfrxReport *frxReport2 = nullptr;
    TfrxReport *frxReport4 = nullptr;
    TSpeedButton *SpeedButton4 = nullptr;
    TfrxReport *frxReport5 = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;
    TfrxReport *frxReport3 = nullptr;

    /// The window's outer size, frame and caption included, in screen pixels.
    static constexpr QSize kOuterSize{290, 210};

    explicit TForm1(QWidget *parent = nullptr);

    /// Builds the window from its stored layout; runs FormCreate at the end. Returns an empty
    /// string, or a Turkish message saying what is wrong with the layout.
    QString Load();

    /// The preview that every report of the window opens; not owned.
    void SetPreviewHost(TfrxPreviewHost *host);

public slots:
    /// "Göster!": shows the template of the selected choice.
    void SpeedButton3Click(QObject *Sender);
    /// "Kapat": closes the window, which ends the program.
    void SpeedButton1Click(QObject *Sender);
    /// "Hakkında": the About box.
    void SpeedButton2Click(QObject *Sender);
    /// Each tick of Timer1 turns the caption left by one character.
    void Timer1Timer(QObject *Sender);
    /// Once the layout is loaded: no maximise box, "Kare" selected.
    void FormCreate(QObject *Sender);
    /// The hidden blank-page command: the open dialog, then the blank page template.
    void SpeedButton4Click(QObject *Sender);

protected:
    void WMGetMinMaxInfo(TWMGetMinMaxInfo &Message) override;
    QString ResolveComponents() override;
};
