#include "app/OrvoWorkspaceTexts.h"

#include <QCoreApplication>

namespace {

QString tr(const char* source)
{
    return QCoreApplication::translate("OrvoMainWidget", source);
}

}  // namespace

void OrvoWorkspaceTexts::retranslate()
{
    saveQuestion = tr("Would you like to save current project?");
    saveCaption = tr("Save");
    saveAsCaption = tr("Save as");
    exportCaption = tr("Export STL");
    warningTitle = tr("Warning");
    okButton = tr("OK");
    errorTitle = tr("Error");
    multipleSliceFiles = tr("Cannot open multiple OSLR files at the same time.");
    multipleProjects = tr("Cannot open multiple Project files at the same time.");
    multipleSlcFiles = tr("Cannot open multiple SLC files at the same time.");
    informationTitle = tr("Information");
    tooBigQuestion = tr("The model is too big, would you like to shrink it to fit in the printing area?");
    yesButton = tr("Yes");
    noButton = tr("No");
    inchQuestion = tr("The model appears very small and maybe it is in inches.Would you like to scale it form "
                      "inches to millimeters?");
    newProjectTitle = tr("New Project");
    saveCurrentProject = tr("Would you like to save current project?");
    fileErrorTitle = tr("File Error");
    corruptFile = tr("File is corrupt and cannot be opened.");
    busyText = tr("Orvo Industrial is busy, try again later.");
    unknownPrinter = tr("Unknown Printer:");
    repairWarning = tr("The model could not be fully repaired. Please check slice layers before printing. ");
    openCaption = tr("Open");
    openFilter = tr("All (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL Files (*.stl);;OBJ Files (*.obj);;3MF "
                    "Files (*.3mf);;AMF Files (*.amf);;Orvo Project (*.oprj);;Slice Files (*.oslr);;SLC Files "
                    "(*.slc)");
    openGLTitle = tr("OpenGL Error");
    openGLText = tr("Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is required. Please "
                    "upgrade graphical drivers.");
    saveFailed = tr("The project could not be saved.");
    noFreeSpot = tr("There is no free space left on the tray for these models. They were placed beside the "
                    "others:");
}

void OrvoWorkspaceTexts::retranslateSecondHalf()
{
    okButton = tr("OK");
    warningTitle = tr("Warning");
    repairFailed = tr("Repair Failed. Please try another position.");
    digHoleFailed = tr("Failed to dig holes. Please try another position.");
    splitFailed = tr("Split Failed. Please try another position.");
    labelFailed = tr("Label Failed. Please try another position.");
    hollowFailed = tr("Hollow Failed. Only one model can be hollowed out at a time!");
}
