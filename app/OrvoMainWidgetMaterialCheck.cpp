// The materials a print request asks for, against the job panel's profiles.
#include "app/OrvoMainWidget.h"

#include "core/OrvoMessageBox.h"
#include "slicing/RightTools/RightTools.h"

// Selects a job-panel profile whose name starts with a requested material, ignoring case, so "pla"
// finds "PLA Basic"; with no match, the user is told to choose by hand.
void OrvoMainWidget::checkMaterial(const QStringList& materials)
{
    if (!m_jobPanel)
        return;
    bool matched = false;
    QString lastSeen;
    for (const Profile& profile : m_jobPanel->getAllProfiles()) {
        for (const QString& material : materials) {
            // An empty string is a prefix of every name and would match any profile.
            if (material.trimmed().isEmpty())
                continue;
            lastSeen = material;
            if (profile.name.startsWith(material, Qt::CaseInsensitive)) {
                m_jobPanel->selectProfileByName(profile.name);
                matched = true;
                // Ends only the material loop: later profiles are still compared, and the last
                // match is selected last.
                break;
            }
        }
    }
    if (matched)
        return;
    OrvoMessageBox::showInfo(nullptr, QStringLiteral("Info"),
                             tr("The current material：") + lastSeen +
                                 tr(" does not exist in the Profile list. Please select one manually."),
                             tr("OK"));
}
