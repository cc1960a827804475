// The preview and printing as a module of their own (noktavan-preview.so): the program loads it
// at the first show (LazyPreviewHost), so Qt Print Support and CUPS stay out of its start-up.
#include "previewformhost.h"

extern "C" Q_DECL_EXPORT PreviewHost *noktavanCreatePreviewHost(QWidget *parentWindow)
{
    return new PreviewFormHost(parentWindow);
}
