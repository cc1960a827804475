// Program entry: the application object, the main window from its stored layout, the loop.
#include "Unit1.h"
#include "application.h"
#include "previewhost.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    // Missing Qt texts or icon leave a working program: say so on stderr and go on.
    if (const QString problem = Application.Initialize(); !problem.isEmpty())
        std::fprintf(stderr, "noktavan: %s\n", qUtf8Printable(problem));

    TForm1 Form1;
    if (const QString error = Form1.Load(); !error.isEmpty()) {
        Application.ShowException(error);
        return 1;
    }
    PreviewHost previewHost(&Form1);
    Form1.SetPreviewHost(&previewHost);
    Form1.show();
    return Application.exec();
}
