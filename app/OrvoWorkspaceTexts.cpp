/*
 * Fills the workspace's message strings from the installed translators. Each assignment looks up
 * an English source text in the OrvoMainWidget context and stores the result, so the strings hold
 * a snapshot of the language at the time of the call and do not follow a later change by
 * themselves. The work is split over two methods that write to the same object. Where no
 * translation is found, Qt returns the English source text, so no message is left empty.
 */
#include "app/OrvoWorkspaceTexts.h"

#include <QCoreApplication>

// Sets the general dialog texts, but not the failure messages of the mesh operations, which come
// from retranslateSecondHalf(). The literals stay inside the translate() calls because lupdate
// collects them from there. They are also the lookup keys: rewording one here loses its
// translation until the translation files follow.
void OrvoWorkspaceTexts::retranslate()
{
    saveQuestion = QCoreApplication::translate("OrvoMainWidget", "Would you like to save current project?");
    saveCaption = QCoreApplication::translate("OrvoMainWidget", "Save");
    saveAsCaption = QCoreApplication::translate("OrvoMainWidget", "Save as");
    exportCaption = QCoreApplication::translate("OrvoMainWidget", "Export STL");
    autoArrange = QCoreApplication::translate("OrvoMainWidget", "Auto Arrange");
    warningTitle = QCoreApplication::translate("OrvoMainWidget", "Warning");
    okButton = QCoreApplication::translate("OrvoMainWidget", "OK");
    errorTitle = QCoreApplication::translate("OrvoMainWidget", "Error");
    multipleSliceFiles = QCoreApplication::translate("OrvoMainWidget", "Cannot open multiple OSLR files at the same time.");
    multipleProjects = QCoreApplication::translate("OrvoMainWidget", "Cannot open multiple Project files at the same time.");
    multipleSlcFiles = QCoreApplication::translate("OrvoMainWidget", "Cannot open multiple SLC files at the same time.");
    informationTitle = QCoreApplication::translate("OrvoMainWidget", "Information");
    tooBigQuestion = QCoreApplication::translate("OrvoMainWidget", "The model is too big, would you like to shrink it to fit in the printing area?");
    yesButton = QCoreApplication::translate("OrvoMainWidget", "Yes");
    noButton = QCoreApplication::translate("OrvoMainWidget", "No");
    inchQuestion = QCoreApplication::translate("OrvoMainWidget", "The model appears very small and maybe it is in inches.Would you like to scale it form "
                      "inches to millimeters?");
    newProjectTitle = QCoreApplication::translate("OrvoMainWidget", "New Project");
    // Same context and source text as saveQuestion, so both share one translation.
    saveCurrentProject = QCoreApplication::translate("OrvoMainWidget", "Would you like to save current project?");
    fileErrorTitle = QCoreApplication::translate("OrvoMainWidget", "File Error");
    corruptFile = QCoreApplication::translate("OrvoMainWidget", "File is corrupt and cannot be opened.");
    busyText = QCoreApplication::translate("OrvoMainWidget", "Orvo Industrial is busy, try again later.");
    unknownPrinter = QCoreApplication::translate("OrvoMainWidget", "Unknown Printer:");
    repairWarning = QCoreApplication::translate("OrvoMainWidget", "The model could not be fully repaired. Please check slice layers before printing. ");
    openCaption = QCoreApplication::translate("OrvoMainWidget", "Open");
    // Qt separates file filters with two semicolons. A new format needs its pattern in the first,
    // combined entry as well as an entry of its own, or it is missing from one of the two views.
    openFilter = QCoreApplication::translate("OrvoMainWidget", "All (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL Files (*.stl);;OBJ Files (*.obj);;3MF "
                    "Files (*.3mf);;AMF Files (*.amf);;Orvo Project (*.oprj);;Slice Files (*.oslr);;SLC Files "
                    "(*.slc)");
    openGLTitle = QCoreApplication::translate("OrvoMainWidget", "OpenGL Error");
    openGLText = QCoreApplication::translate("OrvoMainWidget", "Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is required. Please "
                    "upgrade graphical drivers.");
    saveFailed = QCoreApplication::translate("OrvoMainWidget", "The project could not be saved.");
    noFreeSpot = QCoreApplication::translate("OrvoMainWidget", "There is no free space left on the tray for these models. They were placed beside the "
                    "others:");
}

// Sets the six mesh operation messages, which retranslate() does not touch, so a language change
// needs both calls. The OK and warning texts are set in both methods from the same keys, so the
// order of the calls does not matter.
void OrvoWorkspaceTexts::retranslateSecondHalf()
{
    okButton = QCoreApplication::translate("OrvoMainWidget", "OK");
    warningTitle = QCoreApplication::translate("OrvoMainWidget", "Warning");
    repairFailed = QCoreApplication::translate("OrvoMainWidget", "Repair Failed. Please try another position.");
    digHoleFailed = QCoreApplication::translate("OrvoMainWidget", "Failed to dig holes. Please try another position.");
    splitFailed = QCoreApplication::translate("OrvoMainWidget", "Split Failed. Please try another position.");
    labelFailed = QCoreApplication::translate("OrvoMainWidget", "Label Failed. Please try another position.");
    // The %1 is still in the stored text; whoever shows it fills in the font file with arg().
    fontUnavailable = QCoreApplication::translate("OrvoMainWidget", "The font file %1 cannot be opened.");
    hollowFailed = QCoreApplication::translate("OrvoMainWidget", "Hollow Failed. Only one model can be hollowed out at a time!");
}
