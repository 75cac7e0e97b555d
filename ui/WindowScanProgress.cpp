// The scan's progress wired to the main window: the one place that says which of the window's
// parts the scan drives.
#include "ui/RS_23.h"
#include "ui/ScanProgress.h"

TScanProgress::TScanProgress(TForm1& window, Clock& clock)
    : TScanProgress(&window, window.OpenComm, window.Chart(), window.Dialogs(), clock) {}
