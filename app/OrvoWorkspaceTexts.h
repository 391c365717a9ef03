#pragma once

#include <QString>

// The workspace's translated message texts, in the workspace's translation
// context; retranslate() runs at build and after every language change.
struct OrvoWorkspaceTexts
{
    QString saveQuestion;
    QString saveCaption;
    QString saveAsCaption;
    QString exportCaption;
    QString autoArrange;
    QString warningTitle;
    QString okButton;
    QString errorTitle;
    QString multipleSliceFiles;
    QString multipleProjects;
    QString multipleSlcFiles;
    QString informationTitle;
    QString tooBigQuestion;
    QString yesButton;
    QString noButton;
    QString inchQuestion;
    QString newProjectTitle;
    QString saveCurrentProject;
    QString fileErrorTitle;
    QString corruptFile;
    QString busyText;
    QString unknownPrinter;
    QString repairWarning;
    QString openCaption;
    QString openFilter;
    QString openGLTitle;
    QString openGLText;
    QString saveFailed;
    QString noFreeSpot;

    // Second half: the failure messages of the mesh operations.
    QString repairFailed;
    QString digHoleFailed;
    QString splitFailed;
    QString labelFailed;
    QString fontUnavailable;
    QString hollowFailed;

    void retranslate();
    void retranslateSecondHalf();
};
