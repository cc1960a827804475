/*
 * Connects the stored window layout to the program's actions. Load names the layout and component
 * resources, ResolveComponents fills the member pointers from the loaded objects, and the event
 * handlers then use those pointers without a null check, so they need a completed load. The four
 * radio buttons select among four reports; the fifth is shown only by SpeedButton4Click.
 */
#include "Unit1.h"

#include "application.h"
#include "bevel.h"
#include "components.h"
#include "report.h"
#include "speedbutton.h"
#include "statusbar.h"

#include <QRadioButton>

// The layout and the glyphs are resources of a static library: without a reference by name
// the linker would drop them.
static void initAppResources()
{
    // The macro declares an external function, so it has to be used outside any namespace; this
    // file-level function gives it that place.
    Q_INIT_RESOURCE(noktavan);
}

TForm1::TForm1(QWidget *parent)
    : TForm(parent)
{
    initAppResources();
}

QString TForm1::Load()
{
    return LoadLayout(QStringLiteral(":/Unit1.ui"), QStringLiteral(":/Unit1.components.json"));
}

QString TForm1::ResolveComponents()
{
    QStringList missing;
    // The wanted class comes from the member's own declared type, so an object with the right name
    // but another class counts as missing. Names are gathered rather than stopping at the first,
    // so one message lists them all.
    auto pick = [&](auto *&reference, const char *name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(reference)>>;
        reference = findChild<T *>(QString::fromLatin1(name));
        if (!reference)
            missing << QString::fromLatin1(name);
    };
    pick(SpeedButton1, "SpeedButton1");
    pick(SpeedButton2, "SpeedButton2");
    pick(SpeedButton3, "SpeedButton3");
    pick(Bevel1, "Bevel1");
    pick(RadioButton1, "RadioButton1");
    pick(RadioButton2, "RadioButton2");
    pick(StatusBar1, "StatusBar1");
    pick(XPManifest1, "XPManifest1");
    pick(Timer1, "Timer1");
    pick(RadioButton3, "RadioButton3");
    pick(frxReport1, "frxReport1");
    pick(RadioButton4, "RadioButton4");
    pick(frxReport2, "frxReport2");
    pick(frxReport4, "frxReport4");
    pick(SpeedButton4, "SpeedButton4");
    pick(frxReport5, "frxReport5");
    pick(OpenDialog1, "OpenDialog1");
    pick(frxReport3, "frxReport3");
    if (!missing.isEmpty())
        return tr("Pencere düzeninde şu bileşenler eksik: %1").arg(missing.join(QLatin1String(", ")));
    return {};
}

void TForm1::SetPreviewHost(TfrxPreviewHost *host)
{
    for (TfrxReport *report : {frxReport1, frxReport2, frxReport3, frxReport4, frxReport5})
        if (report)
            report->setPreviewHost(host);
}

void TForm1::SpeedButton3Click(QObject *)
{
    // Each test on its own: a show returns only when its preview has closed.
    if (RadioButton1->isChecked())
        frxReport1->ShowReport(true);
    if (RadioButton2->isChecked())
        frxReport2->ShowReport(true);
    if (RadioButton3->isChecked())
        frxReport3->ShowReport(true);
    if (RadioButton4->isChecked())
        frxReport4->ShowReport(true);
}

void TForm1::SpeedButton1Click(QObject *)
{
    close();
}

void TForm1::SpeedButton2Click(QObject *)
{
    messageBox(this,
               QStringLiteral("Noktavan geliştiricileri\rMatematik Eğitimi Bölümü\rKasım 2004"),
               QStringLiteral("Hakkında..."), MB_OK | MB_ICONQUESTION);
}

void TForm1::Timer1Timer(QObject *)
{
    const QString caption = Caption();
    // "ABCD" becomes "BCDA"; after as many ticks as there are characters the caption reads as at
    // first. An empty caption stays empty.
    setCaption(caption.mid(1) + caption.left(1));
}

void TForm1::FormCreate(QObject *)
{
    SetWindowStyle(WindowStyle() & ~Qt::WindowMaximizeButtonHint);
    RadioButton1->setChecked(true);
}

void TForm1::SpeedButton4Click(QObject *)
{
    // A confirmed path stays in OpenDialog1->FileName(); the file is neither opened nor run.
    OpenDialog1->Execute();
    // Runs after a cancelled dialog too, since the result of Execute is not used.
    frxReport5->ShowReport(true);
}

void TForm1::WMGetMinMaxInfo(TWMGetMinMaxInfo &Message)
{
    // Equal lower and upper limits keep the window at 290 x 210. They are set before the base
    // handler runs, so it receives them already filled in.
    Message.MinMaxInfo->ptMinTrackSize = kOuterSize;
    Message.MinMaxInfo->ptMaxTrackSize = kOuterSize;
    Message.Result = 0;
    TForm::WMGetMinMaxInfo(Message);
}
