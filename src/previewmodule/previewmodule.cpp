// The preview and printing as a module of their own (noktavan-preview.so): the program loads it
// at the first show (LazyPreviewHost), so Qt Print Support and CUPS stay out of its start-up.
#include "atomicfile.h"
#include "previewformhost.h"

extern "C" Q_DECL_EXPORT PreviewHost *noktavanCreatePreviewHost(QWidget *parentWindow)
{
    // Saving and exporting write through this module's copy of the atomic writer: its table of
    // pending temporary files is the one a SIGINT or SIGTERM to the program must clear.
    atomicfile::removeTemporariesOnSignals();
    return new PreviewFormHost(parentWindow);
}
