// Program entry: the application object, the main window, the loop.
#include "Unit1.h"
#include "application.h"
#include "lazypreviewhost.h"
#include "recoverystore.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // --help and --version answer before the application object exists: they need no display.
    if (const std::optional<QString> answer = commandLineAnswer(commandLineArguments(argc, argv))) {
        std::fputs(qUtf8Printable(*answer), stdout);
        return 0;
    }

    // Without a screen Qt would abort with an English message.
    if (const QString missing = missingDisplayMessage(commandLineArguments(argc, argv),
                                                      QProcessEnvironment::systemEnvironment());
        !missing.isEmpty()) {
        std::fprintf(stderr, "noktavan: %s\n", qUtf8Printable(missing));
        return 1;
    }

    Application app(argc, argv);
    // Missing Qt texts or icon leave a working program: say so on stderr and go on.
    if (const QString problem = app.initialize(); !problem.isEmpty())
        std::fprintf(stderr, "noktavan: %s\n", qUtf8Printable(problem));

    TForm1 Form1;
    LazyPreviewHost previewHost(&Form1);
    Form1.SetPreviewHost(&previewHost);
    Form1.show();
    // Once the window is up: pages a preview left unsaved when the program last ended unasked.
    QTimer::singleShot(0, &Form1, [&Form1] { Form1.OfferRecovery(RecoveryStore()); });
    return app.exec();
}
